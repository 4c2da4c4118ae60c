// The value text of a STRING token: escapes interpreted, adjacent quoted
// segments joined, the outer quotes kept.
#pragma once
#include <string>
#include <string_view>

namespace DCLNamespace {

std::string processStringValue(std::string_view token);

}  // namespace DCLNamespace
