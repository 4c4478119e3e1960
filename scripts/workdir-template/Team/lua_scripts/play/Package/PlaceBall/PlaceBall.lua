-- Main script of PlaceBall: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["PlaceBall"] = true
