-- Main script of PenaltyKick: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["PenaltyKick"] = true
