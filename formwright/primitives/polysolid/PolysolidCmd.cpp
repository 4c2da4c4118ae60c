/*
 * Runs one polysolid jig, releases its entities and returns the jig's result.
 */
#include "primitives/polysolid/PolysolidCmd.h"

#include "primitives/polysolid/PolysolidJig.h"

RXCOMMAND_DEFINE_DESC(CQvPolysolidCmd)

int CQvPolysolidCmd::execute() {
  CQvPolysolidJig jig;
  int result = jig.run();
  jig.releaseEntities();
  return result;
}
