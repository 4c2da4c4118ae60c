// The tree builder: a tree composed as entries of an in-memory index and
// written in one step.
#include <git2.h>

#include "common/failure.h"
#include "objects/index.h"
#include "objects/narrow.h"
#include "objects/treebuilder.h"
#include "objects/repository.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/tree.h"

// Composes a git tree in an in-memory index, so that paths at any depth can be added, looked up
// and removed without writing a tree object for each change. A builder starts from the entries of
// an existing tree or from none, takes its edits, and only the write turns the index into a tree.
// The builder owns the index and frees it, while the repository must outlive the builder. Paths
// come in wide and are turned into UTF-8 for libgit2.
struct gTreeBuilder {
    gIndex *index;
    gRepository *repository; // borrowed
};

namespace {

const wchar_t kSource[] = L"objects/tree";

} // namespace

gTreeBuilder *gTreeBuilderNew(gRepository *repository, gTree *tree)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    auto *builder = static_cast<gTreeBuilder *>(gCalloc(1, sizeof(gTreeBuilder)));
    if (!builder) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    builder->index = tree ? gIndexBytree(tree) : gIndexNew(repository);
    builder->repository = repository;
    if (!builder->index) {
        gFree(builder);
        return nullptr;
    }
    // An index read from a tree without a working folder has no owner.
    builder->index->repository = repository;
    return builder;
}

void gTreeBuilderFree(gTreeBuilder *builder)
{
    if (!builder)
        return;
    gIndexFree(builder->index);
    gFree(builder);
}

bool gTreeBuilderExists(gTreeBuilder *builder, const wchar_t *path)
{
    if (!builder || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const char *narrow = X_NARROW(path, kSource);
    // Stage 0 is the merged entry, so a path that the index holds only as conflict stages does not
    // count as present.
    return narrow && git_index_get_bypath(builder->index->git, narrow, 0) != nullptr;
}

bool gTreeBuilderInsert(gTreeBuilder *builder, const wchar_t *path, const gOid *id)
{
    return xTreeBuilderInsertAs(builder, path, id, GIT_FILEMODE_BLOB);
}

bool xTreeBuilderInsertAs(gTreeBuilder *builder, const wchar_t *path, const gOid *id, uint32_t mode)
{
    if (!builder || !path || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_index_entry entry;
    // The zeroed fields leave the stage at 0 and the size and times empty; a tree needs no more
    // than mode, id and path.
    gBzero(&entry, sizeof(entry));
    entry.mode = mode;
    gOidCopy(reinterpret_cast<gOid *>(&entry.id), id);
    entry.path = gStrtoutf8(path);
    // libgit2 copies the entry with its path and replaces one already at that path and stage, so
    // the local entry need not last beyond the call.
    int rc = git_index_add(builder->index->git, &entry);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

bool gTreeBuilderRemove(gTreeBuilder *builder, const wchar_t *path)
{
    if (!builder || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const char *narrow = X_NARROW(path, kSource);
    if (!narrow)
        return false;
    int rc = git_index_remove(builder->index->git, narrow, 0);
    // A path that is not in the index counts as removed, so a repeated removal succeeds.
    if (rc < 0 && rc != GIT_ENOTFOUND) {
        gRaiseGitErr(rc, nullptr);
        return false;
    }
    return true;
}

bool gTreeBuilderRmdir(gTreeBuilder *builder, const wchar_t *path)
{
    if (!builder || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gIndexRemoveDirectory(builder->index, path);
}

size_t gTreeBuilderEntryCount(gTreeBuilder *builder)
{
    if (!builder) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gIndexEntryCount(builder->index);
}

gTree *gTreeBuilderWrite(gTreeBuilder *builder, gRepository *repository)
{
    if (!builder || !repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gIndexWriteTree(builder->index);
}

gTree *xTreeBuilderWriteUnchecked(gTreeBuilder *builder, gRepository *repository)
{
    gTree *tree = nullptr;
    // The lambda reports 0 even when the write fails; a null tree is what tells the caller.
    xCreateUnchecked([&] {
        tree = gTreeBuilderWrite(builder, repository);
        return 0;
    });
    return tree;
}

// Drops the entries that the rights do not let the user read, among those the spec matches. A
// failed removal ends the loop, and entries removed before it stay out of the builder.
bool gTreeBuilderFilter(gTreeBuilder *builder, gAuthdb *rights, gPathSpec *spec)
{
    if (!builder) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!rights || gAuthdbIsEmpty(rights))
        return true;
    // The matches are a list of their own, so the loop does not walk the index while removals
    // shift its entries.
    gPathList *paths = gIndexMatch(builder->index, spec);
    if (!paths)
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < gPathListLength(paths); ++i) {
        const wchar_t *path = gPathListEntry(paths, i);
        if (!gAuthdbEntryReadable(rights, path))
            ok = gTreeBuilderRemove(builder, path);
    }
    gPathListFree(paths);
    return ok;
}
