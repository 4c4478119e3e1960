#include "VorpexRuntime.h"

#include "DefPos.h"
#include "PoseRecords.h"
#include "ScriptGlobals.h"
#include "VisionModule.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

// Object lifetimes in the module
// ------------------------------
// tolua++ hands a script raw pointers. Records returned by reference (the
// ball of a vision module, the points of a defend2013) point into their
// owner, so the binding remembers each such member with its owner: the
// member keeps the owner from being collected, a member cannot be deleted
// on its own, and deleting the owner turns its members into dead objects
// (calls on them raise "invalid 'self'") instead of dangling pointers.
// Deleting an object also clears its tolua++ bookkeeping so a second
// `delete` is an error and a later object at the same address starts clean.

namespace {

// Registry keys (addresses of these bytes).
char kOwnerOfKey;   // member userdata -> owner userdata (weak keys)
char kMembersOfKey; // owner userdata -> { member userdata = true } (weak keys)
char kGlobalsKey;   // global name -> object assigned to it

struct Owner {
    const char* type;
    std::size_t size;
};

// The classes that hand out references into themselves.
const Owner kOwners[] = {
    {"CVisionModule", sizeof(CVisionModule)}, {"MobileVisionT", sizeof(MobileVisionT)},
    {"PlayerVisionT", sizeof(PlayerVisionT)}, {"defend2013", sizeof(defend2013)},
    {"Defend2015", sizeof(Defend2015)},
};

int absolute(lua_State* L, int index)
{
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Replaces the key on top of the stack by t[key], which is created as a
// weak-keyed table on first use (t: the table at index t).
void pushWeakKeyedTable(lua_State* L, int t)
{
    t = absolute(L, t);
    lua_pushvalue(L, -1);
    lua_rawget(L, t);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, t);
    }
    lua_remove(L, -2);
}

// Pushes registry[key], a weak-keyed table.
void pushWeakTable(lua_State* L, char* key)
{
    lua_pushlightuserdata(L, key);
    pushWeakKeyedTable(L, LUA_REGISTRYINDEX);
}

// Size of the object at index when its class hands out member references, else 0.
std::size_t ownerSize(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index)) return 0;
    lua_rawget(L, LUA_REGISTRYINDEX); // tolua++ maps each metatable to its type name
    const char* name = lua_tostring(L, -1);
    std::size_t size = 0;
    if (name) {
        if (std::strncmp(name, "const ", 6) == 0) name += 6;
        for (const Owner& owner : kOwners) {
            if (std::strcmp(owner.type, name) == 0) size = owner.size;
        }
    }
    lua_pop(L, 1);
    return size;
}

void* pointerOf(lua_State* L, int index)
{
    void* box = lua_touserdata(L, index);
    return box ? *static_cast<void**>(box) : nullptr;
}

// Forgets the userdata at index in the tables tolua++ keeps by address.
void forgetAddress(lua_State* L, int index, void* address)
{
    index = absolute(L, index);
    if (lua_getmetatable(L, index)) {
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, address);
            lua_rawget(L, -2);
            const bool same = lua_rawequal(L, -1, index);
            lua_pop(L, 1);
            if (same) {
                lua_pushlightuserdata(L, address);
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 2);
    }
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Turns every member of the owner at index (and their members) into a dead object.
void killMembers(lua_State* L, int owner)
{
    owner = absolute(L, owner);
    pushWeakTable(L, &kMembersOfKey);
    lua_pushvalue(L, owner);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        const int members = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, members)) {
            lua_pop(L, 1);
            const int member = lua_gettop(L);
            if (void* address = pointerOf(L, member)) {
                killMembers(L, member);
                forgetAddress(L, member, address);
                *static_cast<void**>(lua_touserdata(L, member)) = nullptr;
            }
        }
        lua_pushvalue(L, owner);
        lua_pushnil(L);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

template <class T>
void clearGlobal(lua_State* L, T*& slot, const char* name, void* object)
{
    if (static_cast<void*>(slot) != object) return;
    slot = nullptr;
    lua_pushlightuserdata(L, &kGlobalsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace

namespace vorpex {

void describeFailure(char* out, std::size_t size, const char* function) noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        std::snprintf(out, size, "error in function '%s': not enough memory", function);
    } catch (const std::exception& e) {
        std::snprintf(out, size, "error in function '%s': %s", function, e.what());
    } catch (...) {
        std::snprintf(out, size, "error in function '%s': unexpected failure", function);
    }
}

int raise(lua_State* L, const char* message)
{
    // Framed like tolua++'s own errors: the caller's position first.
    return luaL_error(L, "%s", message);
}

void release(lua_State* L, void* object)
{
    if (!object) return;
    if (pointerOf(L, 1) != object) luaL_error(L, "error in function 'delete': the object is not the one deleted");
    pushWeakTable(L, &kOwnerOfKey);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    const bool isMember = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (isMember) {
        luaL_error(L, "error in function 'delete': this record belongs to another object and goes with it");
    }
    killMembers(L, 1);
    clearGlobal(L, vision, "vision", object);
    clearGlobal(L, kickStatus, "kickStatus", object);
    clearGlobal(L, debugEngine, "debugEngine", object);
    clearGlobal(L, world, "world", object);
    clearGlobal(L, kickDirection, "kickDirection", object);
    clearGlobal(L, bestAlg, "bestAlg", object);
    clearGlobal(L, defPos2013, "defPos2013", object);
    clearGlobal(L, defPos2015, "defPos2015", object);
    clearGlobal(L, bestPlayer, "bestPlayer", object);
    clearGlobal(L, defenceInfo, "defenceInfo", object);
    forgetAddress(L, 1, object);
    *static_cast<void**>(lua_touserdata(L, 1)) = nullptr;
}

void setGlobal(lua_State* L, const char* name, const char*, void*)
{
    lua_pushlightuserdata(L, &kGlobalsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kGlobalsKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, 2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

} // namespace vorpex

int vorpex_isvaluenil(lua_State* L, int lo, tolua_Error* err)
{
    if (tolua_isvaluenil(L, lo, err)) return 1;
    if (lua_type(L, lo) != LUA_TUSERDATA || pointerOf(L, lo)) return 0;
    err->index = lo;
    err->array = 0;
    err->type = "object not deleted";
    return 1;
}

int tolua_isvorpexint(lua_State* L, int lo, int def, tolua_Error* err) { return tolua_isnumber(L, lo, def, err); }

int tolua_tovorpexint(lua_State* L, int lo, int def)
{
    const double value = tolua_tonumber(L, lo, def);
    if (!(value > INT_MIN - 1.0 && value < INT_MAX + 1.0)) {
        char message[96];
        if (std::isnan(value)) {
            std::snprintf(message, sizeof message, "whole number expected, got nan");
        } else {
            std::snprintf(message, sizeof message, "whole number from %d to %d expected, got %g", INT_MIN, INT_MAX,
                          value);
        }
        luaL_argerror(L, lo, message);
    }
    return static_cast<int>(value);
}

void tolua_pushvorpexint(lua_State* L, lua_Number value) { tolua_pushnumber(L, value); }

void vorpex_pushusertype(lua_State* L, void* value, const char* type)
{
    const int top = lua_gettop(L);
    tolua_pushusertype(L, value, type);
    if (!value || lua_gettop(L) != top + 1 || !lua_isuserdata(L, 1) || lua_rawequal(L, 1, -1)) return;
    // A member when it lies inside the object the function was called on.
    const std::size_t size = ownerSize(L, 1);
    const char* owner = static_cast<const char*>(pointerOf(L, 1));
    const char* address = static_cast<const char*>(value);
    if (!size || !owner || address < owner || address >= owner + size) return;
    const int member = lua_gettop(L);
    pushWeakTable(L, &kOwnerOfKey);
    lua_pushvalue(L, member);
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    pushWeakTable(L, &kMembersOfKey);
    lua_pushvalue(L, 1);
    pushWeakKeyedTable(L, -2);
    lua_pushvalue(L, member);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}
