#pragma once

// The C side of the generator hooks in vorpex_hooks.lua: what every function
// tolua++5.1 generates for the vorpex module calls.

#include <cstddef>

#include <tolua++.h>

namespace vorpex {

// Writes "error in function 'NAME': ..." for the exception being handled.
void describeFailure(char* out, std::size_t size, const char* function) noexcept;
int raise(lua_State* L, const char* message);

// Called on the object at stack index 1 before it is deleted (by `delete`
// or by the collector): refuses records that belong to another object,
// invalidates every userdata still pointing into it and empties the globals
// that hold it.
void release(lua_State* L, void* object);

template <class T>
void destroy(lua_State* L, T* object)
{
    release(L, object);
    delete object;
}

// Assigns one of the module's globals and keeps the assigned object from
// being collected while the global holds it.
void setGlobal(lua_State* L, const char* name, const char* type, void* value);

} // namespace vorpex

// True (an error) for nil and for a deleted object.
int vorpex_isvaluenil(lua_State* L, int lo, tolua_Error* err);
int tolua_isvorpexint(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_tovorpexint(lua_State* L, int lo, int def);
void tolua_pushvorpexint(lua_State* L, lua_Number value);
void vorpex_pushusertype(lua_State* L, void* value, const char* type);
