-- Main script of PenaltyDef: the engine picks one of the package's bash scripts.
gOppoScript = gOppoScript or {}
gOppoScript["PenaltyDef"] = true
