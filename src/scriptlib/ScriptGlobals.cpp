/*
 * Defines the script-visible object pointers, null until assigned; requireVision returns vision or
 * throws MissingGlobal naming it.
 */
#include "ScriptGlobals.h"

CVisionModule* vision = nullptr;
CKickStatus* kickStatus = nullptr;
CGDebugEngine* debugEngine = nullptr;
CWorldModel* world = nullptr;
CKickDirection* kickDirection = nullptr;
CGPUBestAlgThread* bestAlg = nullptr;
CDefPos2013* defPos2013 = nullptr;
CDefPos2015* defPos2015 = nullptr;
CBestPlayer* bestPlayer = nullptr;
CDefenceInfo* defenceInfo = nullptr;

// With vision and CVisionModule the message ends: assign a CVisionModule to it first (vision =
// CVisionModule:new()).
MissingGlobal::MissingGlobal(const char* name, const char* type)
    : std::logic_error(std::string("the global '") + name + "' is not assigned; assign a " + type + " to it first (" +
                       name + " = " + type + ":new())")
{
}

const CVisionModule& requireVision()
{
    if (!vision) throw MissingGlobal("vision", "CVisionModule");
    return *vision;
}
