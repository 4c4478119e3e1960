-- Main script of NormalPlay: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["NormalPlay"] = true
