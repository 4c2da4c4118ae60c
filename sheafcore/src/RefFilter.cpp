/*
 * Turns a filter's pType into an empty value whose held type tells the stream code what to read or
 * write.
 */
#include "RefFilter.h"

QvRefFilter::Value emptyFilterValue(int32_t pType) {
  switch (pType) {
    case 1: case 8: case 19: case 20: case 21:
      return int32_t(0);
    case 7: case 9: case 22:
      return 0.0;
    case 23:
      return false;
    case 2: case 3: case 4: case 13: case 14: case 15: case 16: case 17: case 18: case 24:
      return OdString();
    default:
      return std::monostate();
  }
}
