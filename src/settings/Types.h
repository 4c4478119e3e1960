#pragma once

// Colour index: also the index of a colour's TeamConfig and the team number
// used by the field scene and the simulator.
enum TeamColor { YELLOW = 0, BLUE = 1 };

// Signals carry these; MatchSetup stores mode/envir as 1/2 with 0 = unset.
enum ModeType { TRAIN = 0, GAME = 1 };
enum EnvironmentType { SIMU = 0, REAL = 1 };
