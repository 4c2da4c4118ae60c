/*
 * Checks which files get staged, what is reported about them and what entries result. A path spec
 * carries the selection and a recorder for the notifications into gIndexAdd, and tests compare the
 * recorded reports with the index afterwards. Single files must be staged exactly when they
 * differ, and the two internal functions that stage one file must produce the entry that libgit2's
 * own add makes. That last test also watches the object folder to see when writing an object was
 * skipped.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>

#include <string>
#include <tuple>
#include <vector>

#include "objects/index.h"
#include "workcopy.h"
#include "zor/drawing.h"
#include "zor/notify.h"

namespace {

// A receiver that keeps every report as "kind:name:text".
struct Recorder {
    // Has to stay the first member: self turns a pointer to this table back into the recorder
    // around it. Callbacks that the constructor does not set remain null.
    gNotify table{};
    std::vector<std::wstring> reports;

    Recorder()
    {
        table.start = [](gNotify *n, const wchar_t *title, const wchar_t *text) {
            self(n)->reports.push_back(std::wstring(L"start:") + title + L":" + text);
        };
        table.done = [](gNotify *n, const wchar_t *text) { self(n)->reports.push_back(std::wstring(L"done:") + text); };
        table.abort = [](gNotify *n, const wchar_t *text) { self(n)->reports.push_back(std::wstring(L"abort:") + text); };
        table.action = [](gNotify *n, const wchar_t *name, const wchar_t *text) {
            self(n)->reports.push_back(std::wstring(name) + L":" + text);
        };
    }
    // Valid only for the table inside a Recorder; with a separate copy of the table the cast would
    // point at something else.
    static Recorder *self(gNotify *n) { return reinterpret_cast<Recorder *>(n); }
};

class IndexAdd : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("tracked.txt", "t");
        stage("tracked.txt");
        commitStaged("base");
        index = gIndexHead(repository, true);
        ASSERT_NE(index, nullptr);
    }
    void TearDown() override
    {
        gIndexFree(index);
        WorkCopy::TearDown();
    }

    // Runs one add with a fresh path spec and leaves its reports in the recorder, which is not
    // cleared here. With options 0 the pattern may hold wildcards, while gPathSpecExactPath is
    // used for plain names.
    bool add(const wchar_t *pattern, uint32_t options = 0)
    {
        gPathSpec *spec = gPathSpecNew(pattern, options);
        gPathSpecSetNotify(spec, &recorder.table);
        bool added = gIndexAdd(index, spec);
        gPathSpecFree(spec);
        return added;
    }

    Recorder recorder;
    gIndex *index = nullptr;
};

} // namespace

TEST_F(IndexAdd, StagesSelectedFilesAndReportsEach)
{
    write("a.txt", "a");
    write("b.txt", "b");
    write("c.dat", "c");
    ASSERT_TRUE(add(L"*.txt"));
    EXPECT_NE(gIndexEntryBypath(index, L"a.txt"), nullptr);
    EXPECT_NE(gIndexEntryBypath(index, L"b.txt"), nullptr);
    EXPECT_EQ(gIndexEntryBypath(index, L"c.dat"), nullptr);
    // Texts appear as their keys because no language table is loaded here. One start and one done
    // frame the files, which come in path order.
    EXPECT_EQ(recorder.reports, (std::vector<std::wstring>{L"start:action.sCommand:action.sAdd",
                                                           L"action.sAdded:a.txt", L"action.sAdded:b.txt",
                                                           L"done:action.sDone"}));
}

TEST_F(IndexAdd, AFileThatIsGoneIsSkippedNotUnstaged)
{
    remove("tracked.txt");
    // Adding never stands in for a removal: the path is reported as skipped between start and
    // done, and its entry stays in the index.
    ASSERT_TRUE(add(L"tracked.txt", gPathSpecExactPath));
    EXPECT_NE(gIndexEntryBypath(index, L"tracked.txt"), nullptr);
    ASSERT_EQ(recorder.reports.size(), 3u);
    EXPECT_EQ(recorder.reports[1], L"action.sSkipped:tracked.txt");
}

TEST_F(IndexAdd, ACopiedDrawingGetsItsOwnTableWhenAdded)
{
    gTable *table = gTableRand(repository);
    gDrawing *drawing = gDrawingNew(nullptr, nullptr);
    gDrawingTableIdSet(drawing, gTableId(table));
    // The back reference records plan.dwx as the drawing that the table belongs to. This is what
    // sets the original apart from the second file written below.
    ASSERT_TRUE(gDrawingTableBackwardRefSet(table, wfull("").c_str(), wfull("plan.dwx").c_str()));
    // Copied by value because the table, which the returned pointer belongs to, is freed next.
    gOid original = *gTableId(table);
    gTableFree(table);
    ASSERT_TRUE(gDrawingWrite(drawing, wfull("plan.dwx").c_str()));
    // Writes the same drawing under a second name, so both files start with the same table id,
    // just as after copying a file.
    ASSERT_TRUE(gDrawingWrite(drawing, wfull("plan copy.dwx").c_str()));
    gDrawingFree(drawing);

    ASSERT_TRUE(add(L"*.dwx"));
    gDrawing *kept = gDrawingRead(wfull("plan.dwx").c_str());
    gDrawing *copy = gDrawingRead(wfull("plan copy.dwx").c_str());
    EXPECT_TRUE(gOidIsEqual(gDrawingTableId(kept), &original));
    EXPECT_FALSE(gOidIsEqual(gDrawingTableId(copy), &original));
    // The staged blob is the rewritten file that names the new table.
    git_oid written;
    // Computes the blob id from the file on disk without storing an object, for comparison with
    // the staged id.
    git_odb_hashfile(&written, full("plan copy.dwx").c_str(), GIT_OBJECT_BLOB);
    EXPECT_TRUE(gOidIsEqual(gIndexEntryID(gIndexEntryBypath(index, L"plan copy.dwx")), (const gOid *)&written));
    gDrawingFree(kept);
    gDrawingFree(copy);
}

// A single file is staged exactly when a diff of its folder reports it:
// the single-file decision and the diff must agree case by case.
TEST_F(IndexAdd, ASingleFileIsStagedExactlyWhenItDiffers)
{
    write(".gitignore", "*.bak\nbuilt/\n");
    write("same.txt", "s");
    write("changed.txt", "old");
    write("run.sh", "echo");
    write("touched.txt", "t");
    for (const char *path : {"same.txt", "changed.txt", "run.sh", "touched.txt"})
        stage(path);
    commitStaged("files");
    // The files were staged after the handle had been opened, so it has to read the index again.
    ASSERT_TRUE(gIndexRead(index, true));
    // As long as the old content, so the size alone does not give the change away.
    write("changed.txt", "new");
    // The content stays the same; the changed mode alone must count as a difference.
    chmod(full("run.sh").c_str(), 0755);
    // Writes the same content again: a newer file time alone must not get the file staged.
    write("touched.txt", "t");
    write("new.txt", "n");
    write("old.bak", "ignored");
    write("built/out.txt", "ignored folder");
    // A HEAD file in a .git folder is enough here for nested to be treated as another repository,
    // whose files are left alone.
    write("nested/.git/HEAD", "ref: refs/heads/master\n");
    write("nested/inner.txt", "another repository's file");
    struct Case {
        const wchar_t *path;
        bool staged;
    } cases[] = {{L"same.txt", false},     {L"changed.txt", true},       {L"run.sh", true},
                 {L"touched.txt", false},  {L"new.txt", true},           {L"old.bak", false},
                 {L"built/out.txt", false}, {L"nested/inner.txt", false}, {L".git/HEAD", false}};
    for (const Case &c : cases) {
        // Reports pile up in the recorder, so each case needs an empty list.
        recorder.reports.clear();
        add(c.path, gPathSpecExactPath);
        // A staged file gives three reports: start, added and done. The size check comes first and
        // keeps the index 1 in range.
        bool reported = recorder.reports.size() == 3 && recorder.reports[1] == std::wstring(L"action.sAdded:") + c.path;
        EXPECT_EQ(reported, c.staged) << std::string(c.path, c.path + wcslen(c.path));
    }
    EXPECT_EQ(gIndexEntryBypath(index, L"old.bak"), nullptr);
    EXPECT_EQ(gIndexEntryBypath(index, L"nested/inner.txt"), nullptr);
}

// Staging a file whose content is known makes the entry git's own add
// makes, and skips writing the object again only where that holds: a
// plain file that holds the expected object.
TEST_F(IndexAdd, StagingAKnownFileMakesTheEntryOfAnAdd)
{
    write("same.txt", "s");
    write("changed.txt", "old");
    write("run.sh", "echo");
    // Unchanged like same.txt, but a name with a space does not get the shortcut, as the table of
    // cases expects.
    write("with space.txt", "w");
    for (const char *path : {"same.txt", "changed.txt", "run.sh", "with space.txt"})
        stage(path);
    ASSERT_TRUE(gIndexRead(index, true));
    write("changed.txt", "new");
    chmod(full("run.sh").c_str(), 0755);
    write("new.txt", "n");
    write("written.txt", "w");
    git_oid written, other;
    // Both blobs are stored before the watch begins. The first equals the content of written.txt,
    // the second does not.
    ASSERT_EQ(git_blob_create_from_buffer(&written, git(), "w", 1), 0);
    ASSERT_EQ(git_blob_create_from_buffer(&other, git(), "o", 1), 0);
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch covers .git/objects itself, not the folders below it, since inotify does not
    // descend.
    ASSERT_GE(inotify_add_watch(watch, full(".git/objects").c_str(), IN_CREATE), 0);
    // Tells whether something was created since the last call and uses up the events it reads. The
    // watch is non-blocking, so with no events the read fails at once instead of waiting.
    auto objectFilesMade = [watch] {
        alignas(inotify_event) char events[4096];
        return ::read(watch, events, sizeof events) > 0;
    };
    struct Case {
        const char *path;
        const git_oid *blob; // written from this blob, else restaged
        bool known;          // staged without writing the object again
    } const cases[] = {{"same.txt", nullptr, true},        {"run.sh", nullptr, true},
                       {"changed.txt", nullptr, false},    {"with space.txt", nullptr, false},
                       {"new.txt", nullptr, false},        {"written.txt", &written, true},
                       {"written.txt", &other, false}};
    for (const Case &c : cases) {
        std::wstring path(c.path, c.path + strlen(c.path));
        // Discards the events of the previous case, including those from libgit2's own add further
        // down.
        objectFilesMade();
        ASSERT_TRUE(c.blob ? xIndexAddWritten(index, path.c_str(), reinterpret_cast<const gOid *>(c.blob))
                           : xIndexRestage(index, path.c_str()))
            << c.path;
        EXPECT_EQ(!objectFilesMade(), c.known) << c.path;
        const git_index_entry *staged = git_index_get_bypath(index->git, c.path, 0);
        ASSERT_NE(staged, nullptr) << c.path;
        // Copied by value because the add on the next line replaces the entry behind the pointer.
        git_index_entry ours = *staged;
        ASSERT_EQ(git_index_add_bypath(index->git, c.path), 0) << c.path;
        const git_index_entry *theirs = git_index_get_bypath(index->git, c.path, 0);
        // For written.txt with the wrong blob this shows that the real content was staged, not the
        // blob that was passed in.
        EXPECT_TRUE(git_oid_equal(&ours.id, &theirs->id)) << c.path;
        EXPECT_EQ(std::make_tuple(ours.mode, ours.flags, ours.flags_extended, ours.file_size, ours.ino, ours.dev,
                                  ours.uid, ours.gid),
                  std::make_tuple(theirs->mode, theirs->flags, theirs->flags_extended, theirs->file_size,
                                  theirs->ino, theirs->dev, theirs->uid, theirs->gid))
            << c.path;
        // Times matter as much as the id: git compares them with the file to decide whether it may
        // have changed.
        EXPECT_EQ(std::make_tuple(ours.ctime.seconds, ours.ctime.nanoseconds, ours.mtime.seconds, ours.mtime.nanoseconds),
                  std::make_tuple(theirs->ctime.seconds, theirs->ctime.nanoseconds, theirs->mtime.seconds,
                                  theirs->mtime.nanoseconds))
            << c.path;
    }
    close(watch);
}
