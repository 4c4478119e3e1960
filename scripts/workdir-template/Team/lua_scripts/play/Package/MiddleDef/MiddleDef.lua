-- Main script of MiddleDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["MiddleDef"] = true
