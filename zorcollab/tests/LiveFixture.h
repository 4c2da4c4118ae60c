// Scaffolding of the tests that reach a live zorserver: the server for a
// test suite, the repositories it is seeded with, and checkouts as a user
// makes them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "CollabFixture.h"
#include "LiveServer.h"
#include "core/ResourceScope.h"
#include "mfc/Dialog.h"
#include "mfc/DialogDriver.h"
#include "projects/ProjectMgr.h"
#include "zor/command.h"
#include "zor/login.h"

extern const wchar_t kProgress[];

std::string readText(const std::filesystem::path& file);
// Stages and commits every change of the working copy, as the plug-in's
// commit would; false when the server refuses it.
bool commitAll(const std::wstring& copy, const wchar_t* message);
// A git repository's reference, by libgit2: the commit it names (hex) and
// the short name HEAD points at.
struct GitLook {
  std::string commit, head;
};
GitLook look(const std::string& folder, const char* reference);
bool tagMaster(const std::string& bare, const char* name);
std::vector<std::wstring> listRows(CDialog& dialog, int id);

class LiveProjects : public CollabFixture {
protected:
  // The server over a scratch root of its own, for the suite.
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  void SetUp() override;

  // rerir/plans holds site.dwx, "first" at the milestone v1 and "second"
  // on master; rerir/roads holds road.dwx. bob may do anything on both.
  static bool seed();

  static std::wstring repoUrl(const wchar_t* name) { return server->url() + L"/repos/rerir/" + name; }
  std::filesystem::path projectFolder(const char* name) const { return home / "work" / "127.0.0.1" / "rerir" / name; }

  // A checkout as the checkout dialog hands it to the manager, logged in
  // to the server as the user.
  CProject* checkout(CProjectMgr& manager, const wchar_t* name, const wchar_t* user = L"bob",
                     const wchar_t* password = L"bobpass");
  static bool saved(const std::wstring& key, std::wstring* account = nullptr, std::wstring* code = nullptr);
  // Logs in through the login dialog's fields.
  static void typeLogin(CDialog& shown, const std::wstring& host, const std::wstring& password);

  static std::filesystem::path suite;
  static LiveServer* server;
  static bool seeded;
  static std::string milestone;
  zorcollab::CResourceScope scope;
};

