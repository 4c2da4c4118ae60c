/*
 * Reads the drawing's spreadsheet links, leaving out extraction links, into a local list the modal
 * dialog works on, and updates the tables only after OK with an edited link.
 */
#include "datalink/DataLinkCmd.h"

#include <new>

#include "core/ResText.h"
#include "datalink/DataLinkUpdateCmd.h"
#include "datalink/LinkManagerDlg.h"
#include "host/EdInput.h"
#include "host/UiDialog.h"

RXCOMMAND_DEFINE_DESC(CQvDataLinkCmd)

RxCommand* createDataLinkCmd() {
  // A failed allocation returns null instead of throwing.
  return new (std::nothrow) CQvDataLinkCmd;
}

int CQvDataLinkCmd::execute() {
  CDataLinkInfoList links;
  links.loadFromDrawing(false);
  CQvTableDataLinkManagerDlg manager(qvedGetQvadFrame());
  manager.links = &links;
  manager.commandMode = true;
  manager.caption = tableText(10317, L"Data Link Manager").str();
  if (manager.DoModal() == IDOK && manager.linkEdited)
    TableCmdUtil::updateDataLinks();
  return RTNORM;
}
