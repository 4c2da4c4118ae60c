#pragma once
#include "sheafcore/Ref.h"

// An empty value of the kind that a filter's pType carries (the monostate
// for a pType without a value).
QvRefFilter::Value emptyFilterValue(int32_t pType);
