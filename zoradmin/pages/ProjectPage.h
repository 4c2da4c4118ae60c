// The projects page: the server's projects (repositories, "owner/name"),
// created, renamed, deleted and made from a template; the chosen project's
// roles with their members, its directories and their privilege settings,
// and its default privilege.
#pragma once
#include <string>

#include "frame/PropertySheet.h"
#include "mfc/ToolBar.h"
#include "pages/PathTree.h"
#include "pages/Privileges.h"
#include "pages/RoleTree.h"

struct gAdminSession;
class CZorMainDialog;

class CZorPageProject : public CZorPropertyPage, private CZorRoleTree::Pickers {
public:
  enum : UINT {
    kTemplateId = 136,
    kProjectBox = 2027,
    kNewProject = 2028,
    kRenameProject = 2057,
    kDeleteProject = 2029,
    kFromTemplate = 2030,
    kRoleTree = 2033,
    kPathTree = 2034,
    kSettingList = 2035,
    kDefaultBox = 2061,
    // Toolbar commands.
    kNewRole = 5010,
    kDeleteRole,
    kRenameRole,
    kAddDepartment,
    kAddUsers,
    kRemoveMember,
    kNewDirectory,
    kDeleteDirectory,
    kRenameDirectory,
    kAddSetting,
    kDeleteSettings,
    kClearSettings,
  };

  CZorPageProject();

  void LoadProjectList();
  void ReloadProject();
  void ReloadSettings();
  void UpdateCommandStates();
  bool GetSelectedProject(std::wstring& owner, std::wstring& repository) const;
  void OnActivatePage(bool active) override;

  CComboBox& ProjectBox() { return m_projects; }
  CZorRoleTree& RoleTree() { return m_roles; }
  CZorPathTree& PathTree() { return m_paths; }
  CZorSettingList& SettingList() { return m_settings; }
  CToolBar& ToolBar(int index) { return m_toolBars[index]; }

protected:
  bool OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT type, int width, int height);
  void OnNewProject();
  void OnRenameProject();
  void OnDeleteProject();
  void OnFromTemplate();
  void OnProjectChosen();
  void OnDefaultChosen();
  void OnPathSelected(NMHDR* header, LRESULT* result);
  void OnRoleTreeRightClick(NMHDR* header, LRESULT* result);
  void OnPathTreeRightClick(NMHDR* header, LRESULT* result);
  void OnSettingsRightClick(NMHDR* header, LRESULT* result);
  void OnToolTip(UINT id, NMHDR* header, LRESULT* result);
  void OnNewRole();
  void OnDeleteRole();
  void OnRenameRole();
  void OnAddDepartment();
  void OnAddUsers();
  void OnRemoveMember();
  void OnNewDirectory();
  void OnDeleteDirectory();
  void OnRenameDirectory();
  void OnAddSetting();
  void OnDeleteSettings();
  void OnClearSettings();
  void PlaceToolBars();

  // The role tree's pickers: the department picker and the user chooser.
  int PickDepartment(gAdminSession* session, CImageList* images) override;
  std::vector<std::wstring> PickUsers(gAdminSession* session, CImageList* images) override;
  CZorMainDialog* Main() const;
  gAdminSession* Session() const;
  CImageList* Images() const;
  std::wstring LoginName() const;
  // Adds the project text to the box, selects it and shows the project.
  void ShowNewProject(const std::wstring& text);
  // Asks for a project name until one is free (and, when checked, valid);
  // false when cancelled.
  bool AskProjectName(const std::wstring& title, const std::wstring& prompt, const std::wstring& owner,
                      bool checkCharacters, std::wstring& name);

  CComboBox m_projects;
  CComboBox m_default;
  CZorRoleTree m_roles;
  CZorPathTree m_paths;
  CZorSettingList m_settings;
  CToolBar m_toolBars[3];

  DECLARE_MESSAGE_MAP()
};
