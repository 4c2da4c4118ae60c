/*
 * Runs an operation on throwaway copies of a template folder, once for each chosen point, and lets
 * a different counted file call or allocation fail each time. The first runs let nothing fail and
 * yield the number of calls, from which the points are spread. Each later run copies the folders,
 * arms the fault switch, runs the operation, disarms, closes the repository and hands what is left
 * to a judge, then to the cleanup if lock files remain, and to git's fsck. States are compared as
 * maps from a part's name to a text, so a finding can name the part that differs.
 */
#include "faults/walk.h"

#include <git2.h>
#include <gtest/gtest.h>
#include <leveldb/c.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include "git_cli.h"
#include "network/http/repositories.h"
#include "objects/repository.h"
#include "system/fault.h"
#include "zor/checkout.h"
#include "zor/json.h"

namespace fs = std::filesystem;

namespace {

// The name a destroyed repository's folder takes while it is removed.
const std::string kSetAside = [] {
    // Narrowed character by character, which is right just for a name of plain ASCII letters and
    // signs.
    std::wstring wide = xRepositorySetAside;
    return std::string(wide.begin(), wide.end());
}();

// A file that cannot be opened gives the same empty string as an empty file. Where that difference
// matters, entryOf asks lstat first.
std::string bytesOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Two digits for each byte, high half first: 0xa7 becomes "a7". The loop variable is unsigned
// because a negative char would index before the start of the digits.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A file, an executable or a symbolic link, as git would record it.
std::string entryOf(const fs::path &path)
{
    struct stat status;
    // lstat looks at the link itself, so a link is described by its target's path and a dangling
    // one is not taken for missing.
    if (lstat(path.c_str(), &status) != 0)
        return "missing";
    if (S_ISLNK(status.st_mode))
        return "link:" + fs::read_symlink(path).string();
    // The owner's execute bit alone decides: mode 0755 gives "exe:" and 0644 gives "file:",
    // whatever the other permission bits say.
    return std::string(status.st_mode & S_IXUSR ? "exe:" : "file:") + bytesOf(path);
}

// Every file and link below a folder, relative paths to entries; folders
// themselves count only through what they hold.
void filesBelow(const fs::path &root, const fs::path &folder, const std::string &prefix,
                std::map<std::string, std::string> &parts, const char *skip = nullptr)
{
    // With the error code a folder that is absent or cannot be opened adds no parts instead of
    // throwing, so callers need not ask first whether it exists.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        fs::path path = it->path();
        // The recursive call does not pass skip on, so the name is left out directly below the
        // first folder and still recorded deeper down.
        if (skip && path.filename() == skip)
            continue;
        // is_directory follows links. Without the second test a link to a folder would be walked
        // as if its files lay here, and a link to a parent could lead round in circles.
        if (it->is_directory() && !it->is_symlink())
            filesBelow(root, path, prefix, parts);
        else
            parts[prefix + fs::relative(path, root).string()] = entryOf(path);
    }
}

// Turns an id into a text by recursion through parents and tag targets, so the text of a branch's
// tip holds its whole history. Texts are remembered by id, which spares walking shared ancestors
// again for each reference or merge.
class Describer {
public:
    explicit Describer(git_repository *git) : git_(git) {}

    // An object by what it holds, not by its id: commits made at another
    // second describe the same.
    std::string object(const git_oid *id)
    {
        // Copied at once, since libgit2 returns a shared buffer that later calls, such as those of
        // the recursion below, write over.
        std::string key = git_oid_tostr_s(id);
        auto known = memo_.find(key);
        if (known != memo_.end())
            return known->second;
        git_object *object = nullptr;
        std::string text;
        if (git_object_lookup(&object, git_, id, GIT_OBJECT_ANY) != 0) {
            // The id goes into the text, so a reference to a lost object differs from the same
            // reference when the object is there.
            text = "missing " + key;
        } else if (git_object_type(object) == GIT_OBJECT_COMMIT) {
            git_commit *commit = (git_commit *)object;
            // A tree's id depends on its content alone and can stand for it, while a commit's own
            // id would bring in its time. A first commit with message "a" reads "commit{tree <id>,
            // a, parents []}".
            text = "commit{tree " + std::string(git_oid_tostr_s(git_commit_tree_id(commit))) + ", " +
                   git_commit_message(commit) + ", parents [";
            for (unsigned i = 0; i < git_commit_parentcount(commit); ++i)
                text += this->object(git_commit_parent_id(commit, i)) + ";";
            text += "]}";
        } else if (git_object_type(object) == GIT_OBJECT_TAG) {
            git_tag *tag = (git_tag *)object;
            text = std::string("tag{") + git_tag_name(tag) + ", " + gStrsafe(git_tag_message(tag)) + ", " +
                   this->object(git_tag_target_id(tag)) + "}";
        } else {
            // Trees and blobs are named by the hash of their content, so their id is already free
            // of times.
            text = key;
        }
        git_object_free(object);
        return memo_[key] = text;
    }

private:
    // A tag may have no message, and building a std::string from a null pointer is undefined.
    static const char *gStrsafe(const char *text) { return text ? text : ""; }

    // Borrowed: the caller opens the repository, must keep it open for each call of object, and
    // frees it.
    git_repository *git_;
    std::map<std::string, std::string> memo_;
};

void gitParts(const std::string &folder, std::map<std::string, std::string> &parts)
{
    git_repository *git = nullptr;
    // When the folder does not open, this single part stands for index and references together, so
    // the state cannot equal that of a readable repository.
    if (git_repository_open(&git, folder.c_str()) != 0) {
        parts["repository"] = "unreadable";
        return;
    }
    Describer describe(git);
    git_index *index = nullptr;
    bool bare = git_repository_is_bare(git);
    // A bare repository has no index and gets no index parts. The 1 forces a read from the disk,
    // so the entries are those that the run left in the file.
    if (!bare && (git_repository_index(&index, git) != 0 || git_index_read(index, 1) != 0)) {
        parts["index"] = "unreadable";
    } else if (!bare) {
        for (size_t i = 0; i < git_index_entrycount(index); ++i) {
            const git_index_entry *entry = git_index_get_byindex(index, i);
            char mode[16];
            snprintf(mode, sizeof mode, "%06o ", entry->mode);
            // The stage belongs to the key because a conflict stores up to three entries under one
            // path, which would otherwise replace each other. A plain file a.txt gives
            // "index/a.txt#0" with "100644 " and its blob's id.
            parts["index/" + std::string(entry->path) + "#" + std::to_string(git_index_entry_stage(entry))] =
                mode + std::string(git_oid_tostr_s(&entry->id));
        }
    }
    git_index_free(index);
    git_reference_iterator *references = nullptr;
    git_reference *reference = nullptr;
    if (git_reference_iterator_new(&references, git) == 0) {
        while (git_reference_next(&reference, references) == 0) {
            std::string name = git_reference_name(reference);
            // References whose last name part starts with a dot are passed over, "refs/heads/.x"
            // for example. A symbolic reference has no target id, so it is recorded by the name it
            // points to.
            if (name.substr(name.rfind('/') + 1)[0] != '.')
                parts["ref/" + name] = git_reference_target(reference)
                                           ? describe.object(git_reference_target(reference))
                                           : std::string("-> ") + git_reference_symbolic_target(reference);
            git_reference_free(reference);
        }
    }
    git_reference_iterator_free(references);
    git_repository_free(git);
}

// A folder that holds a file CURRENT is taken for a LevelDB database. It is compared by its
// records, because LevelDB may rewrite its logs and tables on opening without any change to the
// data.
void tableParts(const fs::path &tables, std::map<std::string, std::string> &parts)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(tables, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() != "CURRENT")
            continue;
        fs::path folder = it->path().parent_path();
        leveldb_options_t *options = leveldb_options_create();
        char *failure = nullptr;
        // LevelDB lets one handle at a time open a database, so a table still held elsewhere is
        // recorded as unreadable. armedRun closes the run's repository before a state is captured.
        leveldb_t *db = leveldb_open(options, folder.c_str(), &failure);
        std::string records;
        if (!db) {
            records = std::string("unreadable: ") + (failure ? failure : "");
        } else {
            leveldb_readoptions_t *read = leveldb_readoptions_create();
            leveldb_iterator_t *cursor = leveldb_create_iterator(db, read);
            // The cursor moves in key order, so the text does not depend on the order in which the
            // records were written.
            for (leveldb_iter_seek_to_first(cursor); leveldb_iter_valid(cursor); leveldb_iter_next(cursor)) {
                size_t keySize, valueSize;
                const char *key = leveldb_iter_key(cursor, &keySize);
                const char *value = leveldb_iter_value(cursor, &valueSize);
                std::string name(key, keySize);
                // The tag counts the table's uses on the server, and a
                // request the HTTP client sent a second time counts twice:
                // that it was raised is what a run decides.
                bool tag = name == std::string(16, '\xff') && valueSize == 8;
                // Hex keeps zero bytes, "=" and line ends inside a record from being mistaken for
                // the text's own separators: key bytes 01 ff with value "a" give "01ff=61".
                records += hex(name) + "=" + (tag ? "tag" : hex(std::string(value, valueSize))) + "\n";
            }
            // LevelDB requires iterators to be destroyed before their database is closed.
            leveldb_iter_destroy(cursor);
            leveldb_readoptions_destroy(read);
            leveldb_close(db);
        }
        leveldb_free(failure);
        leveldb_options_destroy(options);
        parts["table/" + fs::relative(folder, tables).string()] = records;
    }
}

// Trashed items by their record and content; slot names are random.
void trashParts(const fs::path &trash, std::map<std::string, std::string> &parts)
{
    // Sorted, so the random slot names cannot influence the order, and a multiset, so two equal
    // items still count as two.
    std::multiset<std::string> items;
    std::error_code error;
    for (fs::directory_iterator outer(trash, error), end; !error && outer != end; outer.increment(error)) {
        for (fs::directory_iterator slot(outer->path(), error); !error && slot != end; slot.increment(error)) {
            std::string record = bytesOf(slot->path() / "info.$$$");
            gJson *json = gJsonReadTextual(std::wstring(record.begin(), record.end()).c_str());
            std::string item = "record ";
            if (json) {
                std::wstring name = gJsonPathGetString(json, L"name") ? gJsonPathGetString(json, L"name") : L"";
                std::wstring orig = gJsonPathGetString(json, L"orig") ? gJsonPathGetString(json, L"orig") : L"";
                item += std::string(orig.begin(), orig.end()) + "|" + std::string(name.begin(), name.end());
            } else {
                // An empty record file reads as an empty string just as an absent one does, and
                // both count as missing.
                item += record.empty() ? "missing" : "damaged";
            }
            gJsonFree(json);
            std::map<std::string, std::string> content;
            // Paths are taken relative to the slot, which keeps its random name out of the text.
            // The record is skipped because it was described above.
            filesBelow(slot->path(), slot->path(), "", content, "info.$$$");
            // A record whose item is gone is no trashed item: searches pass
            // it over, and the trash's cleanup removes it.
            if (content.empty())
                continue;
            for (const auto &[path, entry] : content)
                item += " " + path + "=" + entry;
            items.insert(item);
        }
    }
    std::string joined;
    for (const std::string &item : items)
        joined += item + "\n";
    // Without items no part is made, so an empty trash folder and none at all compare equal.
    if (!joined.empty())
        parts["trash"] = joined;
}

// Lock files left behind: the library's ".<name>.glck" and libgit2's
// "<name>.lock" (a table's "LOCK.glck" goes with its holder).
void lockParts(const fs::path &git, std::map<std::string, std::string> &parts)
{
    std::string left;
    std::error_code error;
    for (fs::recursive_directory_iterator it(git, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // ".glck" has five characters, so more than six means the leading dot and at least one
        // character of name before it: ".a.glck" with seven is the shortest that counts.
        bool ours = name.size() > 6 && name[0] == '.' && it->path().extension() == ".glck";
        if (ours || it->path().extension() == ".lock")
            left += fs::relative(it->path(), git).string() + "\n";
    }
    // The part exists just when something was found, which is what locksLeft relies on.
    if (!left.empty())
        parts["locks"] = left;
}

// A companion's repositories are replaced behind the back of a server in
// this process: the handles it keeps open of them go first.
void forgetOpen(const std::string &folder)
{
    xRepositoryForget(std::wstring(folder.begin(), folder.end()).c_str());
}

void freshCopy(const std::string &templateFolder)
{
    std::string folder = xRunFolderOf(templateFolder);
    // The order matters: handles are dropped first, then the old folder goes, since the copy below
    // does not overwrite files that are already there. Links are copied as links, so that entryOf
    // describes them as in the template.
    forgetOpen(folder);
    fs::remove_all(folder);
    fs::copy(templateFolder, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// A fresh copy of the template and its companions, the stores put back,
// the template opened; the folders go with the run.
struct Run {
    // The stores are put back before the repository is opened, and all of this happens before
    // armedRun arms the switch, so preparation is neither counted nor made to fail. The repository
    // may end up null, which armedRun treats as a failed operation.
    Run(const std::string &templateFolder, const std::vector<std::string> &companions,
        const std::vector<WalkStore> &stores)
        : folder(xRunFolderOf(templateFolder)), companions(companions)
    {
        freshCopy(templateFolder);
        for (const std::string &companion : companions)
            freshCopy(companion);
        for (const WalkStore &store : stores)
            store.restore();
        std::wstring wide(folder.begin(), folder.end());
        repository = gRepositoryOpen(wide.c_str());
    }
    // The repository is freed before its folder is removed, and the companions' open handles are
    // dropped before theirs. Captures of the run folders must therefore be made while the Run
    // lives.
    ~Run()
    {
        gRepositoryFree(repository);
        fs::remove_all(folder);
        for (const std::string &companion : companions) {
            forgetOpen(xRunFolderOf(companion));
            fs::remove_all(xRunFolderOf(companion));
        }
    }
    // Resetting the pointer keeps the destructor from freeing the same handle again.
    void close()
    {
        gRepositoryFree(repository);
        repository = nullptr;
    }

    std::string folder;
    std::vector<std::string> companions;
    gRepository *repository;
};

// Runs the operation once with the switch armed as asked; whether it
// reported success, and whether the armed call failed.
bool armedRun(Run &run, const Operation &operation, uint64_t n, int error, bool &fired, std::string &thrown)
{
    // The counting covers the operation alone. Disarming comes before the close, so that freeing
    // the repository cannot hit the fault, and the close comes before the callers look at the
    // folder.
    xFaultArm(n, error);
    bool done = false;
    try {
        done = run.repository && operation(run.repository);
    } catch (const std::exception &exception) {
        // The flag stays false here, so an operation that throws counts as one that reported
        // failure. An empty text tells the caller that nothing was thrown.
        thrown = exception.what();
    }
    fired = xFaultFired();
    xFaultDisarm();
    run.close();
    return done;
}

// Opens a handle of its own, since armedRun has closed the run's. The outcome of the cleanup is
// not returned: callers look at the folder afterwards.
void cleanUp(const std::string &folder)
{
    std::wstring wide(folder.begin(), folder.end());
    gRepository *repository = gRepositoryOpen(wide.c_str());
    gCleanupOpts *options = gCleanupOptsNew();
    gCleanupOptsSetOn(options, gCleanupSkipUntracked);
    gRepositoryCleanup(repository, options);
    gCleanupOptsFree(options);
    gRepositoryFree(repository);
}

// For instance "allocation 3 (ENOMEM)" or "file call 4 (ENOSPC)".
std::string pointName(uint64_t n, int error)
{
    return std::string(error == ENOMEM ? "allocation " : "file call ") + std::to_string(n) + " (" +
           (error == ENOMEM ? "ENOMEM" : error == ENOSPC ? "ENOSPC" : "EIO") + ")";
}

// A repository's own folder: ".git" of a working copy, or the bare one.
std::string gitFolderOf(const std::string &folder)
{
    return fs::exists(folder + "/.git") ? folder + "/.git" : folder;
}

// What git's fsck reads of a repository: everything in its folder but the
// logs, the library's own folders and lock files. Runs that leave the same
// content need one fsck.
std::string fsckInput(const std::string &folder)
{
    std::map<std::string, std::string> files;
    std::string git = gitFolderOf(folder);
    // The map sorts the paths, so equal content gives an equal text whatever order the folder is
    // read in.
    filesBelow(git, git, "", files);
    std::string input;
    for (const auto &[path, entry] : files) {
        // rfind with position 0 tests for a prefix. The length test before compare keeps size() -
        // 5 from wrapping round on shorter paths. Files ending in ".lock" stay part of the input.
        bool own = path.rfind("logs/", 0) == 0 || path.rfind("trash/", 0) == 0 || path.rfind("tables/", 0) == 0 ||
                   (path.size() > 5 && path.compare(path.size() - 5, 5, ".glck") == 0);
        if (!own)
            input += path + "\n" + entry + "\n";
    }
    return input;
}

bool locksLeft(const std::string &folder)
{
    std::map<std::string, std::string> parts;
    lockParts(gitFolderOf(folder), parts);
    return !parts.empty();
}

// One failed run: the judge must accept what it left, before and after
// the cleanup, which must leave no lock file; git must find the
// repository whole.
void checkPoint(const std::string &templateFolder, const std::vector<std::string> &companions,
                const std::vector<WalkStore> &stores, const Operation &operation, uint64_t n, int error,
                const Judge &judge, WalkReport &report, FsckOnce &fsck)
{
    Run run(templateFolder, companions, stores);
    bool fired;
    std::string thrown;
    bool done = armedRun(run, operation, n, error, fired, thrown);
    std::string where = pointName(n, error);
    if (!thrown.empty())
        report.findings.push_back(where + ": an exception escaped: " + thrown);
    // With no call failed the run has to count as an undisturbed one: it must report success and
    // be judged as such. Then the point is passed over without a finding.
    if (!fired) {
        // The count of allocations varies a little between runs (libgit2's
        // caches): a run that ended before the point must still be whole.
        if (!done || !judge(run.folder, true).empty())
            report.findings.push_back(where + ": the call was not reached");
        return;
    }
    // The call failed and the operation still reported success, so the judge below is told to
    // expect the completed result.
    if (done)
        ++report.successes;
    std::string verdict = judge(run.folder, done);
    if (!verdict.empty())
        report.findings.push_back(where + ": " + verdict);
    // Without lock files left the cleanup's recovery has nothing to do.
    if (locksLeft(run.folder)) {
        cleanUp(run.folder);
        // Judged with false even if the operation reported success: after the recovery the judge
        // may accept the earlier state as well as the completed one.
        verdict = judge(run.folder, false);
        if (!verdict.empty())
            report.findings.push_back(where + ": after the cleanup " + verdict);
        if (locksLeft(run.folder))
            report.findings.push_back(where + ": lock files are left after the cleanup");
    }
    std::string complaint;
    if (!fsck.clean(run.folder, complaint))
        report.findings.push_back(where + ": git fsck after the cleanup: " + complaint);
}

} // namespace

namespace {

// Up to 200 characters of the text from a little before where it first
// differs from the other.
std::string aroundFirstDifference(const std::string &text, const std::string &other)
{
    size_t at = 0;
    while (at < text.size() && at < other.size() && text[at] == other[at])
        ++at;
    // With the first difference at 100 the excerpt starts at 40 behind "...", and up to 60 it
    // starts at the beginning. If one text is the start of the other, the position is the shorter
    // one's length, which substr still accepts.
    size_t from = at > 60 ? at - 60 : 0;
    return (from ? "..." : "") + text.substr(from, 200);
}

} // namespace

// The first loop reports what is missing there or differs, the second what exists there alone, so
// no key appears twice. Equal states give an empty text.
std::string WorkState::differences(const WorkState &other) const
{
    std::string text;
    for (const auto &[key, value] : parts) {
        auto found = other.parts.find(key);
        if (found == other.parts.end())
            text += "\n  only here: " + key + " = " + value.substr(0, 200);
        else if (found->second != value)
            text += "\n  differs: " + key + " = " + aroundFirstDifference(value, found->second) + " / " +
                    aroundFirstDifference(found->second, value);
    }
    for (const auto &[key, value] : other.parts) {
        if (!parts.count(key))
            text += "\n  missing: " + key + " = " + value.substr(0, 200);
    }
    return text;
}

WorkState xCaptureState(const std::string &folder)
{
    WorkState state;
    fs::path root(folder), git = gitFolderOf(folder);
    // The two paths differ for a working copy. For a bare repository they are equal and its files
    // are not recorded as work.
    if (git != root)
        filesBelow(root, root, "work/", state.parts, ".git");
    gitParts(folder, state.parts);
    state.parts["config"] = bytesOf(git / "config");
    state.parts["HEAD"] = bytesOf(git / "HEAD");
    tableParts(git / "tables", state.parts);
    trashParts(git / "trash", state.parts);
    lockParts(git, state.parts);
    return state;
}

// --no-dangling keeps quiet about objects that nothing refers to, such as an interrupted operation
// may leave behind.
bool xFsckClean(const std::string &folder, std::string &complaint)
{
    return xGitPasses(folder, "fsck --full --strict --no-dangling --no-progress", &complaint);
}

std::string xRecoversWhole(const std::string &folder, FsckOnce &fsck)
{
    if (locksLeft(folder)) {
        cleanUp(folder);
        if (locksLeft(folder))
            return "lock files are left after the cleanup";
    }
    std::string complaint;
    return fsck.clean(folder, complaint) ? std::string() : "git fsck after the cleanup: " + complaint;
}

// Contents that pass are remembered, by hash. One that fails is not, so it is asked about again
// and the complaint is filled in each time. The complaint is left untouched on a remembered pass.
bool FsckOnce::clean(const std::string &folder, std::string &complaint)
{
    size_t input = std::hash<std::string>()(fsckInput(folder));
    if (clean_.count(input))
        return true;
    if (!xFsckClean(folder, complaint))
        return false;
    clean_.insert(input);
    return true;
}

// The copy lies beside its template, "/tmp/a.run" for "/tmp/a". The path must not end in a slash,
// which would put the copy inside the template. A template has one run folder, so two runs of it
// must not overlap.
std::string xRunFolderOf(const std::string &templateFolder)
{
    return templateFolder + ".run";
}

namespace {

// Every how many of the counted calls one fails, so that at most cap fail.
uint64_t strideFor(uint64_t count, uint64_t cap)
{
    // The division rounds up: 1000 calls with a cap of 300 give 1299 / 300 = 4, and the points 1,
    // 5, ... 997 are 250. Rounding down would give 3 and 334 points. The cap must be at least 1
    // when there are calls; the largest cap takes the other branch, so the sum does not overflow
    // for it.
    return count > cap ? (count + cap - 1) / cap : 1;
}

} // namespace

WalkReport xWalkJudged(const std::string &templateFolder, const Operation &operation, uint64_t allocationCap,
                       const Judge &judge, const std::vector<std::string> &companions, uint64_t fileCap,
                       const std::vector<WalkStore> &stores)
{
    WalkReport report;
    uint64_t counts[2] = {0, 0};
    // The error chooses what is counted, file calls for EIO and allocations for ENOMEM, and its
    // place here is the index into counts.
    const int kinds[2] = {EIO, ENOMEM};
    for (int kind = 0; kind < 2; ++kind) {
        Run run(templateFolder, companions, stores);
        bool fired;
        std::string thrown;
        // No run reaches call UINT64_MAX, so nothing fails and the switch merely counts.
        bool done = armedRun(run, operation, UINT64_MAX, kinds[kind], fired, thrown);
        // Read after armedRun has disarmed the switch, so disarming must keep the count.
        counts[kind] = xFaultCalls();
        // An operation that fails undisturbed has no completed state to compare with, so no point
        // is tried.
        if (!done) {
            report.findings.push_back("the operation fails without any failed call");
            return report;
        }
    }
    // Shared by all points, since many of them leave the same content.
    FsckOnce fsck;
    report.fileStride = strideFor(counts[0], fileCap);
    for (uint64_t n = 1; n <= counts[0]; n += report.fileStride) {
        // Alternates by the number of points made, not by n: with a stride of 4 the calls 1, 5 and
        // 9 are all odd, yet they get EIO, ENOSPC and EIO.
        checkPoint(templateFolder, companions, stores, operation, n, report.filePoints % 2 ? ENOSPC : EIO, judge,
                   report, fsck);
        ++report.filePoints;
    }
    report.allocationStride = strideFor(counts[1], allocationCap);
    for (uint64_t n = 1; n <= counts[1]; n += report.allocationStride) {
        checkPoint(templateFolder, companions, stores, operation, n, ENOMEM, judge, report, fsck);
        ++report.allocationPoints;
    }
    return report;
}

void xExpectWalkSound(const std::string &name, const WalkReport &report)
{
    std::cout << name << ": " << report.filePoints << " file calls (every " << report.fileStride << ") and "
              << report.allocationPoints << " allocations (every " << report.allocationStride
              << ") failed in turn; " << report.successes << " survived\n";
    ::testing::Test::RecordProperty("filePoints", (int)report.filePoints);
    ::testing::Test::RecordProperty("allocationPoints", (int)report.allocationPoints);
    // ADD_FAILURE does not end the test, so all findings are listed.
    for (const std::string &finding : report.findings)
        ADD_FAILURE() << name << ": " << finding;
}

WorkState xCaptureRepositories(const std::string &folder)
{
    WorkState state;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string at = fs::relative(it->path(), folder).string();
        // What a failed removal of a destroyed repository leaves: no
        // repository, and nothing a route reaches.
        if (it->path().filename().string().rfind(kSetAside, 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        // A bare repository is recognised by its HEAD and objects, having no ".git".
        bool repository = it->is_directory() && (fs::exists(it->path() / ".git") ||
                                                 (fs::exists(it->path() / "HEAD") && fs::exists(it->path() / "objects")));
        if (repository) {
            WorkState own = xCaptureState(it->path().string());
            // A repository's id is drawn at random when it is made, and no
            // route changes it: that it has one is what counts.
            own.parts["config"] = std::regex_replace(own.parts["config"], std::regex("id = [0-9a-f]{40}"), "id = any");
            // The path and a colon go before each part, as in "a/b:HEAD". repositoriesBelow cuts
            // at the first colon to get the path back, and asBefore looks for ":table/".
            for (const auto &[key, value] : own.parts)
                state.parts[at + ":" + key] = value;
            // The repository's files are covered by its own state and would otherwise be recorded
            // a second time as loose files.
            it.disable_recursion_pending();
        } else if (!it->is_directory()) {
            state.parts[at] = entryOf(it->path());
        }
    }
    return state;
}

namespace {

// The repositories found below the folder.
std::vector<std::string> repositoriesBelow(const std::string &folder)
{
    // A repository shows up once for each of its parts, and the set reduces them to one path. Keys
    // without a colon are loose files.
    std::set<std::string> found;
    for (const auto &[key, value] : xCaptureRepositories(folder).parts) {
        size_t colon = key.find(':');
        if (colon != std::string::npos)
            found.insert(folder + "/" + key.substr(0, colon));
    }
    return {found.begin(), found.end()};
}

// A server's repositories as before the run, but for drawing tables that
// may each be as completed: what a push sent ahead of a commit that then
// failed stays, as its objects do, and belongs to no drawing.
bool asBefore(const WorkState &end, const WorkState &before, const WorkState &completed)
{
    // Works on a copy in which each table that equals its completed text is set back to its
    // earlier one, or erased if it did not exist before. A table that is neither stays as it is
    // and makes the final comparison fail.
    WorkState taken = end;
    for (const auto &[key, value] : end.parts) {
        auto done = completed.parts.find(key);
        if (key.find(":table/") == std::string::npos || done == completed.parts.end() || done->second != value)
            continue;
        auto was = before.parts.find(key);
        if (was == before.parts.end())
            taken.parts.erase(key);
        else
            taken.parts[key] = was->second;
    }
    return taken == before;
}

} // namespace

WalkReport xWalk(const std::string &templateFolder, const Operation &operation, uint64_t allocationCap,
                 const std::vector<std::string> &companions, uint64_t fileCap, const std::vector<WalkStore> &stores)
{
    WorkState before = xCaptureState(templateFolder);
    WorkState completed;
    std::vector<WorkState> companionsBefore, companionsCompleted, storesBefore, storesCompleted;
    for (const std::string &companion : companions)
        companionsBefore.push_back(xCaptureRepositories(companion));
    // The Run is made for its constructor, which puts the stores back, so the captures show the
    // state that each later run starts from.
    if (!stores.empty()) {
        Run run(templateFolder, companions, stores);
        for (const WalkStore &store : stores)
            storesBefore.push_back(store.capture());
    }
    {
        // The block ends this run before the walk starts its own in the same folders, and the
        // captures must be done before it ends.
        Run run(templateFolder, companions, stores);
        bool fired;
        std::string thrown;
        // If the operation fails here, completed stays empty. That does no harm when the walk's
        // own counting run fails too, since it then returns before the judge is called.
        if (armedRun(run, operation, UINT64_MAX, EIO, fired, thrown))
            completed = xCaptureState(run.folder);
        for (const std::string &companion : companions)
            companionsCompleted.push_back(xCaptureRepositories(xRunFolderOf(companion)));
        for (const WalkStore &store : stores)
            storesCompleted.push_back(store.capture());
    }
    FsckOnce fsck;
    return xWalkJudged(
        templateFolder, operation, allocationCap,
        [&](const std::string &folder, bool done) {
            WorkState after = xCaptureState(folder);
            // Locks are allowed at this stage, because checkPoint reports those that outlast the
            // cleanup. They are erased from this side alone, so a template or undisturbed run with
            // a lock of its own would never match.
            after.parts.erase("locks");
            // Reported success admits the completed state alone, while a reported failure may
            // leave either state, but no mixture of the two.
            if (done && !(after == completed))
                return "success reported, but" + after.differences(completed);
            if (!(after == before) && !(after == completed))
                return "neither as before nor completed:" + after.differences(before);
            for (size_t i = 0; i < companions.size(); ++i) {
                std::string place = xRunFolderOf(companions[i]);
                WorkState end = xCaptureRepositories(place);
                if (done && !(end == companionsCompleted[i]))
                    return "success reported, but " + place + ":" + end.differences(companionsCompleted[i]);
                // Each companion is compared on its own, so one may be completed while another or
                // the working copy is as before.
                if (!asBefore(end, companionsBefore[i], companionsCompleted[i]) && !(end == companionsCompleted[i]))
                    return place + " is neither as before nor completed:" + end.differences(companionsBefore[i]);
                for (const std::string &repository : repositoriesBelow(place)) {
                    std::string complaint;
                    if (!fsck.clean(repository, complaint))
                        return "git fsck of " + repository + ": " + complaint;
                }
            }
            for (size_t i = 0; i < stores.size(); ++i) {
                WorkState end = stores[i].capture();
                if (done && !(end == storesCompleted[i]))
                    return "success reported, but the store" + end.differences(storesCompleted[i]);
                if (!(end == storesBefore[i]) && !(end == storesCompleted[i]))
                    return "the store is neither as before nor completed:" + end.differences(storesBefore[i]);
            }
            // Spelled out as a std::string because all returns of the lambda must have the same
            // type.
            return std::string();
        },
        companions, fileCap, stores);
}
