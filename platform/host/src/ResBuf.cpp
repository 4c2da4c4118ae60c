#include "host/ResBuf.h"

#include <cstdlib>

resbuf* odutNewRb(int type) {
  auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  if (rb)
    rb->restype = static_cast<short>(type);
  return rb;
}

void odutRelRb(resbuf* chain) {
  while (chain) {
    resbuf* next = chain->rbnext;
    const short type = chain->restype;
    if (type == RTSTR || type == RTDXF0 || (type >= 1 && type <= 9))
      std::free(chain->resval.rstring);
    std::free(chain);
    chain = next;
  }
}
