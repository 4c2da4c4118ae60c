/*
 * Runs the command from selection to report file. The selection is sorted into solids and coplanar
 * regions, each group is measured and printed, and the user is then asked whether to save the
 * result. A path comes from the command line or a dialog, and the calculators that succeeded
 * supply the lines to write. The selection step fills the id lists and the reference plane that
 * the measuring step reads, so it must run first; the lists are emptied after measuring so that
 * another run does not add to them.
 */
#include "sections/MasspropCmd.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <sys/stat.h>

#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/Alert.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/FullString.h"
#include "host/NavDialog.h"
#include "host/Selection.h"
#include "host/TextScreen.h"
#include "host/UiDialog.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "sections/MassPropCalc.h"
#include "sections/MassPropFile.h"
#include "sections/MassPropReport.h"
#include "sharedkit/tvutads.h"
#include "win/CurrentDirectory.h"
#include "win/Text.h"
#include "win/Window.h"

RXCOMMAND_DEFINE_DESC(CQvMasspropCmd)

namespace {

std::wstring res(unsigned id, const wchar_t* text) {
  return loadResString(id, text).text();
}

std::wstring filled(unsigned id, const wchar_t* text, std::initializer_list<std::wstring> values) {
  return fillText(loadResString(id, text).text(), values);
}

// A failed read returns the fallback itself rather than value, which the call may have changed.
short shortVar(const wchar_t* name, short fallback) {
  short value = fallback;
  if (tvutads::getVar(name, value) != RTNORM)
    return fallback;
  return value;
}

// True for a folder as well as a file, since only the success of stat is looked at.
bool fileExists(const std::wstring& path) {
  struct stat info {};
  return ::stat(qvwin::utf8(path).c_str(), &info) == 0;
}

// Empty when there is no document manager or current document; the default path is then built from
// a stock drawing name.
std::wstring drawingName() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->fileName() : std::wstring();
}

}  // namespace

int CQvMasspropCmd::execute() {
  const int selected = select();
  if (selected != RTNORM)
    return selected;
  // LUNITS 3 and 4 select the inch and pound texts. If the variable can't be read it counts as 2,
  // which gives plain numbers.
  const bool imperial = [] {
    const short units = shortVar(L"LUNITS", 2);
    return units == 3 || units == 4;
  }();
  std::unique_ptr<CQvRegionMassprop> regions;
  std::unique_ptr<CQvSolidMassprop> solids;
  int regionFailures = 0, solidFailures = 0;
  // Borrowed pointers to the calculators owned just above, which must live until the file is
  // written. A calculator is added only after its report returns 0, because fileLines depends on
  // the measuring done there.
  std::vector<const CQvMasspropBase*> reports;
  if (!m_regionIds.isEmpty()) {
    regions = std::make_unique<CQvRegionMassprop>(m_regionIds, m_plane);
    if (regions->report(imperial, regionFailures) == 0)
      reports.push_back(regions.get());
  }
  if (!m_solidIds.isEmpty()) {
    solids = std::make_unique<CQvSolidMassprop>(m_solidIds);
    if (solids->report(imperial, solidFailures) == 0)
      reports.push_back(solids.get());
  }
  m_regionIds.clear();
  m_solidIds.clear();
  // One successful group is enough to go on to the file question; these messages are for the case
  // where neither group gave a report.
  if (reports.empty()) {
    if (regionFailures > 0)
      qvutPrintf(L"%s", res(7397, L"\nMASSPROP 失败于选定的面域。").c_str());
    if (solidFailures > 0)
      qvutPrintf(L"%s", res(7398, L"\nMASSPROP 失败于选定的实体。").c_str());
    return RTNONE;
  }

  int result = askWriteFile();
  const bool fileDialog = shortVar(L"FILEDIA", 1) != 0;
  const bool wanted = result == RTNORM;
  if (wanted) {
    std::wstring path;
    // Not choosing a path leaves the result at RTNORM. A failed write turns it into RTERROR only
    // with FILEDIA on; otherwise the return value comes from switching back to the graphics
    // screen.
    if (choosePath(fileDialog, path) == RTNORM && writeFile(path, fileDialog, reports, imperial) != RTNORM &&
        fileDialog)
      result = RTERROR;
  }
  if (fileDialog && wanted) {
    if (CWnd* frame = qvedGetQvadFrame())
      SetForegroundWindow(frame->GetSafeHwnd());
    return result;
  }
  return qvedGraphScr();
}

// Sorts the selection into m_solidIds and m_regionIds. The first planar region in selection order
// sets the reference plane, and later regions are kept only if they are coplanar with it.
int CQvMasspropCmd::select() {
  // The strings are held in their own array because promptTexts only points into them and they
  // must last through the selection call.
  const std::wstring prompts[2] = {res(7399, L"\n选择对象："), res(7400, L"\n删除对象：")};
  const wchar_t* promptTexts[2] = {prompts[0].c_str(), prompts[1].c_str()};
  ads_name set = {0, 0};
  const int status = qvedSSGet(L":C:P:$", promptTexts, nullptr, nullptr, set);
  if (status != RTNORM) {
    if (status == RTERROR)
      qvutPrintf(L"%s", res(7380, L"未选择对象。").c_str());
    return status;
  }
  int32_t length = 0;
  qvedSSLength(set, &length);
  int unusable = 0, ignored = 0;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name = {0, 0};
    OdDbObjectId id;
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk) {
      ++unusable;
      continue;
    }
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    if (entity->isKindOf(OdDb3dSolid::desc())) {
      m_solidIds.append(id);
    } else if (auto* region = odrxCast<OdDbRegion>(entity)) {
      OdGePlane plane;
      OdDb::Planarity planarity;
      const bool planar = region->getPlane(plane, planarity) == eOk;
      if (m_regionIds.isEmpty() && planar) {
        m_plane = plane;
        m_regionIds.append(id);
      } else if (planar && plane.isCoplanarTo(m_plane)) {
        m_regionIds.append(id);
      } else {
        // A region off the plane counts in both totals. With a region, a second one in another
        // plane and a line selected, unusable is 2 of 3 and ignored is 1, so the command goes on
        // and reports one ignored region.
        ++ignored;
        ++unusable;
      }
    } else {
      ++unusable;
    }
    // Each entity opened in this loop is closed before the next, whether or not it was kept; only
    // its id is stored.
    entity->close();
  }
  qvedSSFree(set);
  // Also true for an empty set, where both numbers are 0.
  if (unusable == length) {
    qvutPrintf(L"%s", res(7381, L"未选择实体或面域。").c_str());
    return RTERROR;
  }
  if (ignored > 0)
    printCount(7382, L"\n忽略 %d 个面域。\n", ignored);
  return RTNORM;
}

int CQvMasspropCmd::askWriteFile() {
  qvedTextScr();
  // The answer is compared with the English words, so a translated keyword list must still give
  // Yes and No after the underscore.
  const std::wstring keywords = loadKwResString(10001, L"Yes No _ Yes No").text();
  const std::wstring prompt = res(7383, L"\n是否将分析结果写入文件？[是(Y)/否(N)] <否>: ");
  // Enter and cancel both count as No, matching the default shown in the prompt. Any other reply
  // asks again.
  for (;;) {
    if (qvedInitGet(8, keywords.c_str()) != RTNORM)
      return RTNONE;
    wchar_t answer[257] = L"";
    const int status = qvedGetKword(prompt.c_str(), answer, 256);
    const bool answered = status == RTNORM || status == RTKWORD;
    if (answered && wcscasecmp(answer, L"Yes") == 0)
      return RTNORM;
    if ((answered && wcscasecmp(answer, L"No") == 0) || status == RTNONE || status == RTCAN)
      return RTNONE;
  }
}

// A call from a program gets the command-line prompt even with FILEDIA on. There RTNONE from
// typedPath means "~" was typed and leads on to the dialog, while other failures end the step.
int CQvMasspropCmd::choosePath(bool fileDialog, std::wstring& path) {
  const std::wstring defaultPath = defaultMassPropPath(drawingName());
  if (defaultPath.empty())
    return RTERROR;
  if (!fileDialog || tvutads::isCalledLispOrArx()) {
    const int typed = typedPath(defaultPath, path);
    if (typed != RTNONE) {
      if (typed != RTNORM || !fileExists(path))
        return typed;
      const std::wstring question =
          filled(7386, L"\n%s已经存在，是否覆盖？", {m_displayName.empty() ? path : m_displayName});
      int overwrite = 0;
      const int asked = askYesNo(question.c_str(), overwrite);
      // Only an explicit yes lets an existing file be replaced; a cancelled question ends like a
      // no.
      return asked == RTNORM && overwrite == 1 ? RTNORM : RTNONE;
    }
  }
  return dialogPath(defaultPath, path);
}

int CQvMasspropCmd::typedPath(const std::wstring& defaultPath, std::wstring& path) {
  if (qvedInitGet(128, nullptr) != RTNORM)
    return RTERROR;
  std::wstring typed;
  if (qvedGetFullString(1, filled(7385, L"输入文件名 <%s>: ", {defaultPath}).c_str(), typed) != RTNORM)
    return RTERROR;
  // Enter takes the default path, which still goes through the caller's check for an existing
  // file.
  if (typed.empty()) {
    path = defaultPath;
    return RTNORM;
  }
  if (typed == L"~")
    return RTNONE;
  const MassPropName name = completeMassPropName(typed, defaultPath);
  if (name.status != RTNORM) {
    // The name goes in as an argument, so a percent sign typed in it is printed as it stands.
    qvutPrintf(L"%s", filled(7392, L"\n\"%s\":  无效文件名。", {name.badName}).c_str());
    return RTERROR;
  }
  m_displayName = name.displayName;
  path = name.path;
  return RTNORM;
}

int CQvMasspropCmd::dialogPath(const std::wstring& defaultPath, std::wstring& path) {
  const PathParts parts = splitMassPropPath(defaultPath);
  wchar_t current[MAX_PATH] = L"";
  const bool haveCurrent = GetCurrentDirectoryW(MAX_PATH, current) > 0;
  // The dialog opens in the current directory and falls back to the default path's folder only
  // when that can't be read; the suggested file name comes from the default either way.
  const std::wstring folder = haveCurrent ? std::wstring(current) : parts.drive + parts.folder;
  CQvUiNavDialog dialog(res(7384, L"创建质量与面积特性文件"), {{L"*.mpr", L"*.mpr"}}, 0, folder,
                        parts.name + parts.extension, false, true);
  dialog.SetDialogName(L"Create Mass and Area Properties File");
  if (dialog.DoModal() != IDOK || dialog.chosenFiles().size() != 1)
    return RTERROR;
  const std::wstring chosen = dialog.chosenFiles().front();
  const PathParts chosenParts = splitMassPropPath(chosen);
  // Only the last part of the path is checked. It holds no separator after the split, so any colon
  // left in it fails the rule. The chosen path is then used as it is, with no ".mpr" added.
  std::wstring fileName = chosenParts.name + chosenParts.extension;
  const bool blank = fileName.find_first_not_of(L" \t") == std::wstring::npos;
  if (blank || !isValidMassPropName(fileName)) {
    qvedAlert(filled(7391, L"\"%s\"\n无效文件名。", {chosen}).c_str());
    return RTERROR;
  }
  path = chosen;
  return RTNORM;
}

int CQvMasspropCmd::writeFile(const std::wstring& path, bool fileDialog,
                              const std::vector<const CQvMasspropBase*>& reports, bool imperial) {
  std::FILE* file = std::fopen(qvwin::utf8(path).c_str(), "w");
  bool written = file != nullptr;
  // A null file starts with written false, so the short circuit keeps it from reaching fputs;
  // after a failed write the remaining lines are skipped the same way. Line breaks come from the
  // layouts' own texts.
  for (const CQvMasspropBase* report : reports)
    for (const std::wstring& line : report->fileLines(imperial))
      written = written && std::fputs(qvwin::utf8(line).c_str(), file) >= 0;
  // Buffered text may reach the disk only on closing, so a failure here counts as a failed write.
  if (file && std::fclose(file) != 0)
    written = false;
  if (written)
    return RTNORM;
  // Failures to open, write and close share one message, shown as an alert with FILEDIA on and on
  // the command line otherwise.
  if (fileDialog)
    qvedAlert(filled(7389, L"\"%s\"\n无法打开文件", {path}).c_str());
  else
    qvutPrintf(L"%s", filled(7390, L"\n\"%s\":  无法打开文件", {path}).c_str());
  return RTERROR;
}
