// SECTIONPLANE: a live section object from a picked face (laid just
// inside the solid), through two points, along a drawn line or through the
// middle of the model in one of six orthographic directions. The type and
// the orientation last chosen are kept while the host runs.
#pragma once
#include "oda/DbSection.h"
#include "oda/GeMatrix3d.h"
#include "verbhub3d/RxCommand.h"

class ArxSectionPlaneJig;

class CQvSectionPlaneCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CQvSectionPlaneCmd();
  ~CQvSectionPlaneCmd() override;
  const wchar_t* cmdClassName() const override { return L"SectionPlaneCmd"; }
  int commandFlags() const override { return 64; }
  int execute() override;

private:
  int mainPrompt();
  int typePrompt();
  int orientationPrompt();
  void orthographicSection();
  int pointWay(const OdGePoint3d& ucsPoint);
  int drawWay();
  int runJig(ArxSectionPlaneJig& jig, int mode);
  int setUpSection(const OdGePoint3dArray& vertices, double above, double below, const OdGeVector3d& vertical,
                   const OdGeVector3d& viewing);
  int postSection();
  void remember(const wchar_t* key, int value);

  OdGePoint3d m_worldMin{-42, -29.7, -42}, m_worldMax{462, 326.7, 462};
  OdGePoint3d m_ucsMin{-42, -29.7, -42}, m_ucsMax{462, 326.7, 462};
  int m_orientation = 3;
  int m_sectionType = 0;
  OdDbSection* m_section = nullptr;
  OdGeMatrix3d m_ucsAtStart;
};
