/*
 * Gets the path of a point-cloud scan or project file, by dialog or by prompt as FILEDIA says. The
 * dialog route starts from the file type and folder of the last accepted choice and stores the new
 * ones; the prompt route asks until a file is found or the user cancels. Either way path is
 * written only on success.
 */
#include "pointcloud/PointCloudFileChoice.h"

#include <cwctype>
#include <string>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/NavDialog.h"
#include "host/Paths.h"
#include "host/TvSystem.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "sharedkit/tvutads.h"
#include "win/CurrentDirectory.h"

namespace {

const wchar_t* kFileTypeKey = L"POINTCLOUDSRCFILETYPE";
const wchar_t* kFolderKey = L"POINTCLOUDSRCFILEPATH";

// The remembered value, or the default stored as the value when the key is
// new.
template <class T>
T rememberedValue(int scope, const wchar_t* key, const T& initial) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  T value = initial;
  if (store->reg(scope, key) == QvGlobalVarManager::kAlreadyRegistered)
    store->get(key, value);
  else
    store->set(key, initial);
  return value;
}

bool hasPointCloudExtension(const std::wstring& name) {
  // The length guard keeps size() - 4 from wrapping round. Letter case is ignored: SITE.RCP gives
  // .rcp and passes.
  if (name.size() < 4)
    return false;
  std::wstring tail = name.substr(name.size() - 4);
  for (wchar_t& c : tail)
    c = static_cast<wchar_t>(std::towlower(c));
  return tail == L".rcs" || tail == L".rcp";
}

bool fileFound(const std::wstring& name) {
  wchar_t found[260];
  return qvedFindFile(name.c_str(), found, 260) == RTNORM;
}

std::wstring trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  // A text of blanks only is caught first, as there is no first character to count from. Inner
  // blanks stay: with two leading blanks and one trailing, "  a b " has first 2 and last 4, so the
  // 3 characters "a b" are kept.
  if (first == std::wstring::npos)
    return std::wstring();
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// RTNORM with the answer, RTCAN, or RTERROR.
int askPath(std::wstring& answer) {
  wchar_t text[2049] = L"";
  const int status = qvedGetString(1, loadResString(8351, L"\n要附加的点云文件的路径: ").text(), text, 2049);
  answer = text;
  return status;
}

}  // namespace

bool CTvGetPointCloudFile::selectFile(OdString& path) {
  short filedia = 1;
  if (tvutads::getVar(L"FILEDIA", filedia) != RTNORM)
    filedia = 1;
  if (tvutads::isCalledLispOrArx()) {
    // A program's call answers one question first; the answer only tells
    // whether it goes on.
    m_useTaskDialog = false;
    std::wstring answer;
    if (askPath(answer) == RTCAN)
      return false;
    // An empty answer is reported but does not end the call; only a cancel does.
    if (answer.empty())
      printMessage(8352, L"\n文件名不能为空");
  }
  return filedia != 0 ? selectFileByDialog(path) : selectFileOnCommandLine(path);
}

bool CTvGetPointCloudFile::selectFileByDialog(OdString& path) {
  // The remembered file type is an index that depends on this order; swapping the entries would
  // make stored values select the other filter.
  std::vector<CNavFilter> filters = {{loadResString(8356, L"点云投影").text(), L"*.rcp"},
                                     {loadResString(8355, L"点云扫描").text(), L"*.rcs"}};
  const short fileType = rememberedValue<short>(1, kFileTypeKey, 0);
  std::wstring folder = rememberedValue<OdString>(2, kFolderKey, OdString()).c_str();
  if (folder.empty()) {
    wchar_t current[4096] = L"";
    const DWORD length = GetCurrentDirectoryW(4096, current);
    // GetCurrentDirectoryW returns 0 on failure and the size it needs when the buffer is too
    // small; in both cases folder stays empty.
    if (length > 0 && length < 4096)
      folder = current;
  }
  CQvUiNavDialog dialog(loadResString(8357, L"选择点云文件").text(), filters, fileType, folder, L"", true, true);
  dialog.SetDialogName(L"PTCloudAttachDialog");
  if (dialog.DoModal() != IDOK || dialog.chosenFiles().empty())
    return false;
  const std::wstring chosen = dialog.chosenFiles()[0];
  path = OdString(chosen);
  // The choice is stored only after the dialog was accepted, so a cancel keeps the earlier values.
  // rememberedValue() has registered both keys above.
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  store->set(kFileTypeKey, static_cast<short>(dialog.GetFilterIndex()));
  // C:\scans\a.rcp has its last separator at index 8, which gives the folder C:\scans.
  const size_t folderEnd = chosen.find_last_of(L"\\/");
  store->set(kFolderKey, OdString(folderEnd == std::wstring::npos ? std::wstring() : chosen.substr(0, folderEnd)));
  return true;
}

bool CTvGetPointCloudFile::selectFileOnCommandLine(OdString& path) {
  for (;;) {
    std::wstring answer;
    const int status = askPath(answer);
    if (status == RTCAN) {
      printMessage(8391, L"\n*取消*");
      return false;
    }
    if (status != RTNORM)
      continue;
    if (answer.empty()) {
      printMessage(8352, L"\n文件名不能为空");
      continue;
    }
    const std::wstring name = trimmed(answer);
    // A name without either extension is tried with each one added: site.v2 becomes site.v2.rcs,
    // then site.v2.rcp.
    if (!hasPointCloudExtension(name)) {
      // The scan is looked for first; the name keeps the folder it was typed with.
      if (fileFound(name + L".rcs")) {
        path = OdString(name + L".rcs");
        return true;
      }
      if (fileFound(name + L".rcp")) {
        path = OdString(name + L".rcp");
        return true;
      }
    } else if (fileFound(name)) {
      path = OdString(name);
      return true;
    }
    reportMissingFile();
  }
}

void CTvGetPointCloudFile::reportMissingFile() {
  const ResText text = loadResString(8353, L"选定文件不存在或者是一个文件夹。");
  // m_useTaskDialog is false once a program has called selectFile(); the text is then printed,
  // where a modal dialog would hold up the program's run.
  if (!m_useTaskDialog) {
    qvedPromptF(L"%ls", text.text());
    return;
  }
  // The product name may be null or empty, hence the fixed title to fall back on.
  const wchar_t* product = CTvSystem::instance()->productName();
  CQvUiTaskDialog notice;
  notice.SetWindowTitle(product && *product ? product : L"OrbelCAD");
  notice.SetMainInstruction(text.text());
  notice.SetWidth(QdUiGetCtrlDPISize(180));
  notice.AddCommandControl(8354, loadResString(6414, L"确定").text());
  notice.DoModal(GetActiveWindow());
}
