/*
 * Owns the project objects found below the work root and keeps one of them as current. Switching
 * goes through setCurrent, which disconnects the old project, starts or stops the sample server
 * and connects the new one, telling the reactors on the way. A login lives in two places: one for
 * the process, and saved entries per server, under "server" or "owner/repo"; login and checkout
 * copy from the former entry to the latter. The sample server has its own thread, whose state is
 * shared through the atomic serverThread.
 */
#include "projects/ProjectMgr.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <cwctype>
#include <thread>

#include "core/Loopback.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "dialogs/DlgProgress.h"
#include "dialogs/ProgressTask.h"
#include "mfc/DialogDriver.h"
#include "projects/ClientSettings.h"
#include "projects/LoginDlg.h"
#include "win/Shell.h"
#include "win/Text.h"
#include "zor/admin.h"
#include "zor/command.h"
#include "zor/file.h"
#include "zor/json.h"
#include "zor/login.h"
#include "zor/path.h"
#include "zor/repository.h"
#include "zor/revision.h"
#include "zor/server.h"
#include "zor/uri.h"

using namespace zorcollab;

const wchar_t kSampleHost[] = L"127.0.0.1";
const wchar_t kSampleServerUrl[] = L"http://127.0.0.1:3002";

namespace {

const wchar_t kSampleOwner[] = L"rerir";
const wchar_t kSampleRepo[] = L"sample";
const wchar_t kSampleMarker[] = L"sample.conf";
const wchar_t kServerKey[] = L"server";
const int kAccepted = 100;

bool same(const std::wstring& a, const std::wstring& b) {
  return wcscasecmp(a.c_str(), b.c_str()) == 0;
}

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
  return text;
}

// The sample's login: one setting stands for the account and its password.
std::wstring sampleLogin() {
  std::wstring login = getClientString(L"SampleLogin");
  return login.empty() ? std::wstring(kSampleOwner) : login;
}

// Holds both texts in its own buffers, so pointers to them are valid only while the object lives.
// The result of read tells whether an entry was found.
struct SavedLogin {
  wchar_t account[G_LOGIN_TEXT_MAX] = L"";
  wchar_t code[G_LOGIN_TEXT_MAX] = L"";
  bool read(const std::wstring& server, const std::wstring& key) {
    return gCookieRead(server.c_str(), key.c_str(), account, code);
  }
};

// The display name the server gives the account, when it gives one.
std::wstring displayNameOf(const std::wstring& server, const wchar_t* account, const wchar_t* code) {
  wchar_t* name = nullptr;
  std::wstring result;
  if (gAdminGetUserName(server.c_str(), account, code, &name) == kAccepted && name && *name)
    result = name;
  gFree(name);
  return result;
}

bool setProcessLogin(const wchar_t* account, const std::wstring& displayName, const wchar_t* code) {
  return gLoginInfoSet(account, displayName.empty() ? nullptr : displayName.c_str(), code);
}

// The checkout of a repository under the progress dialog, logged in with
// the login saved for its server.
class CCheckoutTask : public CNotifyTask {
public:
  CCheckoutTask(std::wstring url, std::wstring folder, std::wstring branch, const gOid* revision)
      : url(std::move(url)), workFolder(std::move(folder)), branch(std::move(branch)) {
    // A null revision is stored as the zero id, which run turns back into null for gCommandBuild.
    if (revision)
      gOidCopy(&this->revision, revision);
    else
      gOidZero(&this->revision);
    done = onDone;
  }

  void run() override {
    std::wstring server = url.substr(0, std::min(url.find(L"/repos/"), url.size()));
    wchar_t keptAccount[G_LOGIN_TEXT_MAX] = L"", keptName[G_LOGIN_TEXT_MAX] = L"", keptCode[G_LOGIN_TEXT_MAX] = L"";
    // The login is shared by the whole process and the checkout replaces it, so the present one is
    // kept here and put back at the end. The early return below comes before the replacement and
    // needs no restoring.
    const bool kept = gLoginInfoGet(keptAccount, keptName, keptCode);
    SavedLogin saved;
    if (!saved.read(server, kServerKey) ||
        gAdminCheckUser(server.c_str(), saved.account, saved.code, true, false) != kAccepted)
      return;
    gLoginInfoSet(saved.account, nullptr, saved.code);
    prepareDialog(resText(3001, L"检出"));
    if (gCommandBuild(workFolder.c_str(), url.c_str(), branch.empty() ? nullptr : branch.c_str(),
                      gOidIsZero(&revision) ? nullptr : &revision, notifyTable())) {
      setSucceeded();
      // onDone fills doneText when it is given a text; without one the log is not loaded. The
      // returned list is not used here and is freed at once.
      if (!doneText.empty()) {
        postRow(resText(4081, L"下载日志"), resText(4082, L"请稍候..."));
        gRevSpec* spec = gRevSpecNew();
        gRevSpecSetNotify(spec, notifyTable());
        gRevListFree(gCommandLog(workFolder.c_str(), spec));
        gRevSpecFree(spec);
        postRow(doneText, L"");
      }
    }
    // These steps also run after a failed build. With no earlier login to put back, the process is
    // left logged out.
    gCommandDisconnect(workFolder.c_str());
    gLoginInfoClear();
    if (kept)
      gLoginInfoSet(keptAccount, *keptName ? keptName : nullptr, keptCode);
  }

  std::wstring url;
  std::wstring workFolder;
  std::wstring doneText;
  std::wstring branch;
  gOid revision;

private:
  static void onDone(gNotify* notify, const wchar_t* text) {
    static_cast<CCheckoutTask*>(notify)->doneText = text ? text : L"";
  }
};

// A part of a path that names a folder inside its parent and nothing else.
bool isPlainPart(const std::wstring& part) {
  return !part.empty() && part != L"." && part != L".." && part.find_first_of(L"/\\") == std::wstring::npos &&
         std::none_of(part.begin(), part.end(), [](wchar_t c) { return c < 0x20; });
}

// Whether the server running in the process accepts connections at the
// address its configuration gives (the port a server asked for port 0
// took is written there once it listens).
bool sampleServerListening() {
  const gJson* configuration = gServerConfig();
  const wchar_t* host = configuration ? gJsonPathGetString(configuration, L"http.host") : nullptr;
  const int64_t port = configuration ? gJsonPathGetInt(configuration, L"http.port") : 0;
  return host && zorcollab::acceptsConnections(qvwin::utf8(host), port);
}

}  // namespace

CProjectMgr::CProjectMgr() : workRoot(getWorkPath()) {
  scanProjects();
}

CProjectMgr::~CProjectMgr() {
  // The URL must be read before clearProjects deletes the current project. The server thread holds
  // a pointer to this manager, so it is asked to end before the members go.
  setClientString(L"CurrentPrj", currentProject ? currentProject->remoteUrl().c_str() : L"");
  clearProjects();
  stopSampleServer();
}

void CProjectMgr::addReactor(CProjectMgrReactor* reactor) {
  reactors.insert(reactor);
}

void CProjectMgr::removeReactor(CProjectMgrReactor* reactor) {
  reactors.erase(reactor);
}

CZORProject* CProjectMgr::project(int index) const {
  return index >= 0 && index < count() ? projects[static_cast<size_t>(index)] : nullptr;
}

bool CProjectMgr::isSample(const CZORProject* project) {
  if (!project)
    return false;
  gUri* uri = gUriNew(project->serverUrl().c_str());
  bool sample = uri && gUriHost(uri) && same(gUriHost(uri), kSampleHost) && same(project->owner(), kSampleOwner) &&
                same(project->repo(), kSampleRepo);
  gUriFree(uri);
  return sample;
}

void CProjectMgr::installSample() {
  const std::wstring parent = workRoot + L"/" + kSampleHost + L"/" + kSampleOwner;
  const std::wstring marker = workRoot + L"/" + kSampleMarker;
  // The marker lies outside the sample's folder and stays when that is deleted, which keeps a
  // removed sample from coming back. Only its existence is tested here, not its content.
  if (gPathExists((parent + L"/" + kSampleRepo).c_str()) || gPathExists(marker.c_str()))
    return;
  wchar_t source[G_PATH_MAX] = L"";
  if (!gDirMake(parent.c_str(), true) || !gPathGetAppData(source) || !gPathAppend(source, L"sample/") ||
      !gCopy(source, parent.c_str()))
    return;
  gJson* content = gJsonNewObject(L"path", gJsonNewString((std::wstring(kSampleHost) + L"/rerir/sample").c_str()),
                                  nullptr);
  gJsonWriteFile(content, marker.c_str());
  gJsonFree(content);
}

// Found projects are appended, so a repeated scan needs clearProjects first. A folder that cannot
// be opened yields no children and is passed over.
void CProjectMgr::scanProjects() {
  installSample();
  // Projects lie exactly three levels below the root: host, owner, name.
  auto subfolders = [](const std::wstring& folder) {
    std::vector<std::wstring> found;
    if (gDirent* listing = gDirOpen(folder.c_str())) {
      while (gDirent* entry = gDirRead(listing))
        if (gDirentIsDir(entry) && !gDirentIsDotOrDotDot(entry))
          found.push_back(folder + L"/" + gDirentName(entry));
      gDirClose(listing);
    }
    return found;
  };
  for (const std::wstring& host : subfolders(workRoot))
    for (const std::wstring& owner : subfolders(host))
      for (const std::wstring& repo : subfolders(owner))
        if (gRepository* repository = gRepositoryOpen(repo.c_str())) {
          // Opening is only the test for a repository; CProject looks it up again itself.
          gRepositoryFree(repository);
          projects.push_back(new CProject(repo));
        }
}

void CProjectMgr::clearProjects() {
  // Reset first so that it does not point at a deleted project. Pointers got earlier from
  // project() or current() are invalid afterwards.
  currentProject = nullptr;
  for (CProject* project : projects)
    delete project;
  projects.clear();
}

void CProjectMgr::notifyCurrentChanging() {
  for (CProjectMgrReactor* reactor : reactors)
    reactor->currentChanging();
}

bool CProjectMgr::setCurrent(CZORProject* project) {
  // Null is allowed and leaves no current project. A pointer outside the list is refused before
  // anything changes.
  if (project && std::find(projects.begin(), projects.end(), project) == projects.end())
    return false;
  // The reactors are told while the old project is still connected. Its saved login is erased only
  // when SaveLoginInfo is 0; the default of 1 keeps it.
  if (currentProject) {
    notifyCurrentChanging();
    if (getClientDWord(L"SaveLoginInfo", 1) == 0)
      logout(currentProject);
    currentProject->disconnect();
  }
  currentProject = project;
  if (isSample(project)) {
    SavedLogin saved;
    // Gives the sample a saved login under its "owner/repo" key, so that login finds one without a
    // dialog. An existing entry is kept.
    if (!saved.read(kSampleServerUrl, L"rerir/sample")) {
      const std::wstring login = sampleLogin();
      gCookieWriteRaw(kSampleServerUrl, L"rerir/sample", login.c_str(), login.c_str());
    }
    startSampleServer();
  } else {
    stopSampleServer();
  }
  // currentChanged is sent only when the new project connects; a null project or a failed
  // connection sends none, and the result is true all the same.
  if (project && project->connect())
    for (CProjectMgrReactor* reactor : reactors)
      reactor->currentChanged();
  return true;
}

bool CProjectMgr::ensureLogin(bool prompt) {
  if (!currentProject)
    return false;
  wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  // The login of the process is tried against the current project's server first; the saved entry
  // is read only when that fails.
  if (gLoginInfoGet(account, nullptr, code) &&
      gAdminCheckUser(currentProject->serverUrl().c_str(), account, code, true, false) == kAccepted)
    return true;
  return login(currentProject, prompt);
}

bool CProjectMgr::login(CZORProject* project, bool interactive) {
  // Cleared at the start, so each return before setProcessLogin leaves the process logged out.
  gLoginInfoClear();
  if (!project)
    return false;
  auto* concrete = static_cast<CProject*>(project);
  const std::wstring& server = project->serverUrl();
  SavedLogin saved;
  const bool found = saved.read(server, concrete->loginKey());
  if (!found && !interactive)
    return false;
  if (found) {
    std::wstring name = displayNameOf(server, saved.account, saved.code);
    // Without a dialog to fall back on, the saved login is set as it stands; an interactive call
    // asks the server first and opens the dialog when it is refused.
    if (!interactive)
      return setProcessLogin(saved.account, name, saved.code);
    if (gAdminCheckUser(server.c_str(), saved.account, saved.code, true, false) == kAccepted)
      return setProcessLogin(saved.account, name, saved.code);
  }
  {
    CResourceScope scope;
    CProjectLoginDlg dialog(server);
    if (dialog.DoModal() != IDOK)
      return false;
  }
  SavedLogin fresh;
  // After OK the login is read from the "server" entry; copying it to the project's key lets the
  // next call find it without the dialog.
  if (!fresh.read(server, kServerKey) ||
      !gCookieWrite(server.c_str(), concrete->loginKey().c_str(), fresh.account, fresh.code))
    return false;
  std::wstring name = displayNameOf(server, fresh.account, fresh.code);
  if (!setProcessLogin(fresh.account, name, fresh.code))
    return false;
  // Comes last because fetch itself goes through ensureLogin, which tries the process login set
  // above. Its outcome does not change the result.
  project->fetch(L"", nullptr);
  return true;
}

bool CProjectMgr::logout(CZORProject* project) {
  gLoginInfoClear();
  return project &&
         gCookieClear(project->serverUrl().c_str(), static_cast<CProject*>(project)->loginKey().c_str());
}

bool CProjectMgr::changePassword(CZORProject* project) {
  if (!project)
    return false;
  auto* concrete = static_cast<CProject*>(project);
  const std::wstring& server = project->serverUrl();
  SavedLogin saved;
  if (!saved.read(server, concrete->loginKey()))
    return false;
  {
    CResourceScope scope;
    CPwdModifyDlg dialog(server, saved.account);
    if (dialog.DoModal() != IDOK)
      return false;
  }
  SavedLogin fresh;
  if (!fresh.read(server, kServerKey))
    return false;
  // Cleared only now, so a cancelled dialog leaves the present login in force.
  gLoginInfoClear();
  std::wstring name = displayNameOf(server, fresh.account, fresh.code);
  if (!setProcessLogin(fresh.account, name, fresh.code))
    return false;
  // Without this the project's own entry would keep the login from before the change.
  return gCookieWrite(server.c_str(), concrete->loginKey().c_str(), fresh.account, fresh.code);
}

bool CProjectMgr::localPathFor(const std::wstring& url, std::wstring& folder) const {
  std::wstring text = lower(url);
  for (const wchar_t* scheme : {L"http://", L"https://"})
    if (text.compare(0, wcslen(scheme), scheme) == 0) {
      text.erase(0, wcslen(scheme));
      break;
    }
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find(L'/', start);
    parts.push_back(text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
    if (slash == std::wstring::npos)
      break;
    start = slash + 1;
  }
  if (!parts.empty() && parts.back().empty())
    parts.pop_back();
  if (parts.size() < 2)
    return false;
  std::wstring host = parts[0].substr(0, parts[0].find(L':'));
  auto repos = std::find_if(parts.begin() + 1, parts.end(), [](const std::wstring& part) { return part == L"repos"; });
  if (host.empty() || repos == parts.end() || !isPlainPart(host))
    return false;
  std::wstring result = workRoot + L"/" + host;
  bool any = false;
  for (auto it = repos + 1; it != parts.end(); ++it) {
    // Doubled slashes leave empty parts, which are skipped; the flag any makes sure that at least
    // one real part followed "repos".
    if (it->empty())
      continue;
    // A part from the server must stay a folder name: "..", "." or a
    // separator would lead out of the work root.
    if (!isPlainPart(*it))
      return false;
    result += L"/" + *it;
    any = true;
  }
  if (!any)
    return false;
  folder = result;
  return true;
}

CProject* CProjectMgr::checkoutProject(const std::wstring& url, const std::wstring& branch, const gOid* revision) {
  // The comparison ignores case because localPathFor would map both spellings to the same folder.
  for (CProject* project : projects)
    if (same(project->remoteUrl(), url)) {
      AfxMessageBox(resText(3002, L"本地已有此项目，无需再次检出。").c_str(), MB_OK);
      return nullptr;
    }
  std::wstring folder;
  if (!localPathFor(url, folder))
    return nullptr;
  CCheckoutTask task(url, folder, branch, revision);
  if (!runProgressTask(&task))
    return nullptr;
  auto* project = new CProject(folder);
  projects.push_back(project);
  for (CProjectMgrReactor* reactor : reactors)
    reactor->projectAdded();
  // Copied to the project's key before setCurrent, because login looks there for the new current
  // project.
  SavedLogin saved;
  if (saved.read(project->serverUrl(), kServerKey))
    gCookieWrite(project->serverUrl().c_str(), project->loginKey().c_str(), saved.account, saved.code);
  setCurrent(project);
  return project;
}

bool CProjectMgr::removeProject(CZORProject* project) {
  auto it = std::find(projects.begin(), projects.end(), project);
  if (it == projects.end())
    return false;
  CProject* removed = *it;
  // The project leaves the list first, so that setCurrent cannot pick it again, but the object is
  // deleted last: setCurrent still calls disconnect on it, and its work folder is read after that.
  projects.erase(it);
  for (CProjectMgrReactor* reactor : reactors)
    reactor->projectRemoved();
  if (currentProject == removed)
    setCurrent(projects.empty() ? nullptr : projects.front());
  std::wstring folder = removed->workDir();
  while (!folder.empty() && folder.back() == L'/')
    folder.pop_back();
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  // pFrom takes a list of names closed by an extra null; this one and the terminator of c_str make
  // the two.
  folder.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = folder.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS;
  SHFileOperationW(&operation);
  delete removed;
  return true;
}

void CProjectMgr::sampleServerThread(void* data) {
  auto* manager = static_cast<CProjectMgr*>(data);
  gThreadInit();
  wchar_t conf[G_PATH_MAX] = L"", file[G_PATH_MAX] = L"";
  gJson* configuration = nullptr;
  // gPathGetConf fills conf with a folder: client.conf is read from it, and the same folder is set
  // as path.pwd.
  if (gPathGetConf(conf) && gPathCopy(file, conf) && gPathAppend(file, L"client.conf"))
    configuration = gJsonReadFile(file);
  if (configuration && gJsonPathSetString(configuration, L"path.pwd", conf))
    gServerStartup(configuration);
  gJsonFree(configuration);
  gThreadCleanup();
  // Reached on every path, even without a configuration. It is the thread's last use of the
  // manager and the sign that startSampleServer and stopSampleServer look for.
  manager->serverThread.store(kNoThread);
}

void CProjectMgr::startSampleServer() {
  if (serverThread.load() != kNoThread)
    return;
  // A thread that ended by itself has cleared serverThread but has not been joined yet; that is
  // made up for here.
  if (startedThread != kNoThread) {
    gThreadJoin(startedThread);
    startedThread = kNoThread;
  }
  // The slot is taken before the thread exists: a thread that ends at
  // once (a server that cannot start) clears it, and then keeps it clear.
  serverThread.store(kStartingThread);
  gThread thread = gThreadCreate(sampleServerThread, this);
  if (thread == kNoThread) {
    serverThread.store(kNoThread);
    return;
  }
  startedThread = thread;
  gThread expected = kStartingThread;
  serverThread.compare_exchange_strong(expected, thread);
}

void CProjectMgr::stopSampleServer() {
  // The library's server hears a stop only once it listens: one sent while
  // it starts is lost, and the server would run on. Wait for it (or for
  // its thread to end, when it cannot start), then ask until it has ended.
  for (int i = 0; i < 5000 && serverThread.load() != kNoThread && !sampleServerListening(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int refusals = 0;
  while (serverThread.load() != kNoThread) {
    // Only refused requests count, and they add up across rounds. The third gives up and leaves
    // startedThread set, so a later start or stop can still join it.
    if (!gServerShutdown() && ++refusals == 3)
      return;
    if (serverThread.load() != kNoThread)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Also reached when the thread had ended by itself. The join waits until it has really finished
  // after clearing serverThread.
  if (startedThread != kNoThread) {
    gThreadJoin(startedThread);
    startedThread = kNoThread;
  }
}
