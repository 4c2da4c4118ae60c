#include "host/ResBuf.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>

namespace {

// Group codes 0 to 9 carry texts (a data list's type, handle, layer...).
bool ownsText(short type) {
  return type == RTSTR || type == -4 || (type >= 0 && type <= 9);
}

}  // namespace

resbuf* odutNewRb(int type) {
  auto* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
  if (rb)
    rb->restype = static_cast<short>(type);
  return rb;
}

void odutRelRb(resbuf* chain) {
  while (chain) {
    resbuf* next = chain->rbnext;
    if (ownsText(chain->restype))
      std::free(chain->resval.rstring);
    std::free(chain);
    chain = next;
  }
}

resbuf* odutBuildList(int type, ...) {
  va_list values;
  va_start(values, type);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (; type != 0; type = va_arg(values, int)) {
    resbuf* rb = odutNewRb(type == RTDXF0 ? 0 : type);
    if (!rb) {
      odutRelRb(head);
      head = nullptr;
      break;
    }
    *tail = rb;
    tail = &rb->rbnext;
    if (type == RTSTR || type == RTDXF0 || type == -4) {
      const wchar_t* text = va_arg(values, const wchar_t*);
      rb->resval.rstring = wcsdup(text ? text : L"");
      if (!rb->resval.rstring) {
        odutRelRb(head);
        head = nullptr;
        break;
      }
    } else if (type == RTSHORT) {
      rb->resval.rint = static_cast<short>(va_arg(values, int));
    } else if (type == RTLONG) {
      rb->resval.rlong = va_arg(values, int32_t);
    } else if (type == RTREAL) {
      rb->resval.rreal = va_arg(values, double);
    } else {
      odutRelRb(head);
      head = nullptr;
      break;
    }
  }
  va_end(values);
  return head;
}
