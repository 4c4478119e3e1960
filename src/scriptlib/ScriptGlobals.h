#pragma once

#include <stdexcept>
#include <string>

class CVisionModule;
class CKickStatus;
class CGDebugEngine;
class CWorldModel;
class CKickDirection;
class CGPUBestAlgThread;
class CDefPos2013;
class CDefPos2015;
class CBestPlayer;
class CDefenceInfo;

// The objects a strategy engine hands its scripts. They start empty; a
// script (or a test) assigns them. Nothing here owns what they point to.
extern CVisionModule* vision;
extern CKickStatus* kickStatus;
extern CGDebugEngine* debugEngine;
extern CWorldModel* world;
extern CKickDirection* kickDirection;
extern CGPUBestAlgThread* bestAlg;
extern CDefPos2013* defPos2013;
extern CDefPos2015* defPos2015;
extern CBestPlayer* bestPlayer;
extern CDefenceInfo* defenceInfo;

// Thrown when a function needs one of the globals above and it is empty.
class MissingGlobal : public std::logic_error
{
public:
    MissingGlobal(const char* name, const char* type);
};

// The vision module a world-reading function works on.
const CVisionModule& requireVision();
