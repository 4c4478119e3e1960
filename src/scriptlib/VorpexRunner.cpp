#include "VorpexRunner.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

extern "C" int luaopen_vorpex(lua_State* L);

namespace {

char kBudgetKey;
constexpr int kHookStep = 10000;

// Same rule as the console's script check: once the budget is spent every
// instruction fails, so a script that catches the error cannot loop on.
void budgetHook(lua_State* L, lua_Debug*)
{
    lua_pushlightuserdata(L, &kBudgetKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* remaining = static_cast<long long*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!remaining) return;
    *remaining -= kHookStep;
    if (*remaining < 0) {
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "script did not finish (instruction limit reached)");
    }
}

// Message handler: the error with the stack traceback, as lua5.1 prints it.
int traceback(lua_State* L)
{
    if (!lua_isstring(L, 1)) {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int panic(lua_State* L)
{
    std::fprintf(stderr, "pwctl lua: unprotected Lua error: %s\n", lua_tostring(L, -1));
    return 0;
}

} // namespace

void* VorpexRunner::allocate(void* budget, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* b = static_cast<Budget*>(budget);
    if (newSize == 0) {
        std::free(block);
        b->used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && b->used - oldSize + newSize > b->limit) return nullptr; // Lua: "not enough memory"
    void* grown = std::realloc(block, newSize);
    if (grown) b->used = b->used - oldSize + newSize;
    return grown;
}

VorpexRunner::VorpexRunner(long long instructionBudget, std::size_t memoryLimit)
{
    _budget.limit = memoryLimit ? memoryLimit : static_cast<std::size_t>(-1);
    _L = lua_newstate(allocate, &_budget);
    if (!_L) return;
    lua_atpanic(_L, panic);
    luaL_openlibs(_L);

    // As if the script had run `require "vorpex"` first.
    lua_getfield(_L, LUA_GLOBALSINDEX, "package");
    lua_getfield(_L, -1, "loaded");
    lua_pushcfunction(_L, luaopen_vorpex);
    lua_pushliteral(_L, "vorpex");
    if (lua_pcall(_L, 1, 1, 0) != 0) {
        _error = lua_tostring(_L, -1) ? lua_tostring(_L, -1) : "the vorpex module did not open";
        lua_close(_L);
        _L = nullptr;
        return;
    }
    if (lua_isnil(_L, -1)) {
        lua_pop(_L, 1);
        lua_pushboolean(_L, 1);
    }
    lua_setfield(_L, -2, "vorpex");
    lua_pop(_L, 2);

    if (instructionBudget > 0) {
        _budget.remaining = instructionBudget;
        lua_pushlightuserdata(_L, &kBudgetKey);
        lua_pushlightuserdata(_L, &_budget.remaining);
        lua_rawset(_L, LUA_REGISTRYINDEX);
        lua_sethook(_L, budgetHook, LUA_MASKCOUNT, kHookStep);
    }
}

VorpexRunner::~VorpexRunner()
{
    if (_L) lua_close(_L);
}

bool VorpexRunner::runFile(const std::string& path, const std::vector<std::string>& args)
{
    if (!_L) {
        if (_error.empty()) _error = "not enough memory to start Lua";
        return false;
    }
    lua_settop(_L, 0);
    lua_createtable(_L, static_cast<int>(args.size()), 2);
    lua_pushliteral(_L, "pwctl lua");
    lua_rawseti(_L, -2, -1);
    lua_pushstring(_L, path.c_str());
    lua_rawseti(_L, -2, 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
        lua_pushstring(_L, args[i].c_str());
        lua_rawseti(_L, -2, static_cast<int>(i + 1));
    }
    lua_setfield(_L, LUA_GLOBALSINDEX, "arg");

    lua_pushcfunction(_L, traceback);
    bool ok = luaL_loadfile(_L, path.c_str()) == 0;
    if (ok) {
        for (const std::string& a : args) lua_pushstring(_L, a.c_str());
        ok = lua_pcall(_L, static_cast<int>(args.size()), 0, 1) == 0;
    }
    std::fflush(stdout);
    if (!ok) {
        const char* message = lua_tostring(_L, -1);
        _error = message ? message : "(error object is not a string)";
    }
    lua_settop(_L, 0);
    return ok;
}
