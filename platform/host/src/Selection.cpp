#include "host/Selection.h"

#include <cwchar>
#include <string>

#include "InputParse.h"
#include "Pick.h"
#include "Prompting.h"
#include "host/Console.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"


int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*), void* context,
               std::vector<QvEdPick>& picked) {
  auto& console = QvHostConsole::instance();
  picked.clear();
  for (;;) {
    if (prompt)
      console.print(prompt);
    std::wstring input;
    if (!console.nextInput(input) || input == L"^C") {
      console.print(L"*Cancel*");
      picked.clear();
      return RTCAN;
    }
    console.print(input);
    if (input.empty())
      return picked.empty() ? RTNONE : RTNORM;
    QvEdPick pick;
    if (!qvhost::readPick(input, pick)) {
      console.print(L"\n0 found");
      continue;
    }
    if (accept && !accept(pick.id, context))
      continue;
    picked.push_back(pick);
    if (pick.hasPickPoint)
      qvhost::notifyPointInput(pick.pickPoint);
    if (singleOnly)
      return RTNORM;
  }
}
