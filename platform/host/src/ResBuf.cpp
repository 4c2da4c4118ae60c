/*
 * Builds, fills and frees linked chains of resbuf nodes. The type code alone tells which member of
 * resval is in use, so reading a value and freeing a node both rest on kindOf. Nodes and their
 * texts come from the C heap, and odutRelRb gives both back.
 */
#include "host/ResBuf.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>

namespace {

enum class Kind { kText, kReal, kPoint, kShort, kLong, kNone };

Kind kindOf(int type) {
  if (type == RTSTR || type == RTDXF0 || type == -4 || (type >= 1 && type <= 9))
    return Kind::kText;
  if (type == RTREAL || type == RTANG || (type >= 38 && type <= 59))
    return Kind::kReal;
  if (type == RTPOINT || type == RT3DPOINT || (type >= 10 && type <= 18) || type == 210)
    return Kind::kPoint;
  if (type == RTSHORT || (type >= 60 && type <= 79))
    return Kind::kShort;
  if (type == RTLONG || (type >= 90 && type <= 99))
    return Kind::kLong;
  return Kind::kNone;
}

// odutBuildList stores RTDXF0 as plain 0, which kindOf doesn't class as text, so 0 is tested here
// or its string would leak.
bool ownsText(short type) {
  return type == 0 || kindOf(type) == Kind::kText;
}

// Reads the value of one pair into `rb`; false when the type takes none or
// a text could not be copied.
bool readValue(resbuf* rb, int type, va_list& values) {
  switch (kindOf(type)) {
    case Kind::kText: {
      const wchar_t* text = va_arg(values, const wchar_t*);
      rb->resval.rstring = wcsdup(text ? text : L"");
      return rb->resval.rstring != nullptr;
    }
    case Kind::kReal: rb->resval.rreal = va_arg(values, double); return true;
    case Kind::kPoint: {
      const double* point = va_arg(values, const double*);
      for (int i = 0; i < 3; ++i)
        rb->resval.rpoint[i] = point[i];
      return true;
    }
    // A short passed through an ellipsis arrives as an int and must be read as one.
    case Kind::kShort: rb->resval.rint = static_cast<short>(va_arg(values, int)); return true;
    case Kind::kLong: rb->resval.rlong = va_arg(values, int32_t); return true;
    case Kind::kNone: break;
  }
  return false;
}

}  // namespace

resbuf* odutNewRb(int type) {
  // Zeroed memory ends the chain at this node and leaves a null string, which odutRelRb can free
  // before a value is set.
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
  // Points at the link to fill next, so the first node needs no special case.
  resbuf** tail = &head;
  for (; type != 0; type = va_arg(values, int)) {
    resbuf* rb = odutNewRb(type == RTDXF0 ? 0 : type);
    if (rb) {
      *tail = rb;
      tail = &rb->rbnext;
    }
    // The node is already linked, so releasing the head frees it with the rest.
    if (!rb || !readValue(rb, type, values)) {
      odutRelRb(head);
      head = nullptr;
      break;
    }
  }
  va_end(values);
  return head;
}
