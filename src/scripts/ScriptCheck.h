#pragma once

#include <QString>
#include <functional>

struct lua_State;

// One Lua 5.1 state with the standard libraries and a stand-alone stub for
// every engine function that strategy scripts call.
class LuaScriptRunner
{
public:
    using Sink = std::function<void(const QString&)>;

    // instructionBudget: a script running longer than this many VM instructions
    // is stopped with an error instead of hanging the caller; 0 = no limit.
    explicit LuaScriptRunner(Sink sink = Sink(), long long instructionBudget = kDefaultBudget);
    ~LuaScriptRunner();
    LuaScriptRunner(const LuaScriptRunner&) = delete;
    LuaScriptRunner& operator=(const LuaScriptRunner&) = delete;

    // Loads and runs one file; on failure the message is on top of the stack.
    bool runFile(const QByteArray& file);
    // The message on top of the stack (after a failed runFile).
    QString topMessage() const;
    lua_State* state() const { return m_L; }

    static constexpr long long kDefaultBudget = 400LL * 1000 * 1000;

private:
    lua_State* m_L = nullptr;
    Sink m_sink;
    long long m_remaining = 0;
};

// Runs the engine start script, the checker and then path in one state, from
// inside teamDir; the current directory is restored on every path. Appends
// the failure text to output and returns false on the first failing file.
bool checkScript(const QString& path, QString& output, const QString& teamDir = QStringLiteral("Team"),
                 long long instructionBudget = LuaScriptRunner::kDefaultBudget);

// Names of the stub functions in registration order.
const char* const* scriptStubNames(int* count);
