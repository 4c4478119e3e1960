-- Main script of GameStop: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["GameStop"] = true
