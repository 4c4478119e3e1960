/*
 * Runs one Lua 5.1 script in a fresh state with vorpex preloaded, a byte budget kept by a custom
 * allocator, and a wall-clock limit. runFile builds arg, loads the file and calls it under pcall
 * with the traceback handler while SIGALRM is armed. When the alarm fires, the handler sets a hook
 * that errors on the next instruction, and a second alarm ends the process.
 */
#include "VorpexRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

extern "C" int luaopen_vorpex(lua_State* L);

namespace {

// The state being run and the seconds it was given, for the SIGALRM handler.
lua_State* volatile gRunning = nullptr;
volatile int gLimitSeconds = 0;
volatile sig_atomic_t gStopped = 0;
// Seconds between setting the hook and ending the process if no Lua instruction runs in that time.
constexpr int kStuckGraceSeconds = 2;

void stopHook(lua_State* L, lua_Debug*)
{
    // The hook stays on every instruction, so a script that catches the
    // error with pcall cannot run on.
    luaL_error(L, "script stopped after %d s (time limit, see --time-limit)", static_cast<int>(gLimitSeconds));
}

void onAlarm(int)
{
    // The first alarm sets the hook with count 1 and re-arms the alarm; a second alarm arrives
    // only while a single C call still runs.
    if (!gStopped) {
        gStopped = 1;
        // lua_sethook may be called from a signal handler (lua.c does the same for Ctrl-C).
        if (gRunning) lua_sethook(gRunning, stopHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
        alarm(kStuckGraceSeconds);
        return;
    }
    // Still inside one C call: no Lua instruction came to stop at.
    static const char message[] = "lua: script stopped (time limit, see --time-limit): stuck in a library call\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

// Message handler: the error with the stack traceback, as lua5.1 prints it.
int traceback(lua_State* L)
{
    // Non-string errors, such as a table, become a description so the traceback has a string to
    // extend.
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
    // Level 2 skips this handler's own frame.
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

void* VorpexRunner::allocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* b = static_cast<Memory*>(memory);
    if (newSize == 0) {
        std::free(block);
        b->used -= oldSize;
        return nullptr;
    }
    // Only growth is checked, so frees and shrinks always succeed. Example: with limit 100 and
    // used 90, growing a block from 8 to 20 would make 102, so it fails.
    if (newSize > oldSize && b->used - oldSize + newSize > b->limit) return nullptr; // Lua: "not enough memory"
    void* grown = std::realloc(block, newSize);
    // A failed realloc keeps the old block, so the count stays as it was.
    if (grown) b->used = b->used - oldSize + newSize;
    return grown;
}

VorpexRunner::VorpexRunner(int timeLimitSeconds, std::size_t memoryLimit) : _timeLimitSeconds(timeLimitSeconds)
{
    // Zero means no limit.
    _memory.limit = memoryLimit ? memoryLimit : static_cast<std::size_t>(-1);
    _L = lua_newstate(allocate, &_memory);
    if (!_L) return;
    lua_atpanic(_L, panic);
    luaL_openlibs(_L);

    // As if the script had run `require "vorpex"` first.
    lua_getfield(_L, LUA_GLOBALSINDEX, "package");
    lua_getfield(_L, -1, "loaded");
    lua_pushcfunction(_L, luaopen_vorpex);
    lua_pushliteral(_L, "vorpex");
    // The opener gets the module name as require would pass it; on failure the state is closed and
    // runFile reports _error.
    if (lua_pcall(_L, 1, 1, 0) != 0) {
        _error = lua_tostring(_L, -1) ? lua_tostring(_L, -1) : "the vorpex module did not open";
        lua_close(_L);
        _L = nullptr;
        return;
    }
    // As with require, a nil result is recorded as true in package.loaded.
    if (lua_isnil(_L, -1)) {
        lua_pop(_L, 1);
        lua_pushboolean(_L, 1);
    }
    lua_setfield(_L, -2, "vorpex");
    lua_pop(_L, 2);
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
    // arg holds the interpreter name at -1, the script path at 0 and the arguments from 1.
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

    // The handler sits at index 1, the errfunc given to lua_pcall.
    lua_pushcfunction(_L, traceback);
    bool ok = luaL_loadfile(_L, path.c_str()) == 0;
    if (ok) {
        // The arguments also reach the chunk as ....
        for (const std::string& a : args) lua_pushstring(_L, a.c_str());
        struct sigaction alarmAction {
        }, previous{};
        if (_timeLimitSeconds > 0) {
            gRunning = _L;
            gLimitSeconds = _timeLimitSeconds;
            gStopped = 0;
            alarmAction.sa_handler = onAlarm;
            sigemptyset(&alarmAction.sa_mask);
            sigaction(SIGALRM, &alarmAction, &previous);
            alarm(static_cast<unsigned>(_timeLimitSeconds));
        }
        ok = lua_pcall(_L, static_cast<int>(args.size()), 0, 1) == 0;
        if (_timeLimitSeconds > 0) {
            // The alarm is cancelled before the old handler comes back, and the hook is cleared so
            // later runs on this state are not stopped.
            alarm(0);
            sigaction(SIGALRM, &previous, nullptr);
            gRunning = nullptr;
            lua_sethook(_L, nullptr, 0, 0);
        }
    }
    std::fflush(stdout);
    // A load failure also leaves its message on the stack, but without a traceback.
    if (!ok) {
        const char* message = lua_tostring(_L, -1);
        _error = message ? message : "(error object is not a string)";
    }
    lua_settop(_L, 0);
    return ok;
}
