-- Main script of MiddleKick: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["MiddleKick"] = true
