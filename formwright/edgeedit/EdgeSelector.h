// The edge pick loop that CHAMFEREDGE and FILLETEDGE share: single picks
// on one solid, keywords typed during a pick, edges added one by one or a
// face's whole boundary at a time, the selection highlighted and a preview
// refreshed after every pick, then an accept step that shows the edited
// solid as a temporary copy.
#pragma once
#include <memory>
#include <string>

#include "core/RunningCommand.h"
#include "edgeedit/EdgePreview.h"
#include "host/Selection.h"
#include "verbhub3d/RxCommand.h"

class OdDb3dSolid;
class RxSelectSet;

class CTvEdgeSelectorBase : public RxCommand, public EdgeSelectorState {
public:
  enum Mode { kEdgeMode = 0, kLoopMode = 1 };
  ~CTvEdgeSelectorBase() override;

  // The prompt loop: RTNORM when the selection ends without a cancel, RTCAN
  // on a cancel, RTERROR without a pick handler.
  int selectEdges();
  // Stores a keyword typed during a pick for the running command's
  // selector; no answer, so that the pick ends with the keyword.
  void storeKeyword(const wchar_t* keyword) { m_keyword = keyword ? keyword : L""; }
  virtual int updatePreview() = 0;
  // The pick handlers: one edge at a time, or a face's whole boundary.
  int pickEdges(RxSelectSet& set);
  int pickLoop(RxSelectSet& set);

protected:
  typedef int (CTvEdgeSelectorBase::*PickHandler)(RxSelectSet& set);

  // What the two commands do differently.
  virtual EdgePreviewBuilder& builder() = 0;
  virtual QvEdSSKwordCallback keywordCallback() const = 0;
  virtual int onKeyword(const std::wstring& keyword, std::wstring& prompt, std::wstring& keywords) = 0;
  // The same solid picked again: RTNORM with the faces narrowed as the
  // command needs, RTNONE to refuse the pick.
  virtual int samePickRule(OdDbFullSubentPathArray& faces) = 0;
  virtual void firstPickFaces(const OdDbFullSubentPathArray& faces) { (void)faces; }
  virtual unsigned wrongObjectMessage() const = 0;
  virtual void printSeveralBodies() const = 0;
  // A loop pick that met one face is taken without asking.
  virtual bool takesSingleFaceLoop() const = 0;
  // A loop pick replaces the selection rather than adding to it.
  virtual bool loopReplacesSelection() const = 0;
  virtual void afterPick(std::wstring& prompt) { (void)prompt; }
  virtual void endOfSelection(int result) { (void)result; }
  virtual std::wstring firstPrompt() const = 0;
  virtual std::wstring firstKeywords() const = 0;

  int validatePick(RxSelectSet& set, OdDbFullSubentPathArray& faces);

  // Shared by the commands' bodies.
  int promptPositiveDistance(unsigned promptId, const wchar_t* promptText, unsigned tooSmallId,
                             const wchar_t* tooSmallText, double& value);
  void setSolidVisible(bool visible);
  void eraseTemporaryCopy();
  // Posts a copy of the solid, open for write in m_temporaryCopy; false on
  // any failure.
  bool postTemporaryCopy();
  void removeSolidHighlight();
  // The accept prompt: shows the edited copy until Enter or a cancel;
  // the keyword reruns the parameter prompt.
  int confirmEdit(int acceptMode, unsigned promptId, const wchar_t* promptText, const wchar_t* keywords,
                  const std::wstring& parameterKeyword);
  virtual int promptParameters() = 0;

  int m_mode = kEdgeMode;
  OdDbFullSubentPathArray m_selectedEdges;
  std::wstring m_keyword;
  PickHandler m_pickHandler = nullptr;
  std::unique_ptr<CTvCharmerEdgePreview> m_preview;
  OdDbEntity* m_temporaryCopy = nullptr;
  OdDbObjectId m_temporaryCopyId;
};

// The command object of CHAMFEREDGE or FILLETEDGE: it runs its selector.
template <class Selector>
class CTvEdgeEditCommand : public RxCommand {
public:
  int commandFlags() const override { return 0; }
  int execute() override { return m_selector.execute(); }
  Selector& selector() { return m_selector; }

private:
  Selector m_selector;
};

// The keyword callback of a Command's pick: the keyword goes to the
// running command's selector. No answer, so that the pick ends and the
// loop acts on the keyword.
template <class Command>
resbuf* storeRunningKeyword(const wchar_t* keyword) {
  RxCommand* running = runningCommand();
  if (!running)
    return odutNewRb(RTERROR);
  if (running->IsKindOf(Command::CmdDesc()))
    static_cast<Command*>(running)->selector().storeKeyword(keyword);
  return nullptr;
}

// A length in the current units, as the prompts show it.
std::wstring formatDistance(double value);
