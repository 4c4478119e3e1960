-- Main script of BackDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["BackDef"] = true
