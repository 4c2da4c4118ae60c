// -INTERFERE: checks one set of solids and surfaces within itself, or two
// sets against each other, adds the interference objects, shows the
// results on the command line and keeps or erases the objects. The base of
// INTERFERE, which shows the results in its dialog instead.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"
#include "sections/InterfereSet.h"
#include "verbhub3d/RxCommand.h"

struct resbuf;

class CQvSubInterfereCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CQvSubInterfereCmd();
  ~CQvSubInterfereCmd() override;

  bool isSSGetFilterObject(const OdDbObjectId& id) override;
  void notifyFilterResult(const OdDbObjectIdArray& selectionSet, const OdDbObjectIdArray& adding,
                          const OdDbObjectIdArray& filteredOut) override;
  const wchar_t* cmdClassName() const override { return L"-INTERFERECMD"; }
  int execute() override;
  virtual int showResults();
  virtual void setPrompts();

  // Whether the object can take part: a solid, a surface, a mesh (when
  // allowed) or a uniformly scaled block reference holding a solid.
  bool isInterfereObject(const OdDbObjectId& id, bool meshesAllowed);
  // The selection's keyword callback: acts on the running interference
  // command.
  static resbuf* interfereKeywordCallback(const wchar_t* keyword);

  CInterfereSet& interfereSet() { return m_set; }

protected:
  int selectSets();
  int selectSet(const OdString& prompt, const OdString& keywords, OdArray<OdDbObjectId>& ids);
  resbuf* nestedSelect();
  // Opens the settings dialog (INTERFERE only).
  virtual void openSettings() {}
  int test();

  bool m_keepObjects = false;
  bool m_zoomPairs = false;
  OdString m_keyword;
  bool m_keywordGiven = false;
  OdString m_prompts[2];
  OdString m_keywordLists[2];
  CInterfereSet m_set;
  OdArray<OdDbObjectId> m_sets[2];
  OdArray<OdDbObjectId> m_nestedCopies;
  OdDbObjectId m_viewportStyle, m_objectStyle;
  bool m_settingsChanged = false;
  bool m_highlightPairs = true;
  bool m_zoomToPairs = true;

private:
  bool copyNested(const OdDbObjectId& id, const OdGeMatrix3d& placement, OdArray<OdDbObjectId>& picked);
};

// The registry key under the current profile that keeps the check's
// highlight and zoom choices.
extern const wchar_t kInterfereRegistryKey[];
