#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;

// Runs a Lua 5.1 script the way lua5.1 does (arguments in `arg` and `...`,
// print to standard output) with the vorpex module already loaded, so its
// classes, function tables and globals are there before the first line.
// A runaway script is stopped: after instructionBudget VM instructions every
// further instruction fails, and allocations beyond memoryLimit fail.
class VorpexRunner
{
public:
    static constexpr long long kDefaultInstructionBudget = 400LL * 1000 * 1000;
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(1) << 30;

    explicit VorpexRunner(long long instructionBudget = kDefaultInstructionBudget,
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
    struct Budget {
        long long remaining = 0;
        std::size_t used = 0;
        std::size_t limit = 0;
    };
    static void* allocate(void* budget, void* block, std::size_t oldSize, std::size_t newSize);

    Budget _budget;
    lua_State* _L = nullptr;
    std::string _error;
};
