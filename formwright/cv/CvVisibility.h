// CVSHOW shows the control vertices of the splines (helices too) and NURBS
// surfaces selected, reporting what it could not take; CVHIDE hides them
// on every one of the drawing, without asking.
#pragma once
#include "host/EntityName.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvVisibleBase : public RxCommand {
public:
  ~CQvVisibleBase() override { reset(); }

  static bool isCvTargetType(const OdDbEntity* entity);

protected:
  virtual int selectObjects() = 0;
  void reset();
  // Keeps the splines and surfaces of the set: RTNORM, or RTERROR when the
  // set or one of its objects can't be read (the others still kept).
  int collectTargets(const ads_name set);
  // Switches the display of every kept object: how many could be opened.
  int applyCvVisibility(bool show);
  void reportSelection() const;

  OdArray<OdDbObjectId> m_targetIds;
  bool m_fromPickFirst = false;
  bool m_inRefEdit = false;
  int32_t m_totalCount = 0, m_validCount = 0, m_invalidCount = 0, m_lockedValidCount = 0, m_lockedCount = 0,
          m_appliedCount = 0;
};

class CQvCvShowCmd : public CQvVisibleBase {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CVSHOWCMD"; }
  int execute() override;

protected:
  int selectObjects() override;
};

class CQvCvHideCmd : public CQvVisibleBase {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CVHIDECMD"; }
  int execute() override;

protected:
  int selectObjects() override;
};
