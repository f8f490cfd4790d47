#pragma once

// The answer every bench gives to --help (or -h): what it measures and its
// goal, before it starts anything.

#include <cstdio>
#include <cstring>

namespace BenchHelp {

// True, after printing the bench's name, what it measures and its goal, when
// the command line asks for help; the caller then returns 0.
inline bool answered(int argc, char **argv, const char *name, const char *measures, const char *goal)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0)
            continue;
        std::printf("%s\n\nMeasures: %s.\n\nGoal: %s.\n\nSee bench/README.md for the environment it reads.\n", name,
                    measures, goal);
        return true;
    }
    return false;
}

} // namespace BenchHelp
