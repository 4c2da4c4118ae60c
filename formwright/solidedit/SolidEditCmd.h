// SOLIDEDIT: edits a 3D solid in place through three sub-editors (faces,
// edges, the whole body). One run is one undo group; every edit step sets
// an undo mark, so Undo steps back one edit at a time without leaving the
// command.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbSubentId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDb3dSolid;

// What the three sub-editors share: their undo marks, their option question
// and the keyword typed during an edge pick.
class CTvSolidEditBase : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CTvSolidEditBase();
  const wchar_t* cmdClassName() const override { return L"SOLIDEDITCMD"; }
  int execute() override { return RTNORM; }
  void notifyWhenAddFailed(int ssgetFlags, int ssgetMode, QvEdSelectionSetService& service,
                           const OdDbObjectIdArray& selectionSet, resbuf* points) override;
  // Steps back to before the newest undo mark of this sub-editor; with none
  // left (before or after, when announce is set) says the command is
  // undone completely.
  virtual void undoStep(bool announce);

  void setUndoMark() override;
  // Asks for one of a sub-editor's options and carries out Undo itself.
  // RTNORM with the option's keyword, RTNONE for eXit or no answer, RTCAN,
  // or RTREJ when the question is to be asked again.
  int askOption(const wchar_t* keywords, const wchar_t* prompt, OdString& keyword);
  // The new colour: a colour prompt when a program runs the command, else
  // the host's colour dialog. RTNORM, RTCAN or RTERROR.
  int askColor(OdCmColor& color);

  void setKeywordText(const wchar_t* keyword) { m_keywordText = keyword ? keyword : L""; }
  const std::wstring& keywordText() const { return m_keywordText; }
  void clearKeywordText() { m_keywordText.clear(); }
  int addFailed() const { return m_addFailed; }
  void resetAddFailed() { m_addFailed = 0; }

private:
  std::wstring m_keywordText;
  int m_addFailed = 0;
  bool m_calledByProgram;
  int m_undoMarks = 0;
};

class CTvSolidEditCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ~CTvSolidEditCmd() override;
  const wchar_t* cmdClassName() const override { return L"SOLIDEDITCMD"; }
  int commandFlags() const override { return 0; }
  int execute() override;
  int runOptions();
  int startSubEditor(const OdString& keyword);
  CTvSolidEditBase* subEditor() const { return m_subEditor.get(); }

private:
  std::unique_ptr<CTvSolidEditBase> m_subEditor;
};

// Routines the sub-editors share.
// The displacement in world coordinates from a base point and a second
// point, or a single point (Enter at the second) taken as the displacement.
int getDisplacement(OdGeVector3d& displacement);
// The solid opened for write, or null (a non-solid is closed again).
OdDb3dSolid* openSolidForWrite(const OdDbObjectId& id);
// The SOLIDCHECK report after a change of a solid's faces or body.
int reportSolidCheck();
// Removes the highlight of the whole solid, its faces' and edges' included.
void unhighlightSolid(const OdDbObjectId& id);
// Highlight or unhighlight the faces of the open solid: RTNORM, RTERROR
// for no solid.
int highlightFaces(const OdDb3dSolid* solid, const OdArray<OdDbSubentId*>& faces);
int unhighlightFaces(const OdDb3dSolid* solid, const OdArray<OdDbSubentId*>& faces);
// Copies of the faces or edges moved by a displacement the user gives,
// appended to the current space after one undo mark: RTNORM; the input's
// result; RTERROR when a copy fails, with the step undone.
int copySubents(CTvSolidEditBase& editor, const OdDbObjectId& solidId, const std::vector<OdDbSubentId>& subents);
// Frees the separately allocated sub-entity ids of the list.
void deleteSubentIds(OdArray<OdDbSubentId*>& ids);
