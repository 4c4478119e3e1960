-- Main script of CornerDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["CornerDef"] = true
