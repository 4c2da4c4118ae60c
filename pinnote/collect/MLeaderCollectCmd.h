// MLEADERCOLLECT: gathers coplanar block multileaders into a column, a row
// or wrapped rows at a dragged point; the last one's leader lines are hung
// on the group. The layout and the wrap settings are kept in the user's
// profile.
#pragma once
#include "oda/DbObjectId.h"

class CMLeadercollectPakEntity;

class CMLeaderCollectCmd {
public:
  explicit CMLeaderCollectCmd(CMLeadercollectPakEntity* preview) : m_preview(preview) {}
  virtual ~CMLeaderCollectCmd();
  virtual int execute();
  virtual const wchar_t* className() const { return L"MLeaderCollectCmd"; }
  // True for an object that does not open, is no multileader or carries no
  // block.
  virtual bool isNotBlockMultileader(const OdDbObjectId& id) const;

private:
  int select();
  // The wrap width, or the number per row after the keyword: the input's
  // status.
  int promptWrapOptions();
  void readProfile();
  void writeProfile() const;

  CMLeadercollectPakEntity* m_preview;
  OdDbObjectIdArray m_collected;
  OdString m_keyword = L"Horizontal";
  int m_wrapMode = 0;
  int m_wrapNumber = 1;
  double m_wrapWidth = 0;
};

void runMLeaderCollectCmd();
