/*
 * Builds a restricted Lua 5.1 state for running strategy scripts outside the engine and runs a
 * script check in it. LuaScriptRunner creates the state through a capped allocator and opens a
 * reduced set of libraries. It replaces the loaders that would accept precompiled chunks or native
 * code, registers every engine function as a stub global, and can install an instruction-count
 * hook. The hook and the allocator keep their counters in fields of the runner, reached through
 * the registry and the allocator's user pointer. checkScript enters the team folder, runs the
 * start script, the linter and the target in one state, then restores the folder.
 */
#include "scripts/ScriptCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// Engine functions with no result.
int stubNone(lua_State*) { return 0; }

// Engine functions with one result: the check hands back whatever the script
// passed last (nil when it passed nothing).
int stubOne(lua_State* L)
{
    // With arguments, the top value is already the last one passed, so returning 1 hands it back:
    // CGetBallX(3, 7) yields 7, and CIsSim() yields nil.
    if (lua_gettop(L) == 0) lua_pushnil(L);
    return 1;
}

// Answers every call with the same fixed referee message, whatever the arguments.
int stubRefMsg(lua_State* L)
{
    lua_pushstring(L, "Ref_Halt");
    return 1;
}

struct Stub {
    const char* name;
    lua_CFunction fn;
};

// This order is the order scriptStubNames reports, and each name becomes a global of the checked
// state.
const Stub kStubs[] = {
    {"CKicker_Skill", stubNone},
    {"CReceiver_Skill", stubNone},
    {"CTier_Skill", stubNone},
    {"CMiddle_Skill", stubNone},
    {"CAssister_Skill", stubNone},
    {"CGoalie_Skill", stubNone},
    {"CRegisterRoleNum", stubNone},
    {"CGetBall", stubNone},
    {"CGoalie", stubNone},
    {"CGoReceivePos", stubNone},
    {"CHalt", stubNone},
    {"CNormalDef", stubNone},
    {"CPassBall", stubNone},
    {"CReceiveBall", stubNone},
    {"CRobotStop", stubNone},
    {"CShoot", stubNone},
    {"CRefDef", stubNone},
    {"CGotoPos", stubNone},
    {"CPenaltyDef", stubNone},
    {"CPenaltyKick", stubNone},
    {"CGetRefMsg", stubRefMsg},
    {"CRoleMatch", stubNone},
    {"CIsGetBall", stubOne},
    {"CIsBallKick", stubOne},
    {"CRegisterRole", stubNone},
    {"CIsBallFrontArea", stubOne},
    {"CRole2RoleDist", stubOne},
    {"CPoint2RoleDist", stubOne},
    {"CPoint2PointDist", stubOne},
    {"CRole2RoleDir", stubOne},
    {"CPoint2RoleDir", stubOne},
    {"CStartPoint2EndPointDir", stubOne},
    {"CGetPoint_x", stubOne},
    {"CGetPoint_y", stubOne},
    {"CGetPlayerDir", stubOne},
    {"CBall2PointDist", stubOne},
    {"CBall2RoleDist", stubOne},
    {"CBall2RoleDir", stubOne},
    {"CRole2BallDir", stubOne},
    {"CBall2PointDir", stubOne},
    {"CPoint2BallDir", stubOne},
    {"CGetBallX", stubOne},
    {"CGetBallY", stubOne},
    {"CRole2OppGoalDir", stubOne},
    {"CNormalStart", stubOne},
    {"CGameOn", stubOne},
    {"CIsSim", stubOne},
    {"Cbuf_cnt", stubOne},
    {"CRole2TargetDist", stubOne},
};
constexpr int kStubCount = sizeof(kStubs) / sizeof(kStubs[0]);
static_assert(kStubCount == 49, "the engine exposes 49 functions to scripts");

const char* kStubNames[kStubCount] = {};

// Registry key of the remaining instruction budget.
char kBudgetKey;
// The hook runs once per this many VM instructions and charges the whole step each time. A budget
// of 400,000,000 therefore first goes below zero on the 40,001st call, after about 400,010,000
// instructions.
constexpr int kHookStep = 10000;

// Finds the budget through a light-userdata registry entry keyed by the address of kBudgetKey;
// with no entry (no budget set) it does nothing.
void budgetHook(lua_State* L, lua_Debug*)
{
    lua_pushlightuserdata(L, &kBudgetKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* remaining = static_cast<long long*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!remaining) return;
    *remaining -= kHookStep;
    // Rearming the hook with a count of 1 makes the very next instruction fail again, and each one
    // after it.
    if (*remaining < 0) {
        // From now on every instruction fails, so a script that catches the
        // error with pcall cannot keep looping.
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
        // luaL_error does not return; it unwinds out of the hook into the nearest protected call.
        luaL_error(L, "script did not finish (instruction limit reached)");
    }
}

// Functions a checked script may not use: files, processes, native code.
int refused(lua_State* L)
{
    // Upvalue 1 holds the name shown in the message, such as "os.execute".
    return luaL_error(L, "%s is not available while a script is checked", lua_tostring(L, lua_upvalueindex(1)));
}

// table must be an absolute stack index, because two values are pushed before lua_setfield reads
// it; callers pass lua_gettop.
void refuse(lua_State* L, int table, const char* field, const char* shownAs)
{
    lua_pushstring(L, shownAs);
    lua_pushcclosure(L, refused, 1);
    lua_setfield(L, table, field);
}

const char* const kPrecompiled = "precompiled chunks are not accepted while a script is checked";

// luaL_loadfile for source text only: a precompiled chunk could do anything
// the removed libraries can, since Lua 5.1 does not verify bytecode.
int loadSourceFile(lua_State* L, const char* filename)
{
    // Only the first byte after an optional "#" line is inspected. When the file cannot be opened,
    // luaL_loadfile below produces the usual error.
    if (FILE* f = std::fopen(filename, "rb")) {
        int c = std::getc(f);
        if (c == '#') { // a first "#!" line is skipped by the loader too
            while (c != EOF && c != '\n') c = std::getc(f);
            if (c == '\n') c = std::getc(f);
        }
        std::fclose(f);
        if (c == LUA_SIGNATURE[0]) {
            lua_pushfstring(L, "%s: %s", filename, kPrecompiled);
            // Leaves the message on the stack with a load-error status, the same shape
            // luaL_loadfile leaves, so callers treat both alike.
            return LUA_ERRSYNTAX;
        }
    }
    return luaL_loadfile(L, filename);
}

// Converts a load status to the convention of Lua's load functions: the chunk on success, or nil
// followed by the message the failed load left on top.
int loadResult(lua_State* L, int status)
{
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int sandboxLoadfile(lua_State* L) { return loadResult(L, loadSourceFile(L, luaL_checkstring(L, 1))); }

int sandboxDofile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // base includes the argument, so after the call everything above it is a result of the chunk.
    const int base = lua_gettop(L);
    if (loadSourceFile(L, name) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

int sandboxLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(L);
        lua_pushstring(L, kPrecompiled);
        return 2;
    }
    return loadResult(L, luaL_loadbuffer(L, text, size, luaL_optstring(L, 2, text)));
}

struct PieceReader {
    bool first = true;
    bool precompiled = false;
};

// Calls the user's reader (slot 1) once per piece. Only the first non-empty piece is checked for
// the signature byte. Once it proves to be bytecode, no data is returned, which ends the input.
const char* readPiece(lua_State* L, void* data, size_t* size)
{
    auto* reader = static_cast<PieceReader*>(data);
    *size = 0;
    if (reader->precompiled) return nullptr;
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) return nullptr;
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    // Slot 3, reserved by lua_settop in sandboxLoad, holds only the latest piece, so the stack
    // does not grow with the number of pieces.
    lua_replace(L, 3); // keeps the piece alive while the loader reads it
    const char* piece = lua_tolstring(L, 3, size);
    if (reader->first && *size > 0) {
        reader->first = false;
        if (piece[0] == LUA_SIGNATURE[0]) {
            reader->precompiled = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

int sandboxLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 3);
    PieceReader reader;
    const int status = lua_load(L, readPiece, &reader, name);
    // Here the loader only saw an early end of input, so its status is ignored and the refusal is
    // returned instead.
    if (reader.precompiled) {
        lua_pushnil(L);
        lua_pushstring(L, kPrecompiled);
        return 2;
    }
    return loadResult(L, status);
}

// package.loaders[2] for source files only (upvalue 1: the package table).
int luaFileSearcher(lua_State* L)
{
    // Dots in the name become slashes, and '?' in each ';'-separated template of package.path is
    // replaced. For example, "tactics.attack" with "./lua_scripts/?.lua" gives
    // "./lua_scripts/tactics/attack.lua". The first file that opens is loaded; if none opens, the
    // returned string lists each file tried, for require's message.
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (!path) return luaL_error(L, "'package.path' must be a string");
    const QByteArray module = QByteArray(name).replace('.', '/');
    QByteArray tried;
    for (const QByteArray& pattern : QByteArray(path).split(';')) {
        if (pattern.isEmpty()) continue;
        const QByteArray file = QByteArray(pattern).replace("?", module);
        FILE* f = std::fopen(file.constData(), "r");
        if (!f) {
            tried += "\n\tno file '" + file + "'";
            continue;
        }
        std::fclose(f);
        if (loadSourceFile(L, file.constData()) != 0)
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.constData(),
                              lua_tostring(L, -1));
        return 1;
    }
    lua_pushstring(L, tried.constData());
    return 1;
}

// print() goes to standard error: standard output carries the check's result.
int printToStderr(lua_State* L)
{
    // Each argument goes through the global tostring, as in the stock print, so a script's own
    // tostring is used; arguments are tab-separated.
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        // lua_call consumes the function, so tostring is copied again for each argument.
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (!s) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) std::fputs("\t", stderr);
        std::fputs(s, stderr);
        lua_pop(L, 1);
    }
    std::fputs("\n", stderr);
    return 0;
}

// The libraries a strategy script needs, without io, native code loading,
// precompiled chunks, or os functions that touch files or processes.
void openSandboxLibraries(lua_State* L)
{
    // Each library is opened by calling its luaopen function with its name, as luaL_openlibs does;
    // io is left out, and the base library takes the empty name.
    const luaL_Reg libs[] = {{"", luaopen_base},
                             {LUA_LOADLIBNAME, luaopen_package},
                             {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},
                             {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_OSLIBNAME, luaopen_os},
                             {LUA_DBLIBNAME, luaopen_debug}};
    for (const luaL_Reg& lib : libs) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
    // The os table stays on top, so lua_gettop is its index; lua_pushstring copies the temporary
    // name before the temporary is destroyed.
    for (const char* name : {"execute", "remove", "rename", "exit", "tmpname"})
        refuse(L, lua_gettop(L), name, QByteArray("os.").append(name).constData());
    lua_pop(L, 1);

    const struct {
        const char* name;
        lua_CFunction fn;
    } base[] = {{"loadfile", sandboxLoadfile},
                {"dofile", sandboxDofile},
                {"loadstring", sandboxLoadstring},
                {"load", sandboxLoad},
                {"print", printToStderr}};
    for (const auto& f : base) {
        lua_pushcfunction(L, f.fn);
        lua_setfield(L, LUA_GLOBALSINDEX, f.name);
    }

    lua_getfield(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
    const int package = lua_gettop(L);
    refuse(L, package, "loadlib", "package.loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, package, "cpath");
    // Searchers: the preloaded modules, then Lua source files; no C modules.
    lua_getfield(L, package, "loaders");
    // The new loaders table keeps entry 1 of the old one (the preload searcher) and puts the
    // source-only searcher at 2. package is its upvalue, so package.path is read at each require.
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, luaFileSearcher, 1);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, package, "loaders");
    lua_pop(L, 2);
}

// Lua allocations are capped so a script cannot take the machine's memory.
void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    auto* used = static_cast<size_t*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        *used -= osize;
        return nullptr;
    }
    // Only growth is checked, so shrinking and freeing always proceed. For example, with 100 bytes
    // in use, a 16-byte block grown to 32 is tested as 116 against kMemoryLimit. A null return
    // makes Lua raise a memory error.
    if (nsize > osize && *used - osize + nsize > LuaScriptRunner::kMemoryLimit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) *used = *used - osize + nsize;
    return p;
}

} // namespace

const char* const* scriptStubNames(int* count)
{
    for (int i = 0; i < kStubCount; ++i) kStubNames[i] = kStubs[i].name;
    if (count) *count = kStubCount;
    return kStubNames;
}

LuaScriptRunner::LuaScriptRunner(Sink sink, long long instructionBudget) : m_sink(std::move(sink))
{
    // The allocator writes into m_memoryUsed, so that field must outlive the state; on failure m_L
    // stays null and runFile returns false.
    m_L = lua_newstate(cappedAlloc, &m_memoryUsed);
    if (!m_L) return;
    openSandboxLibraries(m_L);
    for (const Stub& s : kStubs) {
        lua_pushcclosure(m_L, s.fn, 0);
        lua_setfield(m_L, LUA_GLOBALSINDEX, s.name);
    }
    if (instructionBudget > 0) {
        m_remaining = instructionBudget;
        lua_pushlightuserdata(m_L, &kBudgetKey);
        // The registry stores the address of m_remaining, which budgetHook writes through; a copy
        // of the runner would leave that address pointing at the original.
        lua_pushlightuserdata(m_L, &m_remaining);
        lua_rawset(m_L, LUA_REGISTRYINDEX);
        lua_sethook(m_L, budgetHook, LUA_MASKCOUNT, kHookStep);
    }
}

LuaScriptRunner::~LuaScriptRunner()
{
    if (m_L) lua_close(m_L);
}

QString LuaScriptRunner::topMessage() const
{
    if (!m_L || lua_gettop(m_L) == 0) return QString();
    const char* msg = lua_tostring(m_L, -1);
    return msg ? QString::fromLocal8Bit(msg) : QStringLiteral("(error object is not a string)");
}

bool LuaScriptRunner::runFile(const QByteArray& file)
{
    if (!m_L) return false;
    if (loadSourceFile(m_L, file.constData()) != 0) {
        if (m_sink) {
            m_sink(QString::asprintf("Lua Error - Script Load\nScript Name:%s\nError Message:%s\n", file.constData(),
                                     topMessage().toLocal8Bit().constData()));
        }
        return false;
    }
    // Runs under lua_pcall, so any error, the budget error included, leaves its message on top for
    // topMessage.
    if (lua_pcall(m_L, 0, LUA_MULTRET, 0) != 0) {
        std::fprintf(stderr, "Error: %s\n", topMessage().toLocal8Bit().constData());
        if (m_sink) {
            m_sink(QString::asprintf("Lua Error - Script Run\nScript Name:%s\nError Message:%s\n", file.constData(),
                                     topMessage().toLocal8Bit().constData()));
        }
        return false;
    }
    return true;
}

bool checkScript(const QString& path, QString& output, const QString& teamDir, long long instructionBudget)
{
    const QString home = QDir::currentPath();
    // The script under test is named from the caller's folder, not from the team folder.
    const QString target = QFileInfo(path).absoluteFilePath();
    // target was resolved before this change, so a relative script path still names the caller's
    // file.
    if (!QDir::setCurrent(teamDir)) {
        output += QString("Lua Error - Script Run\nScript Name:%1\nError Message:%2\n")
                      .arg(path, "team folder " + teamDir + " not found");
        return false;
    }
    bool ok = true;
    {
        LuaScriptRunner runner(LuaScriptRunner::Sink(), instructionBudget);
        // The three files run in this order in one state, so the target sees the globals set by
        // the start script and the linter; the first failure ends the loop.
        const QByteArray files[] = {QByteArray("./lua_scripts/StartTacticor_yellow.lua"),
                                    QByteArray("./lua_scripts/linter.lua"), QFile::encodeName(target)};
        for (const QByteArray& file : files) {
            if (runner.runFile(file)) continue;
            QByteArray message = runner.topMessage().toLocal8Bit();
            char text[8192];
            std::snprintf(text, sizeof text, "Lua Error - Script Run\nScript Name:%s\nError Message:%s\n",
                          file.constData(), message.constData());
            output += QString::fromLocal8Bit(text);
            ok = false;
            break;
        }
    } // the state is closed here on every path
    QDir::setCurrent(home);
    return ok;
}
