// Seeding a new repository from a template: its folder skeleton (the
// ".gitkeep" files) and its rights file.
#include <cstring>
#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Fills a repository from a template in two steps: a commit with the template's matching files,
// then a plain copy of the rights file. gRepositoryInitFrom takes the tree of the template's HEAD,
// and writeSkeleton walks it with collect, which copies blobs between the object databases and
// stages them in an index held in memory. That index becomes a tree, which commitOnHead commits in
// the new repository.
const wchar_t kSource[] = L"objects/repository";
// The author the repository server's administrator account gives commits.
const char kTemplateAuthor[] = "rerir";
// The star also matches slashes, so "docs/a/.gitkeep" is found at its depth.
const char kSkeletonPattern[] = "*.gitkeep";
const wchar_t kRightsFile[] = L"AUTHZ";

// What writeSkeleton hands to collect through the walk's untyped payload. writeSkeleton owns all
// four and frees them.
struct Skeleton {
    git_pathspec *pattern;
    git_odb *from;
    git_odb *to;
    git_index *index;
};

// Copies each matching blob into the new repository and stages it; entries
// or objects that cannot be read are passed over.
int collect(const char *root, const git_tree_entry *entry, void *payload)
{
    Skeleton *skeleton = static_cast<Skeleton *>(payload);
    // Returning 0 for a folder lets the walk go on into it; a positive value would skip its
    // content.
    if (git_tree_entry_type(entry) != GIT_OBJECT_BLOB)
        return 0;
    // root is the containing folder with its trailing slash, empty at the top: "docs/" and
    // ".gitkeep" give "docs/.gitkeep".
    std::string path = std::string(root) + git_tree_entry_name(entry);
    if (!git_pathspec_matches_path(skeleton->pattern, 0, path.c_str()))
        return 0;
    git_odb_object *object = nullptr;
    if (git_odb_read(&object, skeleton->from, git_tree_entry_id(entry)) < 0)
        return 0;
    git_index_entry staged;
    // Times, size and flags stay zero, as no file on disk stands behind the entry.
    std::memset(&staged, 0, sizeof staged);
    int rc = git_odb_write(&staged.id, skeleton->to, git_odb_object_data(object), git_odb_object_size(object),
                           git_odb_object_type(object));
    git_odb_object_free(object);
    if (rc == 0) {
        staged.mode = git_tree_entry_filemode(entry);
        // git_index_add copies the entry and its path, so pointing into a local string is enough.
        staged.path = path.c_str();
        git_index_add(skeleton->index, &staged);
    }
    return 0;
}

// The tree of HEAD's commit, or NULL.
git_tree *headTree(git_repository *git)
{
    git_reference *head = nullptr;
    git_object *commit = nullptr;
    git_tree *tree = nullptr;
    // A failed step leaves the later pointers null, which the free functions accept. The tree
    // stays valid after its commit is freed.
    if (git_repository_head(&head, git) == 0 && git_reference_peel(&commit, head, GIT_OBJECT_COMMIT) == 0)
        git_commit_tree(&tree, (git_commit *)commit);
    git_object_free(commit);
    git_reference_free(head);
    return tree;
}

bool writeSkeleton(git_repository *from, git_repository *to, git_tree *tree, git_oid *out)
{
    char *patterns[] = {const_cast<char *>(kSkeletonPattern)};
    git_strarray list = {patterns, 1};
    // Zeroed so that, when the chain below stops early, the cleanup meets null for the steps that
    // did not run.
    Skeleton skeleton = {};
    // Each step needs those before it. The index has no repository of its own, so the target is
    // named when writing the tree. Without a match the tree is simply empty.
    bool ok = git_pathspec_new(&skeleton.pattern, &list) == 0 && git_repository_odb(&skeleton.from, from) == 0 &&
              git_repository_odb(&skeleton.to, to) == 0 && git_index_new(&skeleton.index) == 0 &&
              git_tree_walk(tree, GIT_TREEWALK_PRE, collect, &skeleton) == 0 &&
              git_index_write_tree_to(out, skeleton.index, to) == 0;
    git_index_free(skeleton.index);
    git_odb_free(skeleton.to);
    git_odb_free(skeleton.from);
    git_pathspec_free(skeleton.pattern);
    return ok;
}

// Commits the tree on HEAD, after HEAD's current commit when there is one.
void commitOnHead(git_repository *git, const git_oid *treeId)
{
    git_tree *tree = nullptr;
    git_signature *author = nullptr;
    git_reference *head = nullptr;
    git_object *parent = nullptr;
    char *message = gStrduptoutf8(gI18nTextLookup(gI18nCurrentLang(), L"admin.sLogCreateFromTemplate"));
    if (message && git_tree_lookup(&tree, git, treeId) == 0 &&
        git_signature_now(&author, kTemplateAuthor, kTemplateAuthor) == 0) {
        // A branch without a commit fails here and leaves parent null, so the new commit gets no
        // parent.
        if (git_repository_head(&head, git) == 0)
            git_reference_peel(&parent, head, GIT_OBJECT_COMMIT);
        const git_commit *parents[] = {(const git_commit *)parent};
        git_oid commit;
        // Naming "HEAD" moves the current branch to the new commit. libgit2 then demands that the
        // first parent be the branch's present tip, which is why it was looked up.
        git_commit_create(&commit, git, "HEAD", author, author, nullptr, message, tree, parent ? 1 : 0, parents);
    }
    git_object_free(parent);
    git_reference_free(head);
    git_signature_free(author);
    git_tree_free(tree);
    gFree(message);
}

} // namespace

// True only when the rights file was copied too, so false can also come after the skeleton was
// committed.
bool gRepositoryInitFrom(gRepository *repository, gRepository *templateRepository)
{
    if (!repository || !templateRepository)
        return false;
    git_repository *from = xRepositoryGit(templateRepository);
    git_repository *to = xRepositoryGit(repository);
    git_tree *tree = headTree(from);
    if (!tree)
        return false;
    git_oid skeleton;
    bool written = writeSkeleton(from, to, tree, &skeleton);
    git_tree_free(tree);
    if (!written) {
        gRaiseGitErr(GIT_ERROR, nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    commitOnHead(to, &skeleton);
    wchar_t source[G_PATH_MAX], target[G_PATH_MAX];
    // The rights file lies in the repository's own folder, not in the working copy or the commit.
    const wchar_t *fromPath = gRepositoryPath(templateRepository);
    const wchar_t *toPath = gRepositoryPath(repository);
    return fromPath && toPath && gPathBuild(source, fromPath, kRightsFile, nullptr) &&
           gPathBuild(target, toPath, kRightsFile, nullptr) && gCopy(source, target);
}
