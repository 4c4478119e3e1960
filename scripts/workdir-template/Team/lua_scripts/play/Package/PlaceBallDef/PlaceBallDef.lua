-- Main script of PlaceBallDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["PlaceBallDef"] = true
