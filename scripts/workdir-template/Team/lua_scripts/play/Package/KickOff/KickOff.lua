-- Main script of KickOff: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["KickOff"] = true
