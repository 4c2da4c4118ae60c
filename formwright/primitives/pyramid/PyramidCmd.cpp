/*
 * PYRAMID: each call runs a fresh jig and returns its result.
 */
#include "primitives/pyramid/PyramidCmd.h"

#include "primitives/pyramid/PyramidJig.h"

RXCOMMAND_DEFINE_DESC(CQvPyramidCmd)

int CQvPyramidCmd::execute() {
  CTvPyramidJig jig;
  return jig.run();
}
