/*
 * Prompts for an expression until the calculator yields text that reads as a distance, then hands
 * back the number. Text that fails brings a message and a new prompt, empty input returns RTNONE,
 * and a failed prompt returns its own code; value is written only on success.
 */
#include <cwchar>
#include <string>

#include "host/EdInput.h"
#include "host/Format.h"
#include "oda/OdString.h"
#include "sharedkit/CalcEngine.h"
#include "verbhub3d/ResourceHandle.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

// Expects upper-cased text, so a typed "e" is turned away like "E" before the calculator sees it.
bool isCompassLetter(const std::wstring& answer) {
  return answer == L"E" || answer == L"S" || answer == L"N" || answer == L"W";
}

}  // namespace

int CTvThrDimenComnFun::calExpress(double& value) {
  CQvCalcEngine* calculator = CQvCalcEngine::instancePtr();
  if (!calculator)
    return RTERROR;
  for (;;) {
    qvedInitGet(1, L"");
    wchar_t answer[256] = L"";
    int result = qvedGetString(1, ResText(6700, L"\n输入表达式: ").text(), answer, 256);
    if (result != RTNORM)
      return result;
    if (answer[0] == L'\0' || answer[0] == L'\n')
      return RTNONE;
    std::wstring upper = OdString(answer).makeUpper().str();
    std::wstring evaluated;
    double distance = 0;
    // The calculator's function names are lower case, so it gets the text
    // as typed.
    if (!isCompassLetter(upper) && calculator->execute(answer, evaluated) &&
        qvdbDisToF(evaluated.c_str(), -1, &distance) == RTNORM) {
      value = distance;
      return RTNORM;
    }
    qvutPrintf(L"%s", ResText(6701, L"\n语法不正确或变量未定义。请重新输入表达式或值。").text());
  }
}
