#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

// Runs a Lua 5.1 script the way lua5.1 does (arguments in `arg` and `...`,
// print to standard output) with the vorpex module already loaded, so its
// classes, function tables and globals are there before the first line.
// A runaway script is stopped, like the console's script check, by the wall
// clock: after timeLimitSeconds every further Lua instruction fails (a pcall
// cannot catch it), and a script stuck inside one library call (a slow
// pattern match) ends the process with the same message 2 s later. Lua
// allocations beyond memoryLimit fail. The clock uses SIGALRM: one runner
// at a time per process.
class VorpexRunner
{
public:
    static constexpr int kDefaultTimeLimitSeconds = 10;
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(256) * 1024 * 1024;

    explicit VorpexRunner(int timeLimitSeconds = kDefaultTimeLimitSeconds,
                          std::size_t memoryLimit = kDefaultMemoryLimit);
    ~VorpexRunner();
    VorpexRunner(const VorpexRunner&) = delete;
    VorpexRunner& operator=(const VorpexRunner&) = delete;

    // True when the script ran to its end. Otherwise error() holds the Lua
    // error with its stack traceback.
    bool runFile(const std::string& path, const std::vector<std::string>& args);
    const std::string& error() const { return _error; }
    lua_State* state() const { return _L; }

private:
    struct Memory {
        std::size_t used = 0;
        std::size_t limit = 0;
    };
    static void* allocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize);

    Memory _memory;
    int _timeLimitSeconds = 0;
    lua_State* _L = nullptr;
    std::string _error;
};
