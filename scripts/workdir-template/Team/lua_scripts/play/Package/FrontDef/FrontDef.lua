-- Main script of FrontDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["FrontDef"] = true
