// SECTIONPLANETOBLOCK's dialog: the section object, a 2D section or a 3D
// cutaway, the objects to cut and where the result goes. Remembers its
// details view and its output paths in the profile; OK checks the request
// and, once closed, runs the generation.
#pragma once
#include <string>
#include <vector>

#include "host/EntityName.h"
#include "mfc/Controls.h"
#include "sections/SectionBlock.h"
#include "sharedkit/QvUiCmdDialog.h"

class CQvSectionPlaneToBlockDlg : public CQvUiCmdDialog {
  DECLARE_DYNAMIC(CQvSectionPlaneToBlockDlg)

public:
  enum : UINT {
    kTemplateId = 4510,
    kPickSection = 4512,
    kNoSectionSign = 4513,
    kSectionStatus = 4514,
    kKind2d = 4516,
    kKind3d = 4517,
    kDetailsArea = 4518,
    kAllObjects = 4519,
    kSelectedObjects = 4520,
    kSelectObjects = 4521,
    kSelectionLabel = 4522,
    kNoObjectsSign = 4523,
    kObjectCount = 4524,
    kInsert = 4526,
    kReplace = 4527,
    kPickBlock = 4528,
    kBlockLabel = 4529,
    kNoBlockSign = 4530,
    kBlockStatus = 4531,
    kFileLabel = 4532,
    kPathList = 4533,
    kSectionSettings = 4534,
    kDetails = 4535,
    kExport = 4544,
    kBrowse = 4545
  };

  // A pick-first set holding exactly one section chooses it.
  CQvSectionPlaneToBlockDlg(CWnd* parent, HINSTANCE resources, const ads_name pickFirst);

  // The generation, after the dialog closed with OK.
  void generate(OdDbDatabase* database, const SectionBlockPlacer& place);

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

private:
  void onPickSection();
  void onKind();
  void onSelectObjects();
  void onDestination();
  void onPickBlock();
  void onDetails();
  void sectionChosen();
  void updateSources();
  void updateDestination();
  void showDetails();
  // The path checks with their messages; false keeps the dialog open.
  bool acceptOutputPath(const std::wstring& typed);
  void storePaths();
  OdArray<OdDbObjectId>& currentSources() { return m_request.is3d ? m_sources3d : m_sources2d; }

  SectionBlockRequest m_request;
  OdArray<OdDbObjectId> m_sources2d, m_sources3d;
  bool m_initialising = true;
  bool m_expanded = false;
  std::vector<std::wstring> m_keptPaths;
  CComboBox m_pathList;

  DECLARE_MESSAGE_MAP()
};
