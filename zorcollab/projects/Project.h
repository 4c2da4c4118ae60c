// A project: one repository checked out into a work folder. Every
// version-control request becomes one call of the library's command
// facade with the work folder first; requests that reach the server first
// make sure the saved login is accepted (CProjectMgr::ensureLogin) and give
// up without calling the library when it is not.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "oda/OdArray.h"
#include "zor/notify.h"
#include "zor/oid.h"
#include "zor/revision.h"

// One listed path: status bits, the old path of a move, the path (a
// folder's ends with "/").
struct ChangeEntry {
  int flags = 0;
  std::wstring oldPath;
  std::wstring path;
};
typedef OdArray<ChangeEntry> ChangeEntries;

enum ChangeFlag {
  kChangeFolder = 0x1,
  kChangeDeleted = 0x10000,
  kChangeAdded = 0x20000,
  kChangeMoved = 0x40000,
  kChangeModified = 0x80000,
  kChangeConflicted = 0x100000,
};

// The flags of a status code of the library and a path.
int changeFlags(int32_t status, const std::wstring& path);

class CProjectReactor {
public:
  virtual ~CProjectReactor() = default;
  virtual void beginFetch() {}
  virtual void endFetch() {}
  virtual void beginRevert() {}
  virtual void endRevert() {}
};

class CZORProject {
public:
  virtual ~CZORProject() = default;
  virtual void addReactor(CProjectReactor* reactor) = 0;
  virtual void removeReactor(CProjectReactor* reactor) = 0;
  virtual const std::wstring& serverUrl() const = 0;
  virtual const std::wstring& remoteUrl() const = 0;
  virtual const std::wstring& workDir() const = 0;
  virtual const std::wstring& owner() const = 0;
  virtual const std::wstring& repo() const = 0;
  virtual const std::wstring& displayName() const = 0;
  virtual bool connect() = 0;
  virtual void disconnect() = 0;
  virtual int refresh(const std::vector<std::wstring>& paths, ChangeEntries& out, const bool* cancel) = 0;
  virtual bool fetch(const std::wstring& path, gNotify* notify) = 0;
  virtual bool list(const std::wstring& folder, ChangeEntries& out) = 0;
  virtual gRevList* log(gRevSpec* spec) = 0;
  virtual int logDiff(gRevision* revision, ChangeEntries& out) = 0;
  virtual bool mkdir(std::wstring path) = 0;
  virtual bool add(const std::wstring& path) = 0;
  virtual bool move(const std::wstring& from, const std::wstring& to) = 0;
  virtual bool remove(const std::vector<std::wstring>& paths, gNotify* notify) = 0;
  virtual int changelist(const std::vector<std::wstring>& paths, ChangeEntries& out) = 0;
  virtual bool revert(const std::vector<std::wstring>& paths, gNotify* notify) = 0;
  virtual bool reload(const std::wstring& path) = 0;
  virtual bool commit(const std::vector<std::wstring>& paths, const std::wstring& message, gNotify* notify) = 0;
  virtual int checkout(const gOid* revision, const std::wstring& path, const std::wstring& target,
                       gNotify* notify) = 0;
  virtual int reset(const gOid* revision, const std::wstring& path, gNotify* notify) = 0;
  virtual int privilege(const std::wstring& path) = 0;
};

class CProject : public CZORProject {
public:
  // The work folder ("/" added when missing); server, owner, repository
  // and display name come from the remote URL of its repository.
  explicit CProject(const std::wstring& folder);

  void addReactor(CProjectReactor* reactor) override;
  void removeReactor(CProjectReactor* reactor) override;
  const std::wstring& serverUrl() const override { return m_serverUrl; }
  const std::wstring& remoteUrl() const override { return m_remoteUrl; }
  const std::wstring& workDir() const override { return m_workDir; }
  const std::wstring& owner() const override { return m_owner; }
  const std::wstring& repo() const override { return m_repo; }
  const std::wstring& displayName() const override { return m_displayName; }
  bool connect() override;
  void disconnect() override;
  int refresh(const std::vector<std::wstring>& paths, ChangeEntries& out, const bool* cancel) override;
  bool fetch(const std::wstring& path, gNotify* notify) override;
  bool list(const std::wstring& folder, ChangeEntries& out) override;
  gRevList* log(gRevSpec* spec) override;
  int logDiff(gRevision* revision, ChangeEntries& out) override;
  bool mkdir(std::wstring path) override;
  bool add(const std::wstring& path) override;
  bool move(const std::wstring& from, const std::wstring& to) override;
  bool remove(const std::vector<std::wstring>& paths, gNotify* notify) override;
  int changelist(const std::vector<std::wstring>& paths, ChangeEntries& out) override;
  bool revert(const std::vector<std::wstring>& paths, gNotify* notify) override;
  bool reload(const std::wstring& path) override;
  bool commit(const std::vector<std::wstring>& paths, const std::wstring& message, gNotify* notify) override;
  int checkout(const gOid* revision, const std::wstring& path, const std::wstring& target, gNotify* notify) override;
  int reset(const gOid* revision, const std::wstring& path, gNotify* notify) override;
  int privilege(const std::wstring& path) override;

  // The key of the project's saved login: "owner/repo".
  std::wstring loginKey() const { return m_owner + L"/" + m_repo; }

private:
  bool loginAccepted() const;

  std::set<CProjectReactor*> m_reactors;
  std::wstring m_serverUrl;
  std::wstring m_remoteUrl;
  std::wstring m_owner;
  std::wstring m_repo;
  std::wstring m_workDir;
  std::wstring m_displayName;
};
