// Folders of a repository laid out on the server without a working copy:
// a folder exists while it holds the marker file ".gitkeep"; every change
// is one commit by the asking user on the reference given.
#include "network/rest/rms/rms.h"
#include "network/serverroot.h"

#include <string>

#include "zor/i18n.h"
#include "zor/pathspec.h"
#include "zor/tree.h"

namespace {

// Reads and edits the folders as Git trees. A changing handler checks its required arguments, then
// calls a helper that loads the tree of the reference, edits it in a tree builder and ends in
// xCommit. The edits stay in the builder until then, so a helper that gives up earlier leaves the
// reference where it was. xDone turns the helper's yes or no into the reply. Listing needs no
// builder: it matches the markers in the tree and cuts the folder paths out of their names.
const wchar_t kMarker[] = L".gitkeep";
// The listing counts on the star to span slashes, so that one pattern finds both "a/.gitkeep" and
// "a/b/.gitkeep".
const wchar_t kMarkerPattern[] = L"*.gitkeep";
// The marker's text, stored as the library's streams store a string: a
// big-endian byte count, then the bytes.
const char kMarkerText[] = "# Ignore everything in this directory\n*\n# Except this file !.gitkeep";
// Status of the listing when the tree cannot be loaded or matched. It differs from gAuthOk, so
// xRmsReply sends it with HTTP 500.
const int32_t kNoTree = 107;

using xPathSpecPtr = xHeld<gPathSpec, gPathSpecFree>;
using xPathListPtr = xHeld<gPathList, gPathListFree>;
using xTreeBuilderPtr = xHeld<gTreeBuilder, gTreeBuilderFree>;
using xTreeEntryPtr = xHeld<gTreeEntry, gTreeEntryFree>;

// The folder path with "/" separators, without separators around it.
std::wstring xSlashed(const wchar_t *path)
{
    std::wstring text = path;
    for (wchar_t &c : text)
        if (c == L'\\')
            c = L'/';
    // With the input "\a\b/" the loop above gives "/a/b/"; first is 1 and last is 3, so the result
    // is the three characters "a/b". A path of nothing but separators finds no first character and
    // gives an empty string.
    size_t first = text.find_first_not_of(L'/');
    size_t last = text.find_last_not_of(L'/');
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

// The paths of the tree that the pattern matches, or NULL.
xPathListPtr xMatch(gTree *tree, const std::wstring &pattern)
{
    // The result owns the list, while the pathspec is released on return. Callers keep two cases
    // apart: NULL is a failed match, a list of length 0 means nothing matched.
    xPathSpecPtr spec(gPathSpecNew(pattern.c_str(), 0));
    return xPathListPtr(spec ? gTreeMatch(tree, spec.get()) : nullptr);
}

// The tree of the reference, or NULL (an unborn HEAD has none).
xTreePtr xTreeOf(const xRmsQuery &query, const wchar_t *ref)
{
    // HEAD alone decides this, whatever reference was asked for. NULL therefore has two meanings,
    // an unborn HEAD or a failed lookup, and a caller that cares must ask about HEAD itself, as
    // xCreate does.
    if (gRepositoryHeadUnborn(query.repository))
        return nullptr;
    return xTreePtr(gTreeByref(query.repository, ref));
}

// Writes the builder's tree and commits it on the reference as the asking
// user, with the message of the key in the current language.
bool xCommit(const xRmsQuery &query, gTreeBuilder *builder, const wchar_t *ref, const wchar_t *messageKey)
{
    // Leftover locks go first, because the commit below has to move the reference and a stale lock
    // could block that.
    xRepositoryDropStaleLocks(gRepositoryPath(query.repository));
    xTreePtr tree(gTreeBuilderWrite(builder, query.repository));
    std::wstring reference;
    const wchar_t *author = gHttpRequestUser(query.request);
    // The commit is given the full reference name filled in here, not the name the client sent.
    // The handlers that get this far are registered as xRmsChanging, so xRefuseAsker has already
    // insisted on a login; the test keeps a NULL author away from gCommitCreate all the same.
    if (!tree || !author || !xRestFullRefname(query.repository, ref, reference))
        return false;
    xCommitPtr commit(gCommitCreate(query.repository, reference.c_str(), author,
                                    gI18nTextLookup(gI18nCurrentLang(), messageKey), tree.get()));
    return commit != nullptr;
}

// Success carries no result. A false becomes the 400 reply whatever its cause, be it a folder that
// exists, a missing tree or a failed commit.
gHttpResponse *xDone(const xRmsQuery &query, bool done)
{
    return done ? xRmsReply(query.request, gAuthOk) : xRmsBadRequest(query.request);
}

bool xCreate(const xRmsQuery &query, const wchar_t *path, const wchar_t *ref)
{
    // Asked separately to tell the two NULLs of xTreeOf apart: on an unborn HEAD the folder goes
    // into the first commit, while on a born one a missing tree is a failure.
    bool unborn = gRepositoryHeadUnborn(query.repository);
    xTreePtr base = xTreeOf(query, ref);
    if (!unborn && !base)
        return false;
    std::wstring marker = xSlashed(path) + L"/" + kMarker;
    xPathListPtr present = base ? xMatch(base.get(), marker) : nullptr;
    // An existing marker means that the folder exists, and creating it again is refused. A failed
    // match is refused too, since it cannot show that the folder is new.
    if (base && (!present || gPathListLength(present.get()) > 0))
        return false;
    // On an unborn HEAD the base is NULL and the builder starts without entries.
    xTreeBuilderPtr builder(gTreeBuilderNew(query.repository, base.get()));
    std::string bytes(4, '\0');
    // The text has 68 bytes without its terminator, so the loop writes 0, 0, 0, 68, the highest
    // byte first, and the blob comes to 72 bytes.
    uint32_t length = sizeof kMarkerText - 1;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(length >> (24 - 8 * i));
    bytes += kMarkerText;
    // The size is passed along because the leading zero bytes would end a C string at once.
    xObjectPtr blob(builder ? gBlobCreate(query.repository, bytes.data(), bytes.size()) : nullptr);
    return blob && gTreeBuilderInsert(builder.get(), marker.c_str(), gBlobId(blob.get())) &&
           xCommit(query, builder.get(), ref, L"admin.sLogCreateDirectory");
}

bool xDelete(const xRmsQuery &query, const wchar_t *path, const wchar_t *ref)
{
    xTreePtr base = xTreeOf(query, ref);
    // A NULL base must not reach gTreeBuilderNew here: xCreate uses just that to start from
    // nothing, and a deletion would then work on an empty tree.
    xTreeBuilderPtr builder(base ? gTreeBuilderNew(query.repository, base.get()) : nullptr);
    return builder && gTreeBuilderRmdir(builder.get(), xSlashed(path).c_str()) &&
           xCommit(query, builder.get(), ref, L"admin.sLogDeleteDirectory");
}

bool xRename(const xRmsQuery &query, const wchar_t *path, const wchar_t *ref, const wchar_t *newName)
{
    xTreePtr base = xTreeOf(query, ref);
    xTreeBuilderPtr builder(base ? gTreeBuilderNew(query.repository, base.get()) : nullptr);
    if (!builder)
        return false;
    std::wstring folder = xSlashed(path);
    size_t slash = folder.rfind(L'/');
    // The new name replaces the last part of the path: "a/b" with "c" keeps "a/" and gives "a/c",
    // while a top-level "b" becomes plain "c".
    std::wstring renamed = slash == std::wstring::npos ? newName : folder.substr(0, slash + 1) + newName;
    xPathListPtr entries = xMatch(base.get(), folder + L"/*");
    if (!entries)
        return false;
    // The loop reads from the base tree and writes to the builder, so moving entries does not
    // disturb the list being walked.
    for (size_t i = 0; i < gPathListLength(entries.get()); ++i) {
        std::wstring entry = gPathListEntry(entries.get(), i);
        xTreeEntryPtr held(gTreeEntryBypath(base.get(), entry.c_str()));
        // An entry has to be longer than the folder and its slash, or there would be no remainder
        // to carry over; for "a/b" that means more than four characters.
        if (!held || entry.size() <= folder.size() + 1)
            continue;
        // A name git refuses (".." or ".git") moves nothing, so nothing is committed.
        std::wstring target = renamed + L"/" + entry.substr(folder.size() + 1);
        // The entry keeps its object id under the new path, "a/b/x/y" becoming "a/c/x/y", so no
        // content is rewritten. Returning here drops the builder along with the moves already made
        // in it.
        if (!gTreeBuilderInsert(builder.get(), target.c_str(), gTreeEntryId(held.get())))
            return false;
        gTreeBuilderRemove(builder.get(), entry.c_str());
    }
    return xCommit(query, builder.get(), ref, L"admin.sLogRenameDirectory");
}

} // namespace

gHttpResponse *xDirectoriesList(xRmsQuery &q)
{
    const wchar_t *ref;
    if (!xRmsRequired(q, {{&ref, L"ref"}}))
        return xRmsBadRequest(q.request);
    // A repository without commits has no folders yet, which is a success without a result rather
    // than kNoTree.
    if (gRepositoryHeadUnborn(q.repository))
        return xRmsReply(q.request, gAuthOk);
    xTreePtr tree = xTreeOf(q, ref);
    xPathListPtr markers = tree ? xMatch(tree.get(), kMarkerPattern) : nullptr;
    if (!markers)
        return xRmsReply(q.request, kNoTree);
    // Stays NULL until the first marker turns up, so a tree without markers is answered without a
    // result instead of with an empty array.
    xJsonPtr folders;
    for (size_t i = 0; i < gPathListLength(markers.get()); ++i) {
        std::wstring marker = gPathListEntry(markers.get(), i);
        size_t slash = marker.rfind(L'/');
        if (!folders)
            folders.reset(gJsonNewArray(nullptr));
        // For "a/b/.gitkeep" the last slash is at 3 and the folder is "a/b". The temporary string
        // from substr lives until the end of the full expression, long enough for gJsonNewString
        // to read it.
        xRestPush(folders.get(),
                  xJsonPtr(gJsonNewString(slash == std::wstring::npos ? L"" : marker.substr(0, slash).c_str())));
    }
    return xRmsReply(q.request, gAuthOk, std::move(folders));
}

gHttpResponse *xDirectoriesCreate(xRmsQuery &q)
{
    const wchar_t *path, *ref;
    if (!xRmsRequired(q, {{&path, L"path"}, {&ref, L"ref"}}))
        return xRmsBadRequest(q.request);
    return xDone(q, xCreate(q, path, ref));
}

gHttpResponse *xDirectoriesDelete(xRmsQuery &q)
{
    const wchar_t *path, *ref;
    if (!xRmsRequired(q, {{&path, L"path"}, {&ref, L"ref"}}))
        return xRmsBadRequest(q.request);
    return xDone(q, xDelete(q, path, ref));
}

gHttpResponse *xDirectoriesRename(xRmsQuery &q)
{
    const wchar_t *ref, *path, *newname;
    if (!xRmsRequired(q, {{&ref, L"ref"}, {&path, L"path"}, {&newname, L"newname"}}))
        return xRmsBadRequest(q.request);
    return xDone(q, xRename(q, path, ref, newname));
}
