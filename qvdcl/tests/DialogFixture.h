// A host session with the runtime attached, as the LISP engine sees it:
// dialog files written to a temporary folder, callbacks that run C++
// lambdas, dialog drivers and the notices the host prints.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mfc/DialogDriver.h"
#include "qvdcl/Dcl.h"

namespace DCLNamespace::testing {

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the source; the file id, 0 on failure.
  int32_t load(const std::string& source, const std::string& name = "dialog.dcl");
  // new_dialog of "d" in the file; the handle, null on failure.
  DialogHandle* open(int32_t id, const wchar_t* name = L"d", ActionCallback defaultAction = nullptr);
  // start_dialog; the status, or -99 when the call fails.
  int32_t start(DialogHandle* handle);
  std::wstring tile(DialogHandle* handle, const wchar_t* key);
  int32_t diastat();
  void setLispActive(bool active);

public:
  // Records every packet and then runs `onAction` (if set).
  static void record(ActionPacket* packet);
  struct Seen {
    std::wstring key;
    std::wstring value;
    int32_t reason;
    int64_t clientData;
    std::wstring action;
  };
  static std::vector<Seen> seen;
  static std::function<void(ActionPacket*)> onAction;

 protected:
  TempFolder folder;
  std::wstring notices;
};

}  // namespace DCLNamespace::testing
