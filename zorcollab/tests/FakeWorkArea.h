// The work area as the tests need it: it saves the drawings whose file ends
// in ".dwx" (as the work area saves its collaborative drawings), opens and
// imports by recording, and records what it did.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "dwx/WorkArea.h"
#include "host/DocManager.h"
#include "win/Text.h"

class FakeWorkArea : public CWorkArea {
public:
  bool saveDwx(OdDbDatabase* database, bool) override {
    for (const auto& document : qvDocManagerPtr()->documents())
      if (document->database() == database && document->fileName().size() > 4 &&
          document->fileName().compare(document->fileName().size() - 4, 4, L".dwx") == 0) {
        saved.push_back(document->fileName());
        return true;
      }
    return false;
  }
  CDomainMgr* currentDomainMgr() override { return nullptr; }
  bool isDwxOpen(const wchar_t*) override { return false; }
  IDwx* getDwx(const wchar_t*) override { return nullptr; }
  bool openDwx(const wchar_t* workDir, const wchar_t* path, int mode) override {
    opened.push_back(std::wstring(workDir) + path + L"#" + std::to_wstring(mode));
    return true;
  }
  // A copy stands for the conversion.
  bool importFileTo(const wchar_t* source, const wchar_t* target) override {
    std::error_code failed;
    std::filesystem::copy_file(qvwin::localPath(source), qvwin::localPath(target),
                               std::filesystem::copy_options::overwrite_existing, failed);
    return !failed;
  }
  std::vector<std::wstring> saved;
  std::vector<std::wstring> opened;
};
