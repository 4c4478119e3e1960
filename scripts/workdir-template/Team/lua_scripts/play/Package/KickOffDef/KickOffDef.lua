-- Main script of KickOffDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["KickOffDef"] = true
