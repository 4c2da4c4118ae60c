// Narrow text in the system ANSI code page (sources, names and values up to
// the parse tree) and the wide text of definitions, tiles and messages.
#pragma once
#include <string>
#include <string_view>

namespace DCLNamespace {
// Bytes that form no character read as U+FFFD.
std::wstring toWide(std::string_view narrow);
// Characters the code page lacks become its default character.
std::string toNarrow(std::wstring_view wide);
}  // namespace DCLNamespace
