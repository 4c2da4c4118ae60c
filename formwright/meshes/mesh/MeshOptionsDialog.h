// The mesh primitive options dialog: the division counts of the seven mesh
// primitives as rows of a property list under a tree of primitives, with
// a preview of the selected primitive's sample mesh. The counts are read
// from their DIVMESH variables as the dialog opens, change in memory only,
// and reach the variables only through OK.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/UiDialog.h"
#include "meshes/mesh/GsPreviewCtrl.h"
#include "oda/DbSubDMesh.h"
#include "sharedkit/PropList.h"
#include "sharedkit/QvInforCtrl.h"

class OdDbDatabase;

// One division count: its variable, its row in the dialog and the counts
// the dialog accepts.
struct MeshDivisionRow {
  int kind;  // 0 box, 1 cone, 2 cylinder, 3 pyramid, 4 sphere, 5 wedge, 6 torus
  const wchar_t* variable;
  unsigned labelId;
  const wchar_t* label;
  unsigned descriptionId;
  const wchar_t* description;
  int lowest, highest;
};
constexpr int kMeshDivisionCount = 21;
constexpr int kMeshPrimitiveKinds = 7;
extern const MeshDivisionRow kMeshDivisionRows[kMeshDivisionCount];

class CQvMeshSetDilog : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvMeshSetDilog)

public:
  enum : UINT { kTemplateId = 3600, kPropertyListId = 255, kInfoPanelId = 3637 };

  CQvMeshSetDilog(CWnd* parent, HINSTANCE resources);
  ~CQvMeshSetDilog() override;

  // A row's field is named to drivers by the row's variable, while its
  // primitive is on show.
  CWnd* GetDriverControl(const std::wstring& name) override;
  CGsPreviewCtrl& preview() { return m_preview; }
  bool PreTranslateMessage(MSG* message) override;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  void readDivisionVariables();
  void writeDivisionVariables();
  void fillPrimitiveTree();
  void createInfoPanel();
  void clearPropertyList();
  void fillProperties(int kind);
  void previewPrimitive(int kind);
  // The primitive kind of a tree text: -1 for the root, -2 for none.
  int kindOfText(const std::wstring& text) const;
  void showInvalidValueMessage(int row, long long count);
  void showPrimitivePanel(bool primitive);

  void setupPreviewGraphics(OdDbDatabase* database);
  void orientPreviewView(OdGsView* view, OdDbDatabase* database);
  void resetPreviewView();
  void setZoomWindowMode();
  void setPanMode();
  void setOrbitMode();
  // The modes as a mode button left them; the other buttons unchecked.
  void chooseModes(bool zoomWindow, bool pan, bool orbit, const CButton& clicked);
  void applyNavigationCommand(int command);
  void redrawPreview();

  void onTreeSelChanged(NMHDR* header, LRESULT* result);
  void onSmoothnessChanged();
  void onAutoUpdateClicked();
  void onUpdatePreview();
  void onHelp();
  void onOkClicked();
  LRESULT onPropertyChanged(WPARAM wParam, LPARAM lParam);

  CTreeCtrl m_tree;
  CPropListBox m_list;
  HTREEITEM m_selectedItem = nullptr;
  std::wstring m_selectedText;
  CQvInforCtrl m_info;
  std::vector<_CQvDisplayProperty*> m_records;
  int m_kind = 0;
  int m_collapsed[kMeshPrimitiveKinds] = {};
  HINSTANCE m_resources;
  CButton m_viewButton, m_zoomButton, m_panButton, m_orbitButton;
  CComboBox m_smoothness;
  CButton m_autoUpdate, m_update;
  short m_counts[kMeshDivisionCount] = {};
  CGsPreviewCtrl m_preview;
  HTREEITEM m_boxItem = nullptr;
  // The sample meshes the view shows (they belong to no drawing).
  std::vector<std::unique_ptr<OdDbSubDMesh>> m_samples;

  DECLARE_MESSAGE_MAP()
};
