// Resource texts that carry a value ("... <%s>: ", "%d 个侧面"): the values
// are put in place of the conversions, in order, as plain text, so a text
// from a resource module is never used as a format.
#pragma once
#include <initializer_list>
#include <string>

std::wstring fillText(const wchar_t* text, std::initializer_list<std::wstring> values);
// A length in the current units with DIMZIN at 1 meanwhile, as the prompts
// show remembered values.
std::wstring distanceText(double value);
// The same in scientific units from 1e11 up.
std::wstring promptDistance(double value);
// The message printed on the command line.
void printMessage(unsigned id, const wchar_t* defaultText);
