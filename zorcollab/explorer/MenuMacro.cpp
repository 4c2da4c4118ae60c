/*
 * Builds the macro text that cancels a running command and starts another, and hands it to the
 * host only when the operands can be quoted.
 */
#include "explorer/MenuMacro.h"

#include "core/ResText.h"
#include "host/Applications.h"
#include "host/EdInput.h"

namespace zorcollab {

std::wstring menuMacro(const std::wstring& command, const std::vector<std::wstring>& operands) {
  std::wstring macro = L"^C^C^P_" + command;
  for (const std::wstring& operand : operands) {
    if (operand.find_first_of(L"\"\r\n") != std::wstring::npos)
      return std::wstring();
    macro += L" \"" + operand + L"\"";
  }
  return macro;
}

bool runMenuMacro(const std::wstring& command, const std::vector<std::wstring>& operands) {
  const std::wstring macro = menuMacro(command, operands);
  // A built macro at least holds its prefix, so an empty one can only mean a refused operand.
  if (macro.empty()) {
    qvutPrintf(L"%s", resText(3295, L"\n名称含有引号或换行，命令未执行。").c_str());
    return false;
  }
  qvedMenuMacro(macro.c_str());
  return true;
}

}  // namespace zorcollab
