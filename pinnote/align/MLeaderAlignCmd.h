// MLEADERALIGN: lines up the selected multileaders that share one plane,
// by distributing them between two points, making their first segments
// parallel to a target's, spacing them from a target, or projecting them
// onto a line through a target. The option and the spacing last used are
// kept in the user's profile.
#pragma once
#include <memory>

#include "host/EntityName.h"
#include "oda/DbObjectId.h"
#include "oda/GePlane.h"

class CMLeaderComplexEntity;

class CMLeaderAlignCmd {
public:
  explicit CMLeaderAlignCmd(CMLeaderComplexEntity* complex) : m_complex(complex) {}
  virtual ~CMLeaderAlignCmd();
  // 5100, or the result that ended the run (-5001, -5002, ...).
  virtual int execute();
  virtual const wchar_t* className() const { return L"MLeaderAlignCmd"; }
  // True for an entity that opens and is no multileader.
  virtual bool rejectsEntity(const OdDbObjectId& id) const;

  int promptOptions();
  int distribute();
  int makeParallel();
  int specifySpacing();
  int useCurrentSpacing();
  // Fills target with the picked multileader (left zero when Options was
  // chosen instead).
  int pickTarget(ads_name target);
  void setUcsToMLeaderPlane();

  const OdDbObjectIdArray& kept() const { return m_kept; }
  OdDbObjectIdArray& kept() { return m_kept; }

private:
  int runOption(const OdString& keyword, int otherwise);
  int runSpacingFromProfile();
  // The base point of Spacing and Use: the connection opposite the dogleg
  // of a content-less target, else its content base point.
  OdGePoint3d targetBasePoint(const OdDbObjectId& target) const;
  void addAllBut(const OdDbObjectId& target);
  void readProfile();
  void writeProfile() const;

  CMLeaderComplexEntity* m_complex;
  OdDbObjectIdArray m_kept;
  double m_spacing = 0.0;
  OdString m_keyword = L"Use";
};

// Keeps in the command the largest group of the set's multileaders lying
// in one plane (the first such group on a tie); reports how many were
// left out.
void collectCoplanarMLeaders(CMLeaderAlignCmd* command, const ads_name set);
// The names of an option in the current-mode line and in the option
// prompt; empty for an unknown keyword.
OdString alignModeDisplayName(const OdString& keyword);
OdString alignModeOptionName(const OdString& keyword);

void runMLeaderAlignCmd();
