// The host's ordering of user-visible names.
#pragma once
#include "host/Export.h"

// 1 when a sorts before b, 2 when they are equal, 3 when a sorts after b:
// letters compared ignoring case first, then lower case before upper.
QVHOST_API int qvutCompareString(const wchar_t* a, const wchar_t* b);
