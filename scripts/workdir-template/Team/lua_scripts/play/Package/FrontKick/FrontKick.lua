-- Main script of FrontKick: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["FrontKick"] = true
