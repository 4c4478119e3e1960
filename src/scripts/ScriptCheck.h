#pragma once

#include <QString>
#include <cstddef>
#include <functional>

struct lua_State;

// One Lua 5.1 state with a stand-alone stub for every engine function that
// strategy scripts call. The state is a sandbox: no io library, no os.execute,
// os.remove, os.rename, os.exit or os.tmpname, no package.loadlib, no C
// modules and no precompiled chunks; print() writes to standard error; Lua's
// memory is capped at kMemoryLimit. A runaway script is stopped by the child
// process that runs the check (ScriptCheckProcess), not here.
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
    static constexpr size_t kMemoryLimit = size_t(256) * 1024 * 1024;

private:
    lua_State* m_L = nullptr;
    size_t m_memoryUsed = 0;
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
