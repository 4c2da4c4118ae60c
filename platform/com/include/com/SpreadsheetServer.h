// The "Excel.Application" automation server of the stand-in, and the
// switches tests use on it: the server can be made "not installed", any
// member can be made to fail, a running instance can be pretended, and
// every call is logged with its member and arguments in calling order.
#pragma once
#include <string>
#include <vector>

#include "com/Export.h"

namespace qvcom {

QVCOM_API extern const wchar_t kSpreadsheetProgId[];

struct ServerSwitches {
  bool installed = true;
  bool running = false;           // GetActiveObject finds an instance
  std::wstring failingMember;     // "Open", "SaveAs", ... fails with an exception
};

QVCOM_API ServerSwitches& spreadsheetSwitches();
// Lines like L"Workbooks.Open(\"/x/b.xlsx\",<missing>,1,<missing>...)".
QVCOM_API std::vector<std::wstring>& spreadsheetCallLog();
// Back to installed, nothing failing, empty log.
QVCOM_API void resetSpreadsheetServer();
// Instances alive now (created and not yet released), to check that
// callers release everything.
QVCOM_API int liveSpreadsheetObjects();

}  // namespace qvcom
