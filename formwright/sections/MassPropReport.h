// The layouts of MASSPROP's report: each line formatted from its resource
// text and the calculator's value texts, handed to a sink (the command
// line, or the lines of the report file).
#pragma once
#include <functional>
#include <string>
#include <vector>

using MassPropLineFn = std::function<void(const std::wstring& line)>;
// Asked before the principal moments on the screen: false when the user
// ended the listing there.
using MassPropPauseFn = std::function<bool()>;

// Prints the counted message (its %d) on the command line.
void printCount(unsigned id, const wchar_t* defaultText, int count);
// The text screen's page pause.
bool screenPause();

// texts as the calculators format them (see MassPropCalc.h).
void offPlaneRegionLayout(const std::vector<std::wstring>& texts, bool imperial, const MassPropLineFn& line);
void inPlaneRegionLayout(const std::vector<std::wstring>& texts, bool imperial, const MassPropLineFn& line,
                         const MassPropPauseFn& pause);
void solidLayout(const std::vector<std::wstring>& texts, bool imperial, const MassPropLineFn& line,
                 const MassPropPauseFn& pause);
