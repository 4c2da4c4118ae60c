/*
 * Runs one helix jig and hands its result back as the command's.
 */
#include "primitives/helix/HelixCmd.h"

#include "primitives/helix/HelixJig.h"

RXCOMMAND_DEFINE_DESC(CQvHelixCmd)

int CQvHelixCmd::execute() {
  CQvHelixJig jig;
  return jig.run();
}
