// The values inside the blocks of a reference stream: big-endian integers
// and doubles, UTF-8 strings with a big-endian byte count, one-byte bools.
// Each returns false on a short read or write.
#pragma once
#include <cstdint>

#include "oda/GeMatrix3d.h"
#include "oda/OdString.h"

struct gStream;

namespace refio {

bool writeInt32(gStream* stream, int32_t value);
bool writeDouble(gStream* stream, double value);
bool writeBool(gStream* stream, bool value);
bool writeString(gStream* stream, const OdString& text);
bool writeMatrix(gStream* stream, const OdGeMatrix3d& matrix);
bool writePoint(gStream* stream, const OdGePoint3d& point);

bool readInt32(gStream* stream, int32_t& value);
bool readDouble(gStream* stream, double& value);
bool readBool(gStream* stream, bool& value);
bool readString(gStream* stream, OdString& text);
bool readMatrix(gStream* stream, OdGeMatrix3d& matrix);
bool readPoint(gStream* stream, OdGePoint3d& point);

// Moves count bytes in pieces of at most 1 MiB; false when fewer arrive.
bool copyBytes(gStream* from, gStream* to, uint64_t count);

}  // namespace refio
