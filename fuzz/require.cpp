/*
 * Prints the file, line and text of a broken invariant, then aborts the process.
 */
#include "require.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
