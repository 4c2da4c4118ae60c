// The folder of the running program, where every program, library and
// module of the suite is built.
#pragma once
#include <string>

namespace qvwin {
std::string programFolder();
}  // namespace qvwin
