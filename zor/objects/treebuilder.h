// What the repository model shares about tree builders internally.
#ifndef ZOR_OBJECTS_TREEBUILDER_H
#define ZOR_OBJECTS_TREEBUILDER_H

#include <cstdint>

#include "zor/tree.h"

// gTreeBuilderInsert with the entry's git file mode (0100644, 0100755,
// 0120000), so that executables and links stay what they are.
bool xTreeBuilderInsertAs(gTreeBuilder *builder, const wchar_t *path, const gOid *id, uint32_t mode);

// gTreeBuilderWrite for a builder read from a tree that may name objects a
// partly fetched copy lacks: libgit2 is not asked to find every object.
gTree *xTreeBuilderWriteUnchecked(gTreeBuilder *builder, gRepository *repository);

#endif
