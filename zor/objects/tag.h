// What the tag sources share: their log source and the texts of message
// keys formatted with a tag name.
#ifndef ZOR_OBJECTS_TAG_H
#define ZOR_OBJECTS_TAG_H

#include "zor/tag.h"

extern const wchar_t kTagSource[];

// Raises invalid arguments and writes its log line.
// The text of a message key whose "%s" takes the name, in the calling
// thread's temporary-result ring.
const wchar_t *xTagText(const wchar_t *key, const wchar_t *name);

#endif
