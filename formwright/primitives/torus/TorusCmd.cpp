/*
 * Runs the torus drag on a jig that lives for one command.
 */
#include "primitives/torus/TorusCmd.h"

#include "primitives/torus/TorusJig.h"

RXCOMMAND_DEFINE_DESC(CQvTorusCmd)

int CQvTorusCmd::execute() {
  CTvToruscmdJig jig;
  runTorusJig(jig);
  return RTNORM;
}
