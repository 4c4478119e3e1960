#pragma once

// Included at the top of the code tolua++5.1 generates from vorpex.pkg (and
// nowhere else): the library's classes, the macros the generator hooks in
// vorpex_hooks.lua emit, and the binding's own replacements of a few
// generated functions.

#include "BestPlayer.h"
#include "DefPos.h"
#include "DefenceInfo.h"
#include "DefendUtils.h"
#include "GDebugEngine.h"
#include "GPUBestAlgThread.h"
#include "GeoIntersection.h"
#include "KickDirection.h"
#include "KickStatus.h"
#include "Matrix.h"
#include "Munkres.h"
#include "PoseRecords.h"
#include "ScriptGlobals.h"
#include "Utils.h"
#include "VisionModule.h"
#include "WorldModel.h"

#include "VorpexRuntime.h"

// Every delete in the generated code (the `delete` method and the collectors).
#undef Mtolua_delete
#define Mtolua_delete(object) vorpex::destroy(tolua_S, object)

// Around every call into the library (pre_call_hook / post_call_hook).
#define VORPEX_TRY                                                                                                     \
    char vorpex_failure[512];                                                                                          \
    vorpex_failure[0] = '\0';                                                                                          \
    try
#define VORPEX_CATCH(name)                                                                                             \
    catch (...) { vorpex::describeFailure(vorpex_failure, sizeof vorpex_failure, name); }                              \
    if (vorpex_failure[0]) return vorpex::raise(tolua_S, vorpex_failure)

// Engine members whose argument types this library does not model: any
// value is accepted and ignored.
inline void SetNewVision(CVisionModule*, lua_Object) {}
inline void SetPlayerCommand(CVisionModule*, int, lua_Object) {}
inline void changeAttrSet(CDefenceInfo*, lua_Object) {}

// The module's globals are assigned through the binding (see setGlobal).
#define VORPEX_GLOBAL_SETTER(name, type)                                                                               \
    static int tolua_set_##name##_ptr(lua_State* L)                                                                    \
    {                                                                                                                  \
        tolua_Error err;                                                                                               \
        if (!tolua_isusertype(L, 2, #type, 0, &err)) tolua_error(L, "#vinvalid type in variable assignment.", &err);   \
        type* value = static_cast<type*>(tolua_tousertype(L, 2, 0));                                                   \
        vorpex::setGlobal(L, #name, #type, value);                                                                     \
        name = value;                                                                                                  \
        return 0;                                                                                                      \
    }
#define TOLUA_DISABLE_tolua_set_vision_ptr
VORPEX_GLOBAL_SETTER(vision, CVisionModule)
#define TOLUA_DISABLE_tolua_set_kickStatus_ptr
VORPEX_GLOBAL_SETTER(kickStatus, CKickStatus)
#define TOLUA_DISABLE_tolua_set_debugEngine_ptr
VORPEX_GLOBAL_SETTER(debugEngine, CGDebugEngine)
#define TOLUA_DISABLE_tolua_set_world_ptr
VORPEX_GLOBAL_SETTER(world, CWorldModel)
#define TOLUA_DISABLE_tolua_set_kickDirection_ptr
VORPEX_GLOBAL_SETTER(kickDirection, CKickDirection)
#define TOLUA_DISABLE_tolua_set_bestAlg_ptr
VORPEX_GLOBAL_SETTER(bestAlg, CGPUBestAlgThread)
#define TOLUA_DISABLE_tolua_set_defPos2013_ptr
VORPEX_GLOBAL_SETTER(defPos2013, CDefPos2013)
#define TOLUA_DISABLE_tolua_set_defPos2015_ptr
VORPEX_GLOBAL_SETTER(defPos2015, CDefPos2015)
#define TOLUA_DISABLE_tolua_set_bestPlayer_ptr
VORPEX_GLOBAL_SETTER(bestPlayer, CBestPlayer)
#define TOLUA_DISABLE_tolua_set_defenceInfo_ptr
VORPEX_GLOBAL_SETTER(defenceInfo, CDefenceInfo)
#undef VORPEX_GLOBAL_SETTER
