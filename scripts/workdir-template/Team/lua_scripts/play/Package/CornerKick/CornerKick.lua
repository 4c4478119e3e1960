-- Main script of CornerKick: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["CornerKick"] = true
