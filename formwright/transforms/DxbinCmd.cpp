/*
 * Gets a DXB file from the command line or the file dialog, audits the drawing with command echo
 * off, and lets a CDxbReader import the file. Both ways of asking deliver a path to execute().
 * RTCAN ends the command before the audit, while an empty path with RTNORM still runs it and
 * imports nothing.
 */
#include "transforms/DxbinCmd.h"

#include <cwctype>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DialogRequest.h"
#include "host/EdInput.h"
#include "host/NavDialog.h"
#include "host/Paths.h"
#include "sharedkit/tvutads.h"
#include "transforms/DxbReader.h"
#include "win/CurrentDirectory.h"

RXCOMMAND_DEFINE_DESC(CQvDxbinCmd)

namespace {

// Ignores case, so "PLAN.DXB" doesn't get a second extension.
bool endsWithDxb(const std::wstring& name) {
  if (name.size() < 4)
    return false;
  std::wstring tail = name.substr(name.size() - 4);
  for (wchar_t& c : tail)
    c = static_cast<wchar_t>(std::towlower(c));
  return tail == L".dxb";
}

void printInvalidName(const std::wstring& name) {
  qvutPrintf(L"%ls", fillText(loadResString(7303, L"\n\"%s\": 文件名无效。\n").text(), {name}).c_str());
}

}  // namespace

bool selectDxbFile(std::wstring& path) {
  wchar_t folder[4096] = L"";
  const DWORD length = GetCurrentDirectoryW(4096, folder);
  CQvUiNavDialog dialog(loadResString(7301, L"选择 DXB 文件").text(), {{L"DXB", L"*.dxb"}}, 0,
                        length > 0 && length < 4096 ? folder : L"", L"", true, true);
  if (dialog.DoModal() == IDOK && dialog.chosenFiles().size() == 1) {
    path = dialog.chosenFiles()[0];
    return true;
  }
  printMessage(7304, L"\n共发现 0 个错误，已修复 0 个\n已删除 0 个对象");
  return false;
}

// Empty answers ask again, but an invalid name ends the question with RTNORM and leaves the path
// empty.
int CQvDxbinCmd::askFileName(std::wstring& path) {
  const ResText prompt = loadResString(7300, L"\n输入 DXB 文件名: ");
  for (;;) {
    wchar_t answer[261] = L"";
    const int status = qvedGetString(1, prompt.text(), answer, 261);
    if (status == RTCAN)
      return RTCAN;
    if (status != RTNORM)
      continue;
    std::wstring name = answer;
    // A tilde switches from the command line to the file dialog.
    if (name == L"~")
      return selectDxbFile(path) ? RTNORM : RTCAN;
    if (name.empty()) {
      printMessage(7302, L"\n文件名不能为空");
      continue;
    }
    if (name.find_first_not_of(L' ') == std::wstring::npos) {
      printInvalidName(name);
      return RTNORM;
    }
    if (!endsWithDxb(name))
      name += L".dxb";
    // Only the file name part is kept, so the character check below doesn't reject a typed
    // folder's separators.
    name = QvGetFileNameByFilePathName(name).c_str();
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) {
      printInvalidName(name);
      return RTNORM;
    }
    wchar_t found[260];
    if (qvedFindFile(name.c_str(), found, 260) == RTNORM) {
      path = found;
    } else {
      // The bare name is still passed on; the reader's open() then decides whether it can be used.
      QvShowSearchFilePath(name.c_str());
      path = name;
    }
    return RTNORM;
  }
}

int CQvDxbinCmd::execute() {
  // The flag is read by setting it and is put back at once.
  const int requested = qvedInitDialog(1);
  qvedInitDialog(requested);
  short filedia = 0;
  if (tvutads::getVar(L"FILEDIA", filedia) != RTNORM)
    filedia = 0;
  std::wstring path;
  // A script run counts as a program's call: it asks on the command line.
  if (filedia == 0 || ((isCalledByCommand() || qvhostIsScriptRun()) && !requested)) {
    if (askFileName(path) == RTCAN)
      return RTCAN;
  } else if (!selectDxbFile(path)) {
    return RTCAN;
  }
  short echo = 1;
  tvutads::getVar(L"CMDECHO", echo);
  tvutads::setVar(L"CMDECHO", static_cast<short>(0));
  qvedCommandS(RTSTR, L"AUDIT", RTSTR, L"Y", RTNONE);
  tvutads::setVar(L"CMDECHO", echo);
  // Created after the audit; its destructor restores the current layer and colour on return.
  CDxbReader reader;
  if (!path.empty() && reader.open(path.c_str()))
    reader.read();
  return RTNORM;
}
