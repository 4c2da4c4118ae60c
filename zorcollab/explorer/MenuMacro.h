// The explorer starts drawing commands as host menu macros: "^C^C^P_"
// with the command and its operands, each in double quotes, so that they
// run through the command line with its undo.
#pragma once
#include <string>
#include <vector>

namespace zorcollab {

// The macro of the command with its quoted operands; empty when an operand
// holds a double quote or a line break, which would end the operand early
// and put the rest on the command line as input of its own.
std::wstring menuMacro(const std::wstring& command, const std::vector<std::wstring>& operands);
// Runs the macro; an operand that cannot be quoted is refused with one line
// on the command line and nothing runs. False then.
bool runMenuMacro(const std::wstring& command, const std::vector<std::wstring>& operands);

}  // namespace zorcollab
