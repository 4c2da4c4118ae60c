// What the tag sources share: their log source.
#ifndef ZOR_OBJECTS_TAG_H
#define ZOR_OBJECTS_TAG_H

#include "zor/tag.h"

extern const wchar_t kTagSource[];

#endif
