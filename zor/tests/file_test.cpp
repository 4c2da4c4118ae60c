/*
 * Exercises folder, file, sharing, lock, copy and trash calls on real files in a temporary folder
 * made for each test. Tests build their paths from that folder and mostly check the outcome with
 * plain streams, so a result does not rest on the library's own reading. The kind of failure is
 * read from the library's last error, so those checks must come right after the failing call and
 * in the same thread. The lock tests also bring in a second thread and a forked process, and
 * imitate crashes by leaving lock files with chosen modification times. The last few tests cover
 * environment variables, loadable modules and folder signatures and need no folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include "system/path.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/global.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// A fresh folder per test, removed with everything in it afterwards.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array rather than a pointer to a literal, because mkdtemp writes the final name over
        // the X characters.
        char pattern[] = "/tmp/zor-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = xPathWide(pattern);
    }
    void TearDown() override { gDirRemove(root_.c_str(), true, true); }

    std::wstring At(const wchar_t *relative) const { return root_ + L"/" + relative; }
    std::string Narrow(const wchar_t *relative) const { return xPathNarrow(At(relative).c_str()); }

    // Creates the file or replaces its content, but does not create folders, so the parent must
    // exist. The temporary stream closes at the end of the statement, which puts the bytes in
    // place before the next call looks.
    void Write(const wchar_t *relative, const std::string &bytes) const
    {
        std::ofstream(Narrow(relative), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, just like an empty one. Where the difference
    // matters, the tests ask Exists as well.
    std::string Read(const wchar_t *relative) const
    {
        std::ifstream in(Narrow(relative), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Exists(const wchar_t *relative) const { return gPathExists(At(relative).c_str()); }
    // Moves the file's modification time a second ahead of everything else.
    void Later(const wchar_t *relative) const
    {
        struct stat info;
        ASSERT_EQ(stat(Narrow(relative).c_str(), &info), 0);
        // utimensat takes the access time first and the modification time second, so the access
        // time is passed back as it was. The whole second added makes the order of two files clear
        // even if they were written within the same clock tick.
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        times[1].tv_sec += 1;
        ASSERT_EQ(utimensat(AT_FDCWD, Narrow(relative).c_str(), times, 0), 0);
    }

    std::wstring root_;
};

TEST_F(FileTest, MakeFoldersWithAndWithoutParents)
{
    EXPECT_FALSE(gDirMake(At(L"a/b/c").c_str(), false));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_TRUE(gDirMake(At(L"a/b/c").c_str(), true));
    EXPECT_TRUE(gPathDirExists(At(L"a/b/c").c_str()));
    // Making a folder that is already there counts as success.
    EXPECT_TRUE(gDirMake(At(L"a/b/c").c_str(), true));
    // Backslashes and a trailing separator are accepted in place of plain slashes.
    EXPECT_TRUE(gDirMake(At(L"a\\b\\d\\").c_str(), true));
    EXPECT_TRUE(gMkPath(At(L"m/n/o").c_str()));
    EXPECT_TRUE(gPathDirExists(At(L"m/n/o").c_str()));
    EXPECT_TRUE(gMkPath(At(L"m/n/o").c_str()));

    Write(L"file", "x");
    // A regular file stands where a parent folder is needed, so the path cannot be made.
    EXPECT_FALSE(gMkPath(At(L"file/sub").c_str()));
}

TEST_F(FileTest, RemoveFolders)
{
    for (bool recurse : {false, true}) {
        // A missing folder counts as removed under all four combinations of the flags.
        for (bool files : {false, true})
            EXPECT_TRUE(gDirRemove(At(L"missing").c_str(), recurse, files));
    }
    gDirMake(At(L"t/sub").c_str(), true);
    Write(L"t/sub/f", "x");
    Write(L"t/g", "y");
    // The file is made read-only to show that this does not stop the full removal below.
    chmod(Narrow(L"t/g").c_str(), 0444);

    EXPECT_FALSE(gDirRemove(At(L"t").c_str(), false, false));
    // Allowing files is not enough while a subfolder is present and recursion is off. Only t/sub/f
    // is checked afterwards, so the test leaves open what becomes of t/g.
    EXPECT_FALSE(gDirRemove(At(L"t").c_str(), false, true));
    EXPECT_TRUE(Exists(L"t/sub/f"));
    EXPECT_TRUE(gDirRemove(At(L"t").c_str(), true, true));
    EXPECT_FALSE(Exists(L"t"));
}

TEST_F(FileTest, RemovalDoesNotFollowLinksOutOfTheTree)
{
    gDirMake(At(L"outside").c_str(), false);
    Write(L"outside/keep", "k");
    gDirMake(At(L"t").c_str(), false);
    // The link inside the tree points to a folder beside it. Removal has to delete the link
    // itself, as going through it would take outside/keep along.
    ASSERT_EQ(symlink(Narrow(L"outside").c_str(), Narrow(L"t/link").c_str()), 0);
    EXPECT_TRUE(gDirRemove(At(L"t").c_str(), true, true));
    EXPECT_EQ(Read(L"outside/keep"), "k");
}

TEST_F(FileTest, ClearKeepsTheFolder)
{
    EXPECT_TRUE(gDirClear(At(L"missing").c_str()));
    gDirMake(At(L"c/d").c_str(), true);
    Write(L"c/d/f", "x");
    Write(L"c/e", "x");
    EXPECT_FALSE(gDirIsEmpty(At(L"c").c_str()));
    EXPECT_TRUE(gDirClear(At(L"c").c_str()));
    EXPECT_TRUE(gPathDirExists(At(L"c").c_str()));
    EXPECT_TRUE(gDirIsEmpty(At(L"c").c_str()));
    EXPECT_TRUE(gPathDirEmpty(At(L"c").c_str()));
    // A missing folder counts as empty for this call.
    EXPECT_TRUE(gPathDirEmpty(At(L"missing").c_str()));
}

// Passed to Record as its user pointer: the paths it was given, and the value it returns for each
// of them. That value steers the walk, so one callback can test every way of going on or stopping.
struct Walk {
    std::set<std::wstring> seen;
    int answer = 0;
};

int Record(const wchar_t *path, gDirent *, void *user)
{
    Walk *walk = static_cast<Walk *>(user);
    walk->seen.insert(path);
    return walk->answer;
}

TEST_F(FileTest, ForeachWalksAndStops)
{
    gDirMake(At(L"w/sub").c_str(), true);
    Write(L"w/sub/inner", "x");
    Write(L"w/top", "x");

    Walk all;
    EXPECT_TRUE(gDirForeach(At(L"w").c_str(), true, Record, &all));
    // The callback gets full paths, not names relative to the folder walked.
    EXPECT_EQ(all.seen, (std::set<std::wstring>{At(L"w/sub"), At(L"w/sub/inner"), At(L"w/top")}));

    Walk flat;
    EXPECT_TRUE(gDirForeach(At(L"w").c_str(), false, Record, &flat));
    EXPECT_EQ(flat.seen.size(), 2u);

    Walk skipFolders;
    // An answer of 1 goes on without entering the folder: w/sub and w/top are seen, w/sub/inner is
    // not.
    skipFolders.answer = 1;
    EXPECT_TRUE(gDirForeach(At(L"w").c_str(), true, Record, &skipFolders));
    EXPECT_EQ(skipFolders.seen.size(), 2u);

    Walk quiet;
    // An answer of -1 ends the walk after the first entry, yet the call still reports success.
    // With -2 below it reports failure.
    quiet.answer = -1;
    EXPECT_TRUE(gDirForeach(At(L"w").c_str(), true, Record, &quiet));
    EXPECT_EQ(quiet.seen.size(), 1u);

    Walk abort;
    abort.answer = -2;
    EXPECT_FALSE(gDirForeach(At(L"w").c_str(), true, Record, &abort));
    EXPECT_FALSE(gDirForeach(At(L"missing").c_str(), true, Record, &all));
}

TEST_F(FileTest, ListingDeliversEveryEntryOnce)
{
    gDirMake(At(L"l/d").c_str(), true);
    Write(L"l/f", "x");
    gDirent *listing = gDirOpen(At(L"l").c_str());
    ASSERT_NE(listing, nullptr);
    std::set<std::wstring> names;
    int folders = 0;
    while (gDirRead(listing)) {
        names.insert(gDirentName(listing));
        // The two dot entries are left out of the count, which leaves d as the one real folder.
        folders += gDirentIsDir(listing) && !gDirentIsDotOrDotDot(listing);
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L".", L"..", L"d", L"f"}));
    EXPECT_EQ(folders, 1);
    // The set would hide a repeated name. Four names in the set and a count of four together show
    // that each entry came once.
    EXPECT_EQ(listing->count, 4u);
    gDirClose(listing);

    EXPECT_EQ(gDirOpen(NULL), nullptr);
    EXPECT_EQ(gErrorCode(), EBADF);
    EXPECT_EQ(gDirOpen(At(L"missing").c_str()), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

TEST_F(FileTest, FileSizeTruncateAndPrintf)
{
    FILE *file = gFileOpen(At(L"p.txt").c_str(), L"w+b");
    ASSERT_NE(file, nullptr);
    // The result counts characters while the file holds UTF-8: the text has 5 characters, but each
    // accented letter takes two bytes, giving a size of 7. Cutting to 3 bytes keeps the first
    // accented letter and the t.
    EXPECT_EQ(gFilePrintfW(file, L"%s=%d", L"\u00e9t\u00e9", 7), 5);
    EXPECT_EQ(gFileSize(file), 7u);
    EXPECT_TRUE(gFileTruncate(file, 3));
    EXPECT_EQ(gFileSize(file), 3u);
    EXPECT_TRUE(gFileClose(file));
    EXPECT_EQ(Read(L"p.txt"), "\xc3\xa9t");

    EXPECT_EQ(gFileOpen(At(L"missing/x").c_str(), L"rb"), nullptr);
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

// While one holder shares nothing, another opener is refused whatever sharing it offers itself,
// and the error message is the path of the file.
TEST_F(FileTest, SharedFileHeldWithoutSharingRefusesEveryOpener)
{
    Write(L"held", "content");
    gShare *holder = gShareOpen(At(L"held").c_str(), L"r+b", G_SHARE_NONE);
    ASSERT_NE(holder, nullptr);
    for (int flags : {G_SHARE_NONE, G_SHARE_READ, G_SHARE_WRITE}) {
        EXPECT_EQ(gShareOpen(At(L"held").c_str(), L"w+b", flags), nullptr) << flags;
        EXPECT_EQ(gErrorClass(), gErrLocked);
        EXPECT_EQ(std::wstring(gErrorMsg()), At(L"held"));
    }
    // A refused "w" opener must not have emptied the holder's file.
    EXPECT_EQ(Read(L"held"), "content");
    gShareClose(holder);

    // With the holder gone, two readers that both share reading can have the file open together.
    gShare *reader = gShareOpen(At(L"held").c_str(), L"rb", G_SHARE_READ);
    gShare *second = gShareOpen(At(L"held").c_str(), L"rb", G_SHARE_READ);
    EXPECT_NE(reader, nullptr);
    EXPECT_NE(second, nullptr);
    gShareClose(reader);
    gShareClose(second);
}

TEST_F(FileTest, DeleteOnCloseFileGoesAwayWithItsHolder)
{
    gShare *holder = gShareOpen(At(L"LOCK.glck").c_str(), L"w+bSTD", G_SHARE_NONE);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(Exists(L"LOCK.glck"));
    EXPECT_EQ(gShareOpen(At(L"LOCK.glck").c_str(), L"w+bSTD", G_SHARE_NONE), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);
    // Closing is what deletes the file. The name is then free, and the next holder can take it.
    gShareClose(holder);
    EXPECT_FALSE(Exists(L"LOCK.glck"));

    gShare *next = gShareOpen(At(L"LOCK.glck").c_str(), L"w+bSTD", G_SHARE_NONE);
    EXPECT_NE(next, nullptr);
    gShareClose(next);
}

// The calls get a null handle here. End of file and error both answer true, so a loop that reads
// until either one stops instead of spinning.
TEST_F(FileTest, SharedFunctionsOnAMissingFile)
{
    char byte;
    EXPECT_EQ(gShareRead(NULL, &byte, 1), 0u);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gShareTell(NULL), -1);
    EXPECT_TRUE(gShareEOF(NULL));
    EXPECT_TRUE(gShareError(NULL));
    EXPECT_FALSE(gShareFlush(NULL));
}

TEST_F(FileTest, LockBacksUpAndUndoes)
{
    Write(L"index", "v1");
    gFlock *lock = gFlockOpen(At(L"index").c_str(), true);
    ASSERT_NE(lock, nullptr);
    // The lock file sits beside the guarded file, with a dot before the name and .glck after it.
    // Opened with true, it also holds a copy of the content.
    EXPECT_EQ(std::wstring(gFlockLockPath(lock)), At(L".index.glck"));
    EXPECT_EQ(std::wstring(gFlockOrigPath(lock)), At(L"index"));
    EXPECT_EQ(Read(L".index.glck"), "v1");

    // The new content is longer than the old, so the undo has to shorten the file as well: 11
    // bytes go back to 2.
    Write(L"index", "version two");
    EXPECT_TRUE(gFlockUndo(lock));
    EXPECT_EQ(Read(L"index"), "v1");
    gFlockClose(lock);
    EXPECT_FALSE(Exists(L".index.glck"));
    EXPECT_TRUE(Exists(L"index"));
}

TEST_F(FileTest, LockOfAMissingFileUndoesByDeleting)
{
    gFlock *lock = gFlockOpen(At(L"HEAD").c_str(), true);
    ASSERT_NE(lock, nullptr);
    // There was nothing to copy, so the lock file is empty. Undoing then means deleting the file
    // that has appeared since.
    EXPECT_EQ(Read(L".HEAD.glck"), "");
    Write(L"HEAD", "ref: refs/heads/master");
    EXPECT_TRUE(gFlockUndo(lock));
    EXPECT_FALSE(Exists(L"HEAD"));
    gFlockClose(lock);
    EXPECT_FALSE(Exists(L".HEAD.glck"));
}

TEST_F(FileTest, LockOfALargeFileKeepsEveryByte)
{
    // Multiplying by 7 runs through all 256 byte values before repeating, zero bytes and line ends
    // included, so a copy that treated the content as text or stopped at a zero would show.
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 7);
    Write(L"big", bytes);
    gFlock *lock = gFlockOpen(At(L"big").c_str(), true);
    ASSERT_NE(lock, nullptr);
    Write(L"big", "");
    EXPECT_TRUE(gFlockUndo(lock));
    EXPECT_EQ(Read(L"big"), bytes);
    gFlockClose(lock);
}

// Both holders are in one process, so a lock that the system grants per process would not keep
// them apart. This test needs the refusal between threads.
TEST_F(FileTest, SecondHolderInAnotherThreadRetriesThenFails)
{
    gFlock *lock = gFlockOpen(At(L"config").c_str(), false);
    ASSERT_NE(lock, nullptr);
    int32_t klass = 0;
    std::wstring message;
    bool failed = false;
    auto start = std::chrono::steady_clock::now();
    std::thread second([&] {
        gFlock *other = gFlockOpen(At(L"config").c_str(), false);
        failed = other == nullptr;
        // The error is read in the thread that got it and handed out through captured variables.
        // The main thread looks at them only after the join.
        klass = gErrorClass();
        message = gErrorMsg();
        gFlockClose(other);
        gThreadCleanup();
    });
    second.join();
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(failed);
    EXPECT_EQ(klass, gErrLocked);
    EXPECT_EQ(message, At(L"config"));
    // Five attempts, each refused one followed by a pause of 100 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    gFlockClose(lock);

    gFlock *again = gFlockOpen(At(L"config").c_str(), false);
    EXPECT_NE(again, nullptr);
    gFlockClose(again);
}

TEST_F(FileTest, SecondHolderInAnotherProcessFails)
{
    // The pipes put the two processes in step: ready tells the parent that the lock is held, and
    // release lets the child end once the parent has made its checks.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    std::string path = Narrow(L"refs");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gFlock *lock = gFlockOpen(xPathWide(path.c_str()).c_str(), true);
        char byte = lock ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        // Ends without closing the lock, as a crashed holder would.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(gFlockOpen(At(L"refs").c_str(), true), nullptr);
    EXPECT_EQ(gErrorClass(), gErrLocked);
    // Purging and recovering are refused as well while the holder lives, since either would pull
    // the lock file from under it.
    EXPECT_FALSE(gFlockPurge(At(L"refs").c_str()));
    EXPECT_FALSE(gFlockRecover(At(L"refs").c_str()));
    EXPECT_EQ(gErrorClass(), gErrLocked);
    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    // The dead holder's lock file is left behind but no longer blocks.
    gFlock *lock = gFlockOpen(At(L"refs").c_str(), true);
    EXPECT_NE(lock, nullptr);
    gFlockClose(lock);
}

TEST_F(FileTest, RecoverRestoresFromALeftLockFile)
{
    // The lock's copy is written first; the change to the guarded file
    // comes after it.
    Write(L".master.glck", "abc123");
    Write(L"master", "half-written");
    // Recovery goes by modification times. A guarded file newer than its copy was changed under
    // the lock, so the copy is put back.
    Later(L"master");
    EXPECT_TRUE(gFlockRecover(At(L"master").c_str()));
    EXPECT_EQ(Read(L"master"), "abc123");
    // Applied once, the copy goes: a later recovery must not apply it again.
    EXPECT_FALSE(Exists(L".master.glck"));

    Write(L".new.glck", "");
    Write(L"new", "created during the change");
    // An empty copy with a newer file means that the file did not exist when the lock was taken,
    // so recovery deletes it.
    Later(L"new");
    EXPECT_TRUE(gFlockRecover(At(L"new").c_str()));
    EXPECT_FALSE(Exists(L"new"));

    Write(L"untouched", "keep");
    // Without a lock file there is nothing to go back to. The call fails and leaves the file as it
    // is.
    EXPECT_FALSE(gFlockRecover(At(L"untouched").c_str()));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
    EXPECT_EQ(Read(L"untouched"), "keep");
}

// A crash while a lock was being taken leaves an empty or partial copy of a
// guarded file that has not changed since: recovery must leave it alone.
TEST_F(FileTest, RecoverIgnoresACopyCutShortByACrash)
{
    for (const char *copy : {"", "ref: refs/he"}) {
        Write(L"HEAD", "ref: refs/heads/master\n");
        Write(L".HEAD.glck", copy);
        // Here the copy is the newer of the two, so the guarded file was not changed after it.
        // Restoring would replace a good HEAD with a cut one, or delete it when the copy is empty.
        // The call still reports success.
        Later(L".HEAD.glck");
        EXPECT_TRUE(gFlockRecover(At(L"HEAD").c_str()));
        EXPECT_EQ(Read(L"HEAD"), "ref: refs/heads/master\n") << copy;
    }
}

TEST_F(FileTest, PurgeDeletesALeftLockFile)
{
    Write(L".orphan.glck", "x");
    EXPECT_TRUE(gFlockPurge(At(L"orphan").c_str()));
    EXPECT_FALSE(Exists(L".orphan.glck"));
    // Having no lock file to delete counts as success, while a lock that is held makes the purge
    // fail.
    EXPECT_TRUE(gFlockPurge(At(L"never").c_str()));

    gFlock *held = gFlockOpen(At(L"busy").c_str(), false);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(gFlockPurge(At(L"busy").c_str()));
    EXPECT_TRUE(Exists(L".busy.glck"));
    gFlockClose(held);
}

TEST_F(FileTest, LockArgumentsAreChecked)
{
    EXPECT_EQ(gFlockOpen(NULL, true), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gFlockOrigPath(NULL), nullptr);
    EXPECT_EQ(gFlockLockPath(NULL), nullptr);
    gFlockClose(NULL);
}

TEST_F(FileTest, CopyAndMove)
{
    gDirMake(At(L"src/inner").c_str(), true);
    Write(L"src/inner/f", "data");
    gDirMake(At(L"dest").c_str(), false);
    // An existing folder as destination receives the source under its own name, hence dest/src. In
    // the file copy below, the destination g does not exist and becomes the name of the copy.
    EXPECT_TRUE(gCopy(At(L"src").c_str(), At(L"dest").c_str()));
    EXPECT_EQ(Read(L"dest/src/inner/f"), "data");
    EXPECT_TRUE(gCopy(At(L"src/inner/f").c_str(), At(L"g").c_str()));
    EXPECT_EQ(Read(L"g"), "data");

    Write(L"h", "other");
    // Without leave to overwrite, the move fails and g stays where it is, which the second move
    // relies on.
    EXPECT_FALSE(gMove(At(L"g").c_str(), At(L"h").c_str(), false));
    EXPECT_EQ(gErrorClass(), gErrStd);
    EXPECT_TRUE(gMove(At(L"g").c_str(), At(L"h").c_str(), true));
    EXPECT_EQ(Read(L"h"), "data");
    EXPECT_FALSE(Exists(L"g"));
}

// The copy would list its own output and nest without end.
TEST_F(FileTest, CopyOfAFolderIntoItselfIsRefused)
{
    gDirMake(At(L"src/inner").c_str(), true);
    Write(L"src/inner/f", "data");
    // Covers the folder itself, a folder already inside it, and a new name inside it that does not
    // exist yet.
    for (const wchar_t *destination : {L"src", L"src/inner", L"src/new"}) {
        SCOPED_TRACE(testing::Message() << destination);
        // Clears the error left by the previous round, so the code checked below can only come
        // from this copy.
        gErrorClear();
        EXPECT_FALSE(gCopy(At(L"src").c_str(), At(destination).c_str()));
        EXPECT_EQ(gErrorCode(), EINVAL);
    }
    EXPECT_FALSE(Exists(L"src/src"));
    EXPECT_FALSE(Exists(L"src/inner/src"));
    EXPECT_FALSE(Exists(L"src/new"));
    EXPECT_EQ(Read(L"src/inner/f"), "data");
}

TEST_F(FileTest, DropMovesIntoTheTrash)
{
    const char *saved = getenv("XDG_DATA_HOME");
    // The value is copied before the variable is replaced, as the pointer from getenv may not stay
    // valid. Afterwards saved serves only to tell whether the variable was set.
    std::string previous = saved ? saved : "";
    // Points the trash into the test's folder, so the user's own trash is not touched.
    setenv("XDG_DATA_HOME", Narrow(L"data").c_str(), 1);
    Write(L"doomed file", "x");
    gDirMake(At(L"second").c_str(), false);
    Write(L"second/doomed file", "y");

    EXPECT_TRUE(gDrop(At(L"doomed file").c_str()));
    // The trailing slash is not part of the name. Both files are called the same, so the second is
    // stored with .2 added.
    EXPECT_TRUE(gDrop(At(L"second/doomed file/").c_str()));
    EXPECT_FALSE(Exists(L"doomed file"));
    EXPECT_EQ(Read(L"data/Trash/files/doomed file"), "x");
    EXPECT_EQ(Read(L"data/Trash/files/doomed file.2"), "y");
    std::string info = Read(L"data/Trash/info/doomed file.trashinfo");
    // The recorded path is percent-encoded, so the space in the name appears as %20.
    EXPECT_NE(info.find("Path=" + Narrow(L"doomed%20file")), std::string::npos) << info;

    errno = 0;
    EXPECT_FALSE(gDrop(At(L"missing").c_str()));
    EXPECT_EQ(errno, ENOENT);
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(FileTest, ReadOnlyAndWritable)
{
    Write(L"ro", "x");
    EXPECT_TRUE(gChread(At(L"ro").c_str(), true));
    struct stat info;
    ASSERT_TRUE(gFileStatW(At(L"ro").c_str(), &info));
    // Read-only takes the write bit from owner, group and others alike. Going back is checked for
    // the owner's bit only.
    EXPECT_EQ(info.st_mode & 0222, 0u);
    EXPECT_TRUE(gChread(At(L"ro").c_str(), false));
    ASSERT_TRUE(gFileStatW(At(L"ro").c_str(), &info));
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    EXPECT_FALSE(gChread(At(L"missing").c_str(), true));
    EXPECT_EQ(gErrorClass(), gErrNotFound);
}

// A file already in the asked mode keeps its change time (no attribute
// change reaches a watcher); one that is not gets its mode changed.
TEST_F(FileTest, ReadOnlyOfAFileAlreadyInTheModeLeavesItAlone)
{
    Write(L"ro", "x");
    // Non-blocking, so that reading with no event waiting returns at once instead of hanging the
    // test.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, gStrtoutf8(At(L"ro").c_str()), IN_ATTRIB), 0);
    // Counts the waiting attribute changes and takes them off the queue, so each step sees only
    // its own. Events on a watched file carry no name, so each has the size of the bare structure.
    auto attributeChanges = [watch] {
        alignas(inotify_event) char events[4096];
        ssize_t got = read(watch, events, sizeof events);
        return got > 0 ? got / static_cast<ssize_t>(sizeof(inotify_event)) : 0;
    };
    // The file starts out writable, so the first request changes nothing. After that, only a
    // request that differs from the one before it should cause an event.
    struct {
        bool readOnly;
        bool changes;
    } const steps[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto &step : steps) {
        EXPECT_TRUE(gChread(At(L"ro").c_str(), step.readOnly));
        EXPECT_EQ(attributeChanges() > 0, step.changes) << "read-only " << step.readOnly;
    }
    close(watch);
}

TEST(Environment, SetGetAndRemove)
{
    EXPECT_EQ(gSetenv(L"ZOR_ENV_TEST", L"\u00e9t\u00e9"), 0);
    EXPECT_STREQ(gGetenv(L"ZOR_ENV_TEST"), L"\u00e9t\u00e9");
    // Nothing after the equals sign removes the variable rather than setting it to an empty value.
    // A string with no equals sign is refused.
    EXPECT_EQ(gPutenv(L"ZOR_ENV_TEST="), 0);
    EXPECT_EQ(gGetenv(L"ZOR_ENV_TEST"), nullptr);
    EXPECT_NE(gPutenv(L"no-equals-sign"), 0);
}

TEST(Environment, ModulesAndSymbols)
{
    EXPECT_EQ(gDllOpen(L"/nonexistent/libnothing.so"), nullptr);
    // Needs the zlib shared library to be installed on the machine that runs the test.
    void *module = gDllOpen(L"libz.so.1");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(gDllSym(module, "zlibVersion"), nullptr);
    EXPECT_EQ(gDllSym(module, "noSuchSymbol"), nullptr);
    EXPECT_EQ(gDllClose(module), 0);
}

// Signing the same folder twice gives two different results, so a signature cannot be worked out
// again from the path and has to be kept by whoever needs it later.
TEST(DirSign, OneOffSignatures)
{
    char first[40], second[40];
    EXPECT_EQ(gDirSign(L"/repo", first), 33);
    EXPECT_EQ(gDirSign(L"/repo", second), 33);
    EXPECT_EQ(first[0], '/');
    EXPECT_STRNE(first, second);
}

} // namespace
