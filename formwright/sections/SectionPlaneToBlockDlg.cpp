/*
 * Collects a section, its source objects and a destination in m_request, then passes that request
 * to generateSectionBlock after the window has closed. The radio buttons hold the choices:
 * updateSources and updateDestination read them back into the request and enable or mark the
 * controls to match. 2D and 3D keep separate source lists, and the kind selects which one is in
 * use. OnOK refuses an incomplete request before closing, and acceptOutputPath copies the path
 * list while its control still exists, because storePaths runs later from a callback set in
 * generate.
 */
#include "sections/SectionPlaneToBlockDlg.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <filesystem>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/SelectionSets.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Paths.h"
#include "host/Selection.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "oda/DbBlockReference.h"
#include "oda/DbSection.h"
#include "oda/DbSectionSettings.h"
#include "oda/RxClass.h"
#include "sections/DialogControls.h"
#include "sections/OutputPath.h"
#include "sharedkit/EdRegistry.h"
#include "sharedkit/tvutads.h"

IMPLEMENT_DYNAMIC(CQvSectionPlaneToBlockDlg, CQvUiCmdDialog)

BEGIN_MESSAGE_MAP(CQvSectionPlaneToBlockDlg, CQvUiCmdDialog)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kPickSection, onPickSection)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kKind2d, onKind)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kKind3d, onKind)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kAllObjects, onKind)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kSelectedObjects, onKind)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kSelectObjects, onSelectObjects)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kInsert, onDestination)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kReplace, onDestination)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kExport, onDestination)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kPickBlock, onPickBlock)
  ON_BN_CLICKED(CQvSectionPlaneToBlockDlg::kDetails, onDetails)
END_MESSAGE_MAP()

namespace {

const UINT kWarning = 48;
const UINT kInformation = 64;
// Equals kWarning's 48 plus 4, which gives a Windows message box its Yes and No buttons; kNo is
// the answer compared with.
const UINT kYesNoWarning = 52;
const int kNo = 7;
// The pick status that ends the selection loops below; other failures generally lead to another
// prompt.
const int kCancelled = -5002;
const wchar_t kDialogKey[] = L"Dialogs\\GenerateSectionElevationDialog";

std::wstring message(unsigned id, const wchar_t* text) { return loadResString(id, text).text(); }

std::wstring filled(unsigned id, const wchar_t* text, const std::wstring& value) {
  wchar_t buffer[2048] = L"";
  std::swprintf(buffer, 2048, message(id, text).c_str(), value.c_str());
  return buffer;
}

std::wstring counted(unsigned id, const wchar_t* text, int count) {
  wchar_t buffer[256] = L"";
  std::swprintf(buffer, 256, message(id, text).c_str(), count);
  return buffer;
}

// False when either the profile key or the subkey can't be opened. Callers then go on without
// remembered settings, so a failure here never blocks the dialog.
bool openDialogKey(CQvEdRegistry& key) {
  CQvEdRegistry profile;
  return profile.GetCurrentProfileKeyEx() && profile.openSubKey(kDialogKey, key);
}

// Tests the class through the id, so the object needn't be opened. An id without a class counts as
// not being a section.
bool isSection(const OdDbObjectId& id) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(OdDbSection::desc());
}

// Whether the file can be written, without changing it: an existing file
// is opened for update (not truncated), a new one is made and removed.
// False only when access is denied.
bool writeAllowed(const std::wstring& path) {
  std::wstring host = path;
  // The path may be typed with backslashes, but the POSIX calls below separate folders with
  // forward slashes.
  for (wchar_t& c : host)
    if (c == L'\\')
      c = L'/';
  const std::string name = std::filesystem::path(host).string();
  if (isExistingPath(path)) {
    // Without O_TRUNC, opening an existing file leaves its contents alone.
    const int file = ::open(name.c_str(), O_WRONLY);
    if (file < 0)
      return errno != EACCES && errno != EPERM && errno != EROFS;
    ::close(file);
    return true;
  }
  // O_EXCL makes the call fail if the file has appeared since the check above, so the unlink below
  // removes only a file created here.
  const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (file < 0)
    return errno != EACCES && errno != EPERM && errno != EROFS;
  ::close(file);
  ::unlink(name.c_str());
  return true;
}

// A dot counts as the start of an extension only when it follows the last separator. So "v1.2/cut"
// becomes "v1.2/cut.dwg" and "cut.v2" becomes "cut.v2.dwg", while "cut.DXF" stays as it is because
// the comparison ignores case.
std::wstring withDrawingExtension(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  const size_t separator = path.find_last_of(L"/\\");
  if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator)) {
    const OdString extension = path.substr(dot).c_str();
    if (extension.iCompare(L".dwg") == 0 || extension.iCompare(L".dxf") == 0)
      return path;
  }
  return path + L".dwg";
}

}  // namespace

CQvSectionPlaneToBlockDlg::CQvSectionPlaneToBlockDlg(CWnd* parent, HINSTANCE resources, const ads_name pickFirst)
    : CQvUiCmdDialog(kTemplateId, parent, resources) {
  int32_t length = 0;
  // The length is tested first, so a large selection is turned down without building its list of
  // ids.
  if (pickFirst && qvedSSLength(pickFirst, &length) == RTNORM && length == 1) {
    const std::vector<OdDbObjectId> ids = selectionIds(pickFirst);
    if (ids.size() == 1 && isSection(ids[0]))
      m_request.sectionId = ids[0];
  }
  // Leaves the section highlighted if it was accepted; otherwise clears the pick-first selection,
  // so what is highlighted agrees with what the dialog holds.
  qvedSSSetFirst(m_request.sectionId.isNull() ? nullptr : pickFirst, nullptr);
}

void CQvSectionPlaneToBlockDlg::DoDataExchange(CDataExchange* exchange) {
  CQvUiCmdDialog::DoDataExchange(exchange);
  // Binds m_pathList to its combo box. The member can't be used before this exchange has run.
  DDX_Control(exchange, kPathList, m_pathList);
}

bool CQvSectionPlaneToBlockDlg::OnInitDialog() {
  // Must come first: the base initialisation runs the data exchange that attaches m_pathList,
  // which is filled further down.
  CQvUiCmdDialog::OnInitDialog();
  // Without a section there are no stored settings to read, so the buttons start at 2D, all
  // objects and a new block. The update calls follow the checks because they read the buttons.
  if (m_request.sectionId.isNull()) {
    CheckDlgButton(kKind2d, BST_CHECKED);
    CheckDlgButton(kAllObjects, BST_CHECKED);
    CheckDlgButton(kInsert, BST_CHECKED);
    updateSources();
    updateDestination();
  } else {
    sectionChosen();
  }
  CQvEdRegistry key;
  if (openDialogKey(key)) {
    wchar_t view[32] = L"";
    key.getString(L"LastView", L"", view, 32);
    m_expanded = wcscasecmp(view, L"expanded") == 0;
    for (DWORD i = 0; i < key.GetValueDW(L"MRUPathListItemCount", 0, 0, 0xffffffffu); ++i) {
      wchar_t name[64] = L"", path[1024] = L"";
      std::swprintf(name, 64, L"%ls%u", L"MRUPathListItem", static_cast<unsigned>(i));
      key.getString(name, L"", path, 1024);
      // An entry that is missing or empty is skipped, so the list can end up shorter than the
      // stored count.
      if (path[0])
        m_pathList.InsertString(m_pathList.GetCount(), path);
    }
  }
  showDetails();
  // With no remembered path, a default in the user's documents folder is offered, so the selection
  // of item 0 below has an item to select.
  if (m_pathList.GetCount() == 0) {
    wchar_t documents[1024] = L"";
    qvutGetUserDocumentDir(documents, 1024);
    wchar_t path[1200] = L"";
    std::swprintf(path, 1200, L"%ls\\%ls", documents, message(4618, L"new block.dwg").c_str());
    m_pathList.InsertString(0, path);
  }
  m_pathList.SetCurSel(0);
  UpdateData(TRUE);
  m_initialising = false;
  return true;
}

void CQvSectionPlaneToBlockDlg::showDetails() {
  for (UINT id : {kDetailsArea, kAllObjects})
    showDlgControl(*this, id, m_expanded);
}

// Changes only the window and the member. The view reaches the profile after OK, so cancelling the
// dialog leaves the stored view as it was.
void CQvSectionPlaneToBlockDlg::onDetails() {
  m_expanded = !m_expanded;
  showDetails();
}

void CQvSectionPlaneToBlockDlg::sectionChosen() {
  showDlgControl(*this, kNoSectionSign, false);
  SetDlgItemText(kSectionStatus, message(4608, L"(Section plan selected)").c_str());
  const UINT waiting[] = {kKind2d, kKind3d, kAllObjects, kSelectedObjects, kInsert,
                          kReplace, kExport, kSectionSettings, IDOK};
  for (UINT id : waiting)
    enableDlgControl(*this, id, true);
  OdDbSection* section = nullptr;
  if (openObjectAs(section, m_request.sectionId, OdDb::kForRead) != eOk)
    return;
  section->getVertex(0, m_request.sectionPoint);
  OdDbSectionSettings* settings = nullptr;
  // These choices stand if the section's settings can't be opened: all objects as the source and a
  // new block as the destination.
  int options = OdDbSectionSettings::kSourceAllObjects | OdDbSectionSettings::kDestinationNewBlock;
  if (openObjectAs(settings, section->getSettings(), OdDb::kForRead) == eOk) {
    const OdDbSectionSettings::SectionType type = settings->currentSectionType();
    // Both lists are loaded, whatever the current type, so that switching between 2D and 3D later
    // shows the sources stored for that kind.
    settings->getSourceObjects(OdDbSectionSettings::k2dSection, m_sources2d);
    settings->getSourceObjects(OdDbSectionSettings::k3dSection, m_sources3d);
    m_request.is3d = type == OdDbSectionSettings::k3dSection;
    // Generation options are kept per section type, so they are read for the type that is current
    // in the settings.
    options = settings->generationOptions(type);
    settings->close();
  }
  section->close();
  CheckDlgButton(kKind2d, m_request.is3d ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kKind3d, m_request.is3d ? BST_CHECKED : BST_UNCHECKED);
  const bool selected = (options & OdDbSectionSettings::kSourceSelectedObjects) != 0;
  CheckDlgButton(kAllObjects, selected ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kSelectedObjects, selected ? BST_CHECKED : BST_UNCHECKED);
  // The file flag is tested last and therefore wins if both flags are set; with neither, the
  // result goes into a new block. Exactly one of the three buttons ends up checked.
  UINT destination = kInsert;
  if (options & OdDbSectionSettings::kDestinationReplaceBlock)
    destination = kReplace;
  if (options & OdDbSectionSettings::kDestinationFile)
    destination = kExport;
  for (UINT id : {kInsert, kReplace, kExport})
    CheckDlgButton(id, id == destination ? BST_CHECKED : BST_UNCHECKED);
  // Called after the buttons are set, because both functions take their values from the buttons
  // and would otherwise store the previous choice.
  updateSources();
  updateDestination();
}

// Serves the two source buttons as well as the two kind buttons. The kind is stored before
// updateSources runs, since currentSources picks its list by it.
void CQvSectionPlaneToBlockDlg::onKind() {
  m_request.is3d = IsDlgButtonChecked(kKind3d) != 0;
  updateSources();
}

void CQvSectionPlaneToBlockDlg::updateSources() {
  m_request.selectedSource = IsDlgButtonChecked(kSelectedObjects) != 0;
  const bool selected = m_request.selectedSource;
  // The warning sign appears only if selected objects are wanted and the list of the current kind
  // is empty; switching kind can therefore show or hide it.
  showDlgControl(*this, kNoObjectsSign, selected && currentSources().isEmpty());
  for (UINT id : {kSelectObjects, kSelectionLabel, kObjectCount})
    enableDlgControl(*this, id, selected);
  SetDlgItemText(kObjectCount,
                 counted(4609, L"%d objects selected", static_cast<int>(currentSources().size())).c_str());
}

void CQvSectionPlaneToBlockDlg::onSelectObjects() {
  qvedSSSetFirst(nullptr, nullptr);
  // A reference to the list of the current kind, so the other kind's list is untouched. It is
  // emptied before the prompt, so a cancelled selection leaves no objects chosen.
  OdArray<OdDbObjectId>& sources = currentSources();
  sources.clear();
  ads_name set = {0, 0};
  if (qvedSSGet(nullptr, nullptr, nullptr, nullptr, set) == RTNORM) {
    // Picked objects that isSectionSource rejects are dropped silently; the count shown afterwards
    // covers just those kept.
    for (const OdDbObjectId& id : selectionIds(set))
      if (isSectionSource(id))
        sources.append(id);
    qvedSSFree(set);
  }
  updateSources();
}

void CQvSectionPlaneToBlockDlg::onDestination() {
  m_request.destination = IsDlgButtonChecked(kReplace)  ? SectionBlockRequest::kReplace
                          : IsDlgButtonChecked(kExport) ? SectionBlockRequest::kExport
                                                        : SectionBlockRequest::kInsert;
  updateDestination();
}

void CQvSectionPlaneToBlockDlg::updateDestination() {
  // Replace is tested first, then export; insert is what remains when neither is checked.
  m_request.destination = IsDlgButtonChecked(kReplace)  ? SectionBlockRequest::kReplace
                          : IsDlgButtonChecked(kExport) ? SectionBlockRequest::kExport
                                                        : SectionBlockRequest::kInsert;
  const bool replace = m_request.destination == SectionBlockRequest::kReplace;
  const bool toFile = m_request.destination == SectionBlockRequest::kExport;
  showDlgControl(*this, kNoBlockSign, replace && m_request.targetBlockId.isNull());
  for (UINT id : {kPickBlock, kBlockLabel, kBlockStatus})
    enableDlgControl(*this, id, replace);
  for (UINT id : {kFileLabel, kPathList, kBrowse})
    enableDlgControl(*this, id, toFile);
  // Moves the user straight to the path, the one input this destination still needs.
  if (toFile)
    m_pathList.SetFocus();
}

void CQvSectionPlaneToBlockDlg::onPickSection() {
  // Repeats until a section is picked or the user cancels. A miss or an object of another class
  // asks again.
  for (;;) {
    ads_name picked = {0, 0};
    qv_point point = {0, 0, 0};
    const int status = qvedEntSel(message(4613, L"\nSelect section object:").c_str(), picked, point);
    if (status == kCancelled)
      break;
    if (status != RTNORM)
      continue;
    OdDbObjectId id;
    oddbGetObjectId(id, picked);
    if (!isSection(id)) {
      qvutPrintf(L"%s", message(4614, L"\nInvalid object, select a section plane").c_str());
      continue;
    }
    // The pick is wrapped in a temporary set because the pick-first selection takes a set rather
    // than a single entity. The set is freed once it has been handed over.
    ads_name set = {0, 0};
    if (qvedSSAdd(picked, nullptr, set) == RTNORM) {
      qvedSSSetFirst(set, nullptr);
      qvedSSFree(set);
    }
    m_request.sectionId = id;
    break;
  }
  // A cancelled pick keeps the section held before, if there was one, and its settings are then
  // read again.
  if (!m_request.sectionId.isNull())
    sectionChosen();
}

void CQvSectionPlaneToBlockDlg::onPickBlock() {
  for (;;) {
    ads_name picked = {0, 0};
    qv_point point = {0, 0, 0};
    const int status = qvedEntSel(message(4615, L"\nSelect block to replace:").c_str(), picked, point);
    if (status == kCancelled)
      break;
    if (status != RTNORM) {
      // Unlike the section pick, this loop has a second way out: RTERROR together with an ERRNO of
      // 52 ends it as a cancel does, and other failures ask again.
      short errorNumber = 0;
      tvutads::getVar(L"ERRNO", errorNumber);
      if (status == RTERROR && errorNumber == 52)
        break;
      continue;
    }
    OdDbObjectId id;
    oddbGetObjectId(id, picked);
    OdDbBlockReference* reference = nullptr;
    const bool isReference = id.objectClass() && id.objectClass()->isDerivedFrom(OdDbBlockReference::desc());
    // The class is tested before opening, and the reference must also qualify as a section source.
    // What is kept is the block definition behind the reference, so the request doesn't depend on
    // the picked insertion.
    if (isReference && isSectionSource(id) && openObjectAs(reference, id, OdDb::kForRead) == eOk) {
      m_request.targetBlockId = reference->blockTableRecord();
      reference->close();
      break;
    }
    qvutPrintf(L"%s", message(4616, L"\nInvalid selection").c_str());
  }
  // Also reached after a cancel, when an earlier block may still be held; the status text then
  // goes on saying that a block is selected.
  if (!m_request.targetBlockId.isNull()) {
    showDlgControl(*this, kNoBlockSign, false);
    SetDlgItemText(kBlockStatus, message(4610, L"(Block selected)").c_str());
  }
}

bool CQvSectionPlaneToBlockDlg::acceptOutputPath(const std::wstring& typed) {
  // The checks run from the text itself to the disk, and the first problem found gives the one
  // message shown.
  switch (outputPathProblem(typed, true)) {
    case OutputPathProblem::kEmpty:
      AfxMessageBox(message(4623, L"An output filename must be specified in the \"File name\" fileld.").c_str(),
                    kWarning);
      return false;
    case OutputPathProblem::kInvalidCharacters:
      AfxMessageBox(message(4627, L"The output filename contains invalid characters.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kNoFolder:
      AfxMessageBox(message(4628, L"A path to the output file must be specified.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kFolderMissing:
      AfxMessageBox(message(4629, L"The system cannot find the specified path.").c_str(), kInformation);
      return false;
    case OutputPathProblem::kNoName:
      AfxMessageBox(message(4630, L"An output file name must be specified.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kNone:
      break;
  }
  // An existing folder has to be caught before the write test: opening a folder for writing fails
  // with an error that writeAllowed doesn't treat as denied access.
  if (isExistingDirectory(typed)) {
    AfxMessageBox(message(4630, L"An output file name must be specified.").c_str(), kWarning);
    return false;
  }
  if (!writeAllowed(typed)) {
    AfxMessageBox(message(4631, L"Access Denied.").c_str(), kWarning);
    return false;
  }
  // The search ignores case, so a path typed in other capitals finds its earlier entry, and the
  // output path then takes the spelling in the list.
  const int found = m_pathList.FindStringExact(-1, typed.c_str());
  std::wstring entry = typed;
  if (found != CB_ERR)
    m_pathList.GetLBText(found, entry);
  const std::wstring path = withDrawingExtension(entry);
  // Asked about the name with its extension: typing "cut" when "cut.dwg" exists brings up the
  // question. Answering No returns before the list has been changed.
  if (isExistingPath(path) &&
      AfxMessageBox(filled(4622, L"%s already exists. Do you want to replace it?", path).c_str(), kYesNoWarning) ==
          kNo)
    return false;
  // The old entry is deleted before the insertion, which would shift its index. Together the two
  // steps move a reused path to the top without listing it twice.
  if (found != CB_ERR)
    m_pathList.DeleteString(static_cast<UINT>(found));
  m_pathList.InsertString(0, typed.c_str());
  // Copied now because storePaths runs after the window, and its combo box, have gone.
  m_keptPaths.clear();
  for (int i = 0; i < m_pathList.GetCount(); ++i) {
    std::wstring text;
    m_pathList.GetLBText(i, text);
    m_keptPaths.push_back(text);
  }
  m_request.outputPath = path.c_str();
  return true;
}

void CQvSectionPlaneToBlockDlg::OnOK() {
  UpdateData(TRUE);
  // Each refusal returns before the base OnOK, which is what closes the dialog, so the user can
  // correct the choice and press OK again.
  if (m_request.selectedSource && currentSources().isEmpty()) {
    AfxMessageBox(
        message(4619, L"There are no objects selected for the section. Please press the Select Objects button.")
            .c_str(),
        kWarning);
    return;
  }
  if (m_request.destination == SectionBlockRequest::kReplace && m_request.targetBlockId.isNull()) {
    AfxMessageBox(message(4620, L"You must select a block to be replaced").c_str(), kWarning);
    return;
  }
  // The path is checked only for export, so an unusable path in the disabled list doesn't hold up
  // the other destinations.
  if (m_request.destination == SectionBlockRequest::kExport && !acceptOutputPath(m_pathList.GetWindowText())) {
    m_pathList.SetFocus();
    return;
  }
  CQvUiCmdDialog::OnOK();
  CQvEdRegistry key;
  if (openDialogKey(key))
    key.setString(L"LastView", m_expanded ? L"expanded" : L"collapsed");
}

void CQvSectionPlaneToBlockDlg::storePaths() {
  CQvEdRegistry key;
  if (!openDialogKey(key))
    return;
  key.setString(L"LastView", m_expanded ? L"expanded" : L"collapsed");
  // The names must match those OnInitDialog reads, from MRUPathListItem0 upwards. Item 0 is the
  // path accepted last, which the next dialog preselects.
  for (size_t i = 0; i < m_keptPaths.size(); ++i) {
    wchar_t name[64] = L"";
    std::swprintf(name, 64, L"%ls%u", L"MRUPathListItem", static_cast<unsigned>(i));
    key.setString(name, m_keptPaths[i].c_str());
  }
  key.setDWord(L"MRUPathListItemCount", static_cast<DWORD>(m_keptPaths.size()));
}

void CQvSectionPlaneToBlockDlg::generate(OdDbDatabase* database, const SectionBlockPlacer& place) {
  // The list is copied here, after the dialog has closed, so it reflects the kind and the objects
  // chosen last.
  if (m_request.selectedSource)
    m_request.sourceIds = currentSources();
  // The callback captures this dialog, so the dialog object must outlive the generation; the
  // command keeps it in a local variable until then.
  m_request.onSettingsStored = [this] { storePaths(); };
  generateSectionBlock(database, m_request, place);
}
