/*
 * Hands the work folder and the caller's paths to the library's command functions. Lists of paths
 * go out as arrays of borrowed pointers, and listings come back through one callback that appends
 * each entry to the caller's list. The constructor takes server, owner and repository from the
 * remote URL once; the login check and the commit later depend on these strings. Fetch and revert
 * also bracket their library call with notices to the registered reactors.
 */
#include "projects/Project.h"

#include <cwchar>

#include "core/Collab.h"
#include "projects/ProjectMgr.h"
#include "zor/command.h"
#include "zor/login.h"
#include "zor/repository.h"

namespace {

const wchar_t kReposPart[] = L"/repos/";

// Library callback for one listed path; user is the ChangeEntries the request was given. The old
// path is kept for status 4 only, and a null path is stored as an empty string.
bool appendEntry(int32_t status, const wchar_t* oldPath, const wchar_t* path, void* user) {
  ChangeEntry entry;
  entry.path = path ? path : L"";
  entry.oldPath = status == 4 && oldPath ? oldPath : L"";
  entry.flags = changeFlags(status, entry.path);
  static_cast<ChangeEntries*>(user)->push_back(entry);
  return true;
}

// The paths as the library takes them: a count and pointers, in order.
std::vector<const wchar_t*> pointers(const std::vector<std::wstring>& paths) {
  // The pointers borrow the strings' own buffers, so the caller's paths must stay alive and
  // unchanged until the library call returns.
  std::vector<const wchar_t*> result;
  for (const std::wstring& path : paths)
    result.push_back(path.c_str());
  return result;
}

std::wstring hostOf(const std::wstring& serverUrl) {
  std::wstring host = serverUrl;
  for (const wchar_t* scheme : {L"https://", L"http://"})
    if (host.compare(0, wcslen(scheme), scheme) == 0) {
      host.erase(0, wcslen(scheme));
      break;
    }
  size_t colon = host.find(L':');
  return colon == std::wstring::npos ? host : host.substr(0, colon);
}

}  // namespace

int changeFlags(int32_t status, const std::wstring& path) {
  int flags = 0;
  switch (status) {
    case 1: flags = kChangeAdded; break;
    case 2: flags = kChangeDeleted; break;
    case 3: flags = kChangeModified; break;
    case 4: flags = kChangeMoved; break;
    case 10: flags = kChangeConflicted; break;
    default: break;
  }
  // An unknown status sets no change bit, yet the folder bit is still added; status 3 with "a/b/"
  // gives 0x80000 | 0x1 = 0x80001.
  if (!path.empty() && path.back() == L'/')
    flags |= kChangeFolder;
  return flags;
}

CProject::CProject(const std::wstring& folder) : m_workDir(folder) {
  if (m_workDir.empty() || m_workDir.back() != L'/')
    m_workDir += L'/';
  if (gRepository* repository = gRepositoryDiscover(m_workDir.c_str(), nullptr)) {
    if (const wchar_t* url = gRepositoryRemoteUrl(repository)) {
      m_remoteUrl = url;
      m_serverUrl = url;
      size_t at = m_serverUrl.find(kReposPart);
      if (at != std::wstring::npos) {
        m_owner = m_serverUrl.substr(at + wcslen(kReposPart));
        m_serverUrl.erase(at);
        size_t slash = m_owner.find(L'/');
        if (slash != std::wstring::npos) {
          m_repo = m_owner.substr(slash + 1);
          m_owner.erase(slash);
        }
      }
    }
    gRepositoryFree(repository);
  }
  m_displayName = L"[" + m_owner + L":" + m_repo + L"](" + hostOf(m_serverUrl) + L")";
}

// The manager judges the login of its current project; false keeps it from opening a login dialog.
bool CProject::loginAccepted() const {
  CProjectMgr* manager = theCollab().projectManager;
  return manager && manager->ensureLogin(false);
}

void CProject::addReactor(CProjectReactor* reactor) {
  m_reactors.insert(reactor);
}

void CProject::removeReactor(CProjectReactor* reactor) {
  m_reactors.erase(reactor);
}

bool CProject::connect() {
  return gCommandConnect(m_workDir.c_str());
}

void CProject::disconnect() {
  gCommandDisconnect(m_workDir.c_str());
}

int CProject::refresh(const std::vector<std::wstring>& paths, ChangeEntries& out, const bool* cancel) {
  if (!loginAccepted())
    return 0;
  std::vector<const wchar_t*> list = pointers(paths);
  gCommandRefresh(m_workDir.c_str(), list.size(), list.data(), cancel, appendEntry, &out);
  // Counts the whole list, including entries it held before the call; logDiff counts only the new
  // ones.
  return static_cast<int>(out.size());
}

bool CProject::fetch(const std::wstring& path, gNotify* notify) {
  if (!loginAccepted())
    return false;
  // A reactor must not remove itself inside these notices, since that would invalidate the
  // iterator of the loop. endFetch follows even when the fetch fails, so the two notices pair up.
  for (CProjectReactor* reactor : m_reactors)
    reactor->beginFetch();
  bool fetched = gCommandFetch(m_workDir.c_str(), path.c_str(), notify);
  for (CProjectReactor* reactor : m_reactors)
    reactor->endFetch();
  return fetched;
}

bool CProject::list(const std::wstring& folder, ChangeEntries& out) {
  return gCommandList(m_workDir.c_str(), folder.c_str(), appendEntry, &out);
}

// Null when the login is not accepted. Otherwise the list goes to the caller, to be released with
// gRevListFree.
gRevList* CProject::log(gRevSpec* spec) {
  return loginAccepted() ? gCommandLog(m_workDir.c_str(), spec) : nullptr;
}

int CProject::logDiff(gRevision* revision, ChangeEntries& out) {
  if (!loginAccepted())
    return 0;
  const ChangeEntries::size_type before = out.size();
  gCommandLogDiff(m_workDir.c_str(), revision, appendEntry, &out);
  return static_cast<int>(out.size() - before);
}

bool CProject::mkdir(std::wstring path) {
  // The closing slash marks a folder, as in changeFlags: "a" is sent as "a/".
  if (path.empty() || path.back() != L'/')
    path += L'/';
  return gCommandMkdir(m_workDir.c_str(), path.c_str());
}

bool CProject::add(const std::wstring& path) {
  return gCommandAdd(m_workDir.c_str(), path.c_str());
}

bool CProject::move(const std::wstring& from, const std::wstring& to) {
  return gCommandMove(m_workDir.c_str(), from.c_str(), to.c_str());
}

bool CProject::remove(const std::vector<std::wstring>& paths, gNotify* notify) {
  std::vector<const wchar_t*> list = pointers(paths);
  return gCommandRm(m_workDir.c_str(), list.size(), list.data(), notify);
}

int CProject::changelist(const std::vector<std::wstring>& paths, ChangeEntries& out) {
  std::vector<const wchar_t*> list = pointers(paths);
  gCommandChangelist(m_workDir.c_str(), list.size(), list.data(), appendEntry, &out);
  return static_cast<int>(out.size());
}

bool CProject::revert(const std::vector<std::wstring>& paths, gNotify* notify) {
  if (!loginAccepted())
    return false;
  for (CProjectReactor* reactor : m_reactors)
    reactor->beginRevert();
  std::vector<const wchar_t*> list = pointers(paths);
  bool reverted = gCommandRevert(m_workDir.c_str(), list.size(), list.data(), notify);
  for (CProjectReactor* reactor : m_reactors)
    reactor->endRevert();
  return reverted;
}

bool CProject::reload(const std::wstring& path) {
  return gCommandReload(m_workDir.c_str(), path.c_str(), 0);
}

bool CProject::commit(const std::vector<std::wstring>& paths, const std::wstring& message, gNotify* notify) {
  if (!loginAccepted())
    return false;
  wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  // The commit needs the account saved under this project's own key; a login held only by the
  // process is not enough. The call fills both buffers, but only the account is passed on.
  if (!gCookieRead(m_serverUrl.c_str(), loginKey().c_str(), account, code))
    return false;
  std::vector<const wchar_t*> list = pointers(paths);
  return gCommandCommit(m_workDir.c_str(), account, message.c_str(), list.size(), list.data(), notify);
}

int CProject::checkout(const gOid* revision, const std::wstring& path, const std::wstring& target, gNotify* notify) {
  if (!loginAccepted())
    return -1;
  return gCommandCheckout(m_workDir.c_str(), revision, path.c_str(), target.c_str(), notify);
}

int CProject::reset(const gOid* revision, const std::wstring& path, gNotify* notify) {
  return gCommandReset(m_workDir.c_str(), revision, path.c_str(), notify);
}

int CProject::privilege(const std::wstring& path) {
  return gCommandPrivilege(m_workDir.c_str(), path.c_str());
}
