#pragma once

// The program's version ("13.1.0"), set once in the top CMakeLists.txt.
namespace tw {
const char *programVersion();
}
