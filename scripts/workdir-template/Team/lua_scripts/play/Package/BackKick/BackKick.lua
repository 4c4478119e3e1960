-- Main script of BackKick: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["BackKick"] = true
