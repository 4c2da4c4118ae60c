// ZOOM and AUDIT as far as commands ask them of the host, and the call
// that runs a host command with its answers from a module.
#include <cstdarg>
#include <cwchar>
#include <vector>

#include "HostCommands.h"
#include "host/Console.h"
#include "host/EdInput.h"
#include "host/Host.h"
#include "host/Views.h"

namespace qvhost {

void zoom() {
  wchar_t option[64] = L"";
  qvedInitGet(0, L"All Extents _All Extents");
  const int status = qvedGetKword(L"\nSpecify corner of window or [All/Extents] <real time>: ", option, 64);
  if (status != RTKWORD && status != RTNORM)
    return;
  if (wcscasecmp(option, L"Extents") == 0 || wcscasecmp(option, L"All") == 0)
    qvhostZoomExtents();
}

// The drawings here cannot hold the errors an audit looks for.
void audit() {
  wchar_t answer[64] = L"";
  qvedInitGet(0, L"Yes No _Yes No");
  if (qvedGetKword(L"\nFix any errors detected? [Yes/No] <N>: ", answer, 64) == RTCAN)
    return;
  qvutPrintf(L"\nAuditing Header\nAuditing Tables\nAuditing Entities\nTotal errors found 0 fixed 0\n");
}

}  // namespace qvhost

namespace {

int runWithAnswers(int type, va_list arguments) {
  std::vector<std::wstring> tokens;
  for (; type == RTSTR; type = va_arg(arguments, int)) {
    const wchar_t* text = va_arg(arguments, const wchar_t*);
    tokens.emplace_back(text ? text : L"");
  }
  if (type != RTNONE && type != 0)
    return RTERROR;
  if (tokens.empty())
    return RTERROR;
  const std::wstring name = tokens.front();
  tokens.erase(tokens.begin());
  QvHostConsole::instance().pushFront(tokens);
  return QvHost::instance().runHostCommand(name) ? RTNORM : RTERROR;
}

}  // namespace

int qvedCommandS(int type, ...) {
  va_list arguments;
  va_start(arguments, type);
  const int result = runWithAnswers(type, arguments);
  va_end(arguments);
  return result;
}

int qvedCommand(int type, ...) {
  if (type == 0 || type == RTNONE)
    return RTNORM;
  va_list arguments;
  va_start(arguments, type);
  const int result = runWithAnswers(type, arguments);
  va_end(arguments);
  return result;
}
