#include "content/MLeaderContentEditCmd.h"

#include <memory>

#include "content/MLeaderContentDlg.h"
#include "core/CommandTable.h"
#include "core/CoplanarGroups.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/InPlaceTextEditor.h"
#include "host/Selection.h"
#include "oda/DbMLeader.h"
#include "oda/DbMText.h"

namespace {

// Selection sets are freed however the command ends.
class SelectionSet {
public:
  ~SelectionSet() {
    if (m_made)
      qvedSSFree(m_name);
  }
  int getPickFirst(const resbuf* filter) {
    int result = qvedSSGet(L"I", nullptr, nullptr, filter, m_name);
    m_made = result == 5100;
    return result;
  }
  std::vector<OdDbObjectId> ids() const { return selectionSetIds(m_name); }

private:
  ads_name m_name = {0, 0};
  bool m_made = false;
};

// Closes the multileader and opens it for write again, so that what was
// written shows in the drawing meanwhile. A multileader in no drawing (one
// still being made) has nothing to show and could not be found again by
// its id: it stays open.
bool reopenForWrite(OdDbMLeader* leader) {
  OdDbObjectId id = leader->objectId();
  if (id.isNull())
    return true;
  leader->close();
  OdDbMLeader* again = nullptr;
  return oddbOpenObjectAs(again, id, OdDb::kForWrite) == eOk;
}

// The multileader could not be opened again after its text was hidden:
// one more open gives it its text back.
void putTextBack(const OdDbObjectId& id, const OdDbMText& original) {
  OdDbMLeader* again = nullptr;
  if (oddbOpenObjectAs(again, id, OdDb::kForWrite) != eOk)
    return;
  again->setMText(&original);
  again->close();
}

bool editMText(OdDbMLeader* leader) {
  std::unique_ptr<OdDbMText> text(leader->mtext());
  if (!text)
    return true;
  // The text leaves the drawing while it is being edited in place.
  text->setVisibility(OdDb::kInvisible);
  leader->setMText(text.get());
  if (!reopenForWrite(leader)) {
    text->setVisibility(OdDb::kVisible);
    putTextBack(leader->objectId(), *text);
    return false;
  }
  text->setVisibility(OdDb::kVisible);
  qvedEditMTextInteractive(text.get(), true, false);
  leader->setMText(text.get());
  return true;
}

}  // namespace

bool editMLeaderContent(OdDbMLeader* leader) {
  if (!leader)
    return false;
  switch (leader->contentType()) {
    case OdDbMLeaderStyle::kBlockContent:
      if (blockHasVariableAttributes(leader->blockContentId())) {
        CMLeaderContentDlg dialog(leader);
        dialog.DoModal();
      } else {
        qvutPrintf(L"%ls", pinnoteText(733, L" 块不具有可编辑属性").c_str());
      }
      return true;
    case OdDbMLeaderStyle::kMTextContent:
      return editMText(leader);
    default:
      return true;
  }
}

int CMLeaderContentEditCmd::execute() {
  std::unique_ptr<resbuf, void (*)(resbuf*)> filter(odutBuildList(RTDXF0, L"MULTILEADER", 0), odutRelRb);
  SelectionSet selection;
  int result = selection.getPickFirst(filter.get());
  qvedSSSetFirst(nullptr, nullptr);
  if (result != 5100)
    return result;
  const std::vector<OdDbObjectId> ids = selection.ids();
  if (ids.empty())
    return -5001;
  for (const OdDbObjectId& id : ids) {
    if (isEntityOnLockedLayer(id))
      return -5001;
    OdDbMLeader* leader = nullptr;
    if (oddbOpenObjectAs(leader, id, OdDb::kForWrite) != eOk)
      continue;
    if (!editMLeaderContent(leader))
      return -5001;
    leader->close();
    return 5100;
  }
  return 5100;
}

void runMLeaderContentEditCmd() {
  CPinnoteResources resources;
  CMLeaderContentEditCmd command;
  command.execute();
}
