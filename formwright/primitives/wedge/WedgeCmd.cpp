#include "primitives/wedge/WedgeCmd.h"

#include <memory>
#include <new>

#include "host/ResBuf.h"
#include "primitives/wedge/WedgeJig.h"

RXCOMMAND_DEFINE_DESC(CQvWedgeCmd)

int CQvWedgeCmd::execute() {
  std::unique_ptr<CTvWedgeJig> jig(new CTvWedgeJig);
  return jig ? runWedgeJig(*jig) : RTERROR;
}
