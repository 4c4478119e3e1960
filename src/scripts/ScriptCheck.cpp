#include "scripts/ScriptCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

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
    if (lua_gettop(L) == 0) lua_pushnil(L);
    return 1;
}

int stubRefMsg(lua_State* L)
{
    lua_pushstring(L, "Ref_Halt");
    return 1;
}

struct Stub {
    const char* name;
    lua_CFunction fn;
};

const Stub kStubs[] = {
    {"CKicker_Skill", stubNone}, {"CReceiver_Skill", stubNone}, {"CTier_Skill", stubNone},
    {"CMiddle_Skill", stubNone}, {"CAssister_Skill", stubNone}, {"CGoalie_Skill", stubNone},
    {"CRegisterRoleNum", stubNone}, {"CGetBall", stubNone}, {"CGoalie", stubNone},
    {"CGoReceivePos", stubNone}, {"CHalt", stubNone}, {"CNormalDef", stubNone},
    {"CPassBall", stubNone}, {"CReceiveBall", stubNone}, {"CRobotStop", stubNone},
    {"CShoot", stubNone}, {"CRefDef", stubNone}, {"CGotoPos", stubNone},
    {"CPenaltyDef", stubNone}, {"CPenaltyKick", stubNone},
    {"CGetRefMsg", stubRefMsg},
    {"CRoleMatch", stubNone},
    {"CIsGetBall", stubOne}, {"CIsBallKick", stubOne},
    {"CRegisterRole", stubNone},
    {"CIsBallFrontArea", stubOne}, {"CRole2RoleDist", stubOne}, {"CPoint2RoleDist", stubOne},
    {"CPoint2PointDist", stubOne}, {"CRole2RoleDir", stubOne}, {"CPoint2RoleDir", stubOne},
    {"CStartPoint2EndPointDir", stubOne}, {"CGetPoint_x", stubOne}, {"CGetPoint_y", stubOne},
    {"CGetPlayerDir", stubOne}, {"CBall2PointDist", stubOne}, {"CBall2RoleDist", stubOne},
    {"CBall2RoleDir", stubOne}, {"CRole2BallDir", stubOne}, {"CBall2PointDir", stubOne},
    {"CPoint2BallDir", stubOne}, {"CGetBallX", stubOne}, {"CGetBallY", stubOne},
    {"CRole2OppGoalDir", stubOne}, {"CNormalStart", stubOne}, {"CGameOn", stubOne},
    {"CIsSim", stubOne}, {"Cbuf_cnt", stubOne}, {"CRole2TargetDist", stubOne},
};
constexpr int kStubCount = sizeof(kStubs) / sizeof(kStubs[0]);
static_assert(kStubCount == 49, "the engine exposes 49 functions to scripts");

const char* kStubNames[kStubCount] = {};

// Registry key of the remaining instruction budget.
char kBudgetKey;
constexpr int kHookStep = 10000;

void budgetHook(lua_State* L, lua_Debug*)
{
    lua_pushlightuserdata(L, &kBudgetKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* remaining = static_cast<long long*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!remaining) return;
    *remaining -= kHookStep;
    if (*remaining < 0) {
        // From now on every instruction fails, so a script that catches the
        // error with pcall cannot keep looping.
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "script did not finish (instruction limit reached)");
    }
}

// A checked script must not be able to end the console.
int refusedExit(lua_State* L)
{
    return luaL_error(L, "os.exit is not available while a script is checked");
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
    m_L = luaL_newstate();
    if (!m_L) return;
    luaL_openlibs(m_L);
    for (const Stub& s : kStubs) {
        lua_pushcclosure(m_L, s.fn, 0);
        lua_setfield(m_L, LUA_GLOBALSINDEX, s.name);
    }
    lua_getfield(m_L, LUA_GLOBALSINDEX, "os");
    if (lua_istable(m_L, -1)) {
        lua_pushcfunction(m_L, refusedExit);
        lua_setfield(m_L, -2, "exit");
    }
    lua_pop(m_L, 1);
    if (instructionBudget > 0) {
        m_remaining = instructionBudget;
        lua_pushlightuserdata(m_L, &kBudgetKey);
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
    if (luaL_loadfile(m_L, file.constData()) != 0) {
        if (m_sink) {
            m_sink(QString::asprintf("Lua Error - Script Load\nScript Name:%s\nError Message:%s\n", file.constData(),
                                     topMessage().toLocal8Bit().constData()));
        }
        return false;
    }
    if (lua_pcall(m_L, 0, LUA_MULTRET, 0) != 0) {
        std::printf("Error: %s\n", topMessage().toLocal8Bit().constData());
        std::fflush(stdout);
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
    if (!QDir::setCurrent(teamDir)) {
        output += QString("Lua Error - Script Run\nScript Name:%1\nError Message:%2\n")
                      .arg(path, "team folder " + teamDir + " not found");
        return false;
    }
    bool ok = true;
    {
        LuaScriptRunner runner(LuaScriptRunner::Sink(), instructionBudget);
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
