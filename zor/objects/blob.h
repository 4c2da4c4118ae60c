// What the repository model shares about blobs internally.
#ifndef ZOR_OBJECTS_BLOB_H
#define ZOR_OBJECTS_BLOB_H

#include <cstdint>

#include "zor/object.h"

// Writes the blob into the working folder at a relative path as the git
// file mode says: 0100644 a file no one may execute, 0100755 an executable
// file, 0120000 a symbolic link to the blob's text; 0 keeps the mode of the
// file that is there. A symbolic link in the way is replaced.
bool xBlobCheckoutAs(gBlob *blob, const wchar_t *path, uint32_t mode);

#endif
