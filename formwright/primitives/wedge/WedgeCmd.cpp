/*
 * Runs WEDGE on a fresh jig and returns its result code.
 */
#include "primitives/wedge/WedgeCmd.h"

#include "primitives/wedge/WedgeJig.h"

RXCOMMAND_DEFINE_DESC(CQvWedgeCmd)

int CQvWedgeCmd::execute() {
  CTvWedgeJig jig;
  return runWedgeJig(jig);
}
