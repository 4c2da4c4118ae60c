// Owning holders for the library's handles inside C++ code: a unique_ptr
// that releases its handle with the family's own free function.
#ifndef ZOR_COMMON_HELD_H
#define ZOR_COMMON_HELD_H

#include <memory>

#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/diff.h"
#include "zor/json.h"
#include "zor/object.h"
#include "zor/oid.h"
#include "zor/reference.h"
#include "zor/repository.h"
#include "zor/revision.h"
#include "zor/stream.h"
#include "zor/table.h"
#include "zor/tag.h"
#include "zor/tree.h"

// Ties a handle type to its free function at compile time, so that a std::unique_ptr releases the
// handle when it leaves scope. The free function is a template argument, not a stored pointer, so
// the deleter has no state.
template <typename T, void (*Free)(T *)> struct xFreer {
    void operator()(T *held) const { Free(held); }
};
// std::unique_ptr does not call its deleter for a null pointer, so an empty holder frees nothing.
// Use release() when ownership passes to a function that keeps the handle, or it would be freed
// twice.
template <typename T, void (*Free)(T *)> using xHeld = std::unique_ptr<T, xFreer<T, Free>>;

using xJsonPtr = xHeld<gJson, gJsonFree>;
using xRepositoryPtr = xHeld<gRepository, gRepositoryFree>;
using xOdbPtr = xHeld<gOdb, gOdbFree>;
using xObjectPtr = xHeld<gObject, gObjectFree>;
using xCommitPtr = xHeld<gCommit, gCommitFree>;
using xTreePtr = xHeld<gTree, gTreeFree>;
using xTreeBuilderPtr = xHeld<gTreeBuilder, gTreeBuilderFree>;
using xTagPtr = xHeld<gTag, gTagFree>;
using xStreamPtr = xHeld<gStream, gStreamFree>;
using xReferencePtr = xHeld<gReference, gReferenceFree>;
using xOidListPtr = xHeld<gOidList, gOidListFree>;
using xTablePtr = xHeld<gTable, gTableFree>;
using xSlicePtr = xHeld<gSlice, gSliceFree>;
using xSliceListPtr = xHeld<gSliceList, gSliceListFree>;
using xBranchPtr = xHeld<gBranch, gBranchFree>;
using xDiffListPtr = xHeld<gDiffList, gDiffListFree>;
using xRevListPtr = xHeld<gRevList, gRevListFree>;

#endif
