// The facade's changing commands on a working copy of a live server: folder
// placeholders, index changes, commits, old revisions of one file, updates,
// resets and fetches.
#include <git2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "../command_entries.h"
#include "repository_support.h"
#include "zor/command.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/login.h"
#include "zor/tree.h"

namespace {

// The three lines take 38, 2 and 28 bytes, 68 in all, with no line break at the end. Tests compare
// whole files with this text, so a single differing byte shows.
const std::string kPlaceholder = "# Ignore everything in this directory\n*\n# Except this file !.gitkeep";

// The action lines a command reports.
struct Actions {
    // Has to stay the first member: the callback casts the gNotify pointer it is given back to
    // Actions.
    gNotify table{};
    std::vector<std::wstring> paths;
    Actions()
    {
        table.action = [](gNotify *n, const wchar_t *, const wchar_t *text) {
            reinterpret_cast<Actions *>(n)->paths.push_back(text);
        };
    }
    // Matches the whole line, so "plans/" is not found in "plans/a.txt".
    bool shows(const std::wstring &path) const
    {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

// Each test gets a freshly built and connected working copy of the server's repository. The tests
// change it through the facade and then look at the result by other ways: the files on disk, a
// repository handle of their own, or the server's repository.
class CommandChanges : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The login belongs to no particular working copy. It is set before the build, which
        // already talks to the server, and TearDown clears it so that it does not reach the next
        // test.
        gLoginInfoSet(L"writer", nullptr, Widen(kUserCode).c_str());
        // The trailing "/" lets the helpers append relative paths directly. It is also part of the
        // spelling under which the facade knows the connection.
        folder_ = root() + "/copy/";
        workdir_ = Widen(folder_);
        std::wstring url = L"http://127.0.0.1:" + std::to_wstring(port()) + L"/repos/ann/plan";
        ASSERT_TRUE(gCommandBuild(workdir_.c_str(), url.c_str(), nullptr, nullptr, nullptr)) << Narrow(gErrorDetail());
    }
    void TearDown() override
    {
        // Must use the same spelling as the build, and runs before the base class takes its set-up
        // down.
        gCommandDisconnect(workdir_.c_str());
        gLoginInfoClear();
        RepositoryTest::TearDown();
    }

    const wchar_t *workdir() const { return workdir_.c_str(); }

    void Write(const std::string &path, const std::string &text)
    {
        // Creates missing parent folders, so a test can name a nested path at once. An existing
        // file is replaced.
        std::filesystem::path full = folder_ + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    std::string Read(const std::string &path)
    {
        // A missing file reads as "", which the case tables use as the expected content when
        // nothing may be written.
        std::ifstream in(folder_ + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Staged(const std::string &path)
    {
        // Looks into the index through a separate handle and not through the facade's connection,
        // so it sees what a command has saved. A copy or index that can't be opened counts as not
        // staged.
        Repository copy(gRepositoryOpen(workdir()));
        gIndex *index = copy ? gIndexHead(copy.get(), false) : nullptr;
        bool staged = index && gIndexEntryBypath(index, Widen(path).c_str());
        gIndexFree(index);
        return staged;
    }
    bool ServerHas(const std::string &path)
    {
        // Asks the server's own repository for the tree of master, so a commit that stayed local
        // does not count. Without that tree the answer is false.
        Repository server = Open();
        gTree *tree = gTreeByref(server.get(), L"refs/heads/master");
        gTreeEntry *entry = tree ? gTreeEntryBypath(tree, Widen(path).c_str()) : nullptr;
        gTreeEntryFree(entry);
        gTreeFree(tree);
        return entry != nullptr;
    }
    // The list is taken by value so that a test can pass it in braces; the pointers need to live
    // only for the call.
    bool Commit(std::vector<const wchar_t *> paths, gNotify *notify = nullptr)
    {
        return gCommandCommit(workdir(), L"writer", L"change", paths.size(), paths.data(), notify);
    }
    // The paths the facade lists directly under the top.
    std::vector<std::wstring> Listed()
    {
        // record appends each reported entry to the list passed as user data; the third element of
        // an entry is its path.
        Entries entries;
        gCommandList(workdir(), L"", record, &entries);
        std::vector<std::wstring> paths;
        for (const Entry &entry : entries)
            paths.push_back(std::get<2>(entry));
        return paths;
    }

    // Writes a commit object straight into the working copy's store, with
    // a tree that need not be there, and points the reference at it.
    std::string PlantCommit(const std::string &tree, const std::string &parent, const char *reference)
    {
        git_repository *git = nullptr;
        EXPECT_EQ(git_repository_open(&git, folder_.c_str()), 0);
        // The text is put together by hand in Git's commit format: headers, an empty line, then
        // the message. With an empty parent the "parent" line is left out, which makes a root
        // commit.
        std::string text = "tree " + tree + "\n" + (parent.empty() ? "" : "parent " + parent + "\n") +
                           "author ann <ann> 1700000000 +0000\ncommitter ann <ann> 1700000000 +0000\n\nplanted\n";
        git_odb *odb = nullptr;
        git_oid id;
        EXPECT_EQ(git_repository_odb(&odb, git), 0);
        // Stores the raw bytes as a commit object. This has to come before the reference is made,
        // which needs an existing object to point at.
        EXPECT_EQ(git_odb_write(&id, odb, text.data(), text.size(), GIT_OBJECT_COMMIT), 0);
        git_reference *moved = nullptr;
        // The 1 forces the creation, so a reference that exists already, such as master, is moved
        // instead of causing an error.
        EXPECT_EQ(git_reference_create(&moved, git, reference, &id, 1, nullptr), 0);
        git_reference_free(moved);
        git_odb_free(odb);
        git_repository_free(git);
        // The libgit2 call returns a buffer it reuses, and the conversion to std::string copies
        // the id out of it.
        return git_oid_tostr_s(&id);
    }
    std::string LocalHead()
    {
        Repository copy(gRepositoryOpen(workdir()));
        gCommit *head = gCommitHead(copy.get());
        // The id is turned into text while the commit is still held; without a head the result is
        // empty.
        std::string id = head ? Narrow(gOidToStr(gCommitId(head))) : std::string();
        gCommitFree(head);
        return id;
    }
    static gOid Id(const std::string &text)
    {
        gOid id{};
        EXPECT_TRUE(gOidFromStr(&id, Widen(text).c_str())) << text;
        return id;
    }

    // The same folder twice: narrow for the file helpers, wide for the facade.
    std::string folder_;
    std::wstring workdir_;
};

TEST_F(CommandChanges, WithoutAConnectionEveryChangeFailsAtOnce)
{
    // The same folder spelled without its trailing "/" was never connected.
    std::wstring other = workdir_.substr(0, workdir_.size() - 1);
    // Points into other, which therefore has to outlive the cases below.
    const wchar_t *w = other.c_str();
    const wchar_t *paths[] = {L"a.txt"};
    Write("a.txt", "text");
    // A real commit id, so the reset in the table can't fail merely because its target is unknown.
    gOid head = Id(LocalHead());
    // The commands disagree on how they report failure: the bool ones give false, here 0, while
    // checkout and reset give 1. Wrapping each in an int lets a single loop check them all.
    struct Case {
        const char *name;
        std::function<int()> call;
        int failure;
    } cases[] = {
        {"mkdir", [&] { return int(gCommandMkdir(w, L"made/")); }, 0},
        {"add", [&] { return int(gCommandAdd(w, L"a.txt")); }, 0},
        {"move", [&] { return int(gCommandMove(w, L"a.txt", L"b.txt")); }, 0},
        {"rm", [&] { return int(gCommandRm(w, 1, paths, nullptr)); }, 0},
        {"revert", [&] { return int(gCommandRevert(w, 1, paths, nullptr)); }, 0},
        {"commit", [&] { return int(gCommandCommit(w, L"writer", L"m", 1, paths, nullptr)); }, 0},
        {"update", [&] { return gCommandCheckout(w, nullptr, nullptr, nullptr, nullptr); }, 1},
        {"file", [&] { return gCommandCheckout(w, nullptr, L"a.txt", L"old.txt", nullptr); }, 1},
        {"reset", [&] { return gCommandReset(w, &head, nullptr, nullptr); }, 1},
        {"fetch", [&] { return int(gCommandFetch(w, nullptr, nullptr)); }, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.failure) << c.name;
    // A failure result alone would not show that mkdir and add left the disk and the index as they
    // were.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "made"));
    EXPECT_FALSE(Staged("a.txt"));
}

TEST_F(CommandChanges, MkdirWritesThePlaceholderAndStagesWhatLiesBelow)
{
    // An existing folder with a spoilt placeholder and an unstaged file.
    Write("old/.gitkeep", "spoilt and much longer than the placeholder text, which must not keep this tail");
    Write("old/inside.txt", "inside");
    // An empty below means that the folder holds no other file whose staging has to be checked.
    struct Case {
        const wchar_t *folder;
        std::string placeholder;
        std::string below;
    } cases[] = {
        {L"new/", "new/.gitkeep", ""},
        {L"deep/er/", "deep/er/.gitkeep", ""},
        {L"old/", "old/.gitkeep", "old/inside.txt"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(gCommandMkdir(workdir(), c.folder)) << Narrow(gErrorDetail());
        // The spoilt text has 79 bytes and the placeholder 68. Writing over it without truncating
        // would leave an 11-byte tail, and this comparison would fail.
        EXPECT_EQ(Read(c.placeholder), kPlaceholder) << c.placeholder;
        EXPECT_TRUE(Staged(c.placeholder)) << c.placeholder;
        if (!c.below.empty()) {
            EXPECT_TRUE(Staged(c.below)) << c.below;
        }
    }
    // Guards the expected text itself, since every comparison above would follow an accidental
    // edit of the constant.
    EXPECT_EQ(kPlaceholder.size(), 68u);
}

TEST_F(CommandChanges, MkdirWhereAFileIsInTheWayFailsWithTheFolderMessage)
{
    // A plain file already has the name the folder needs.
    Write("taken", "a file");
    EXPECT_FALSE(gCommandMkdir(workdir(), L"taken/"));
    // The detail has to name the folder as the caller spelled it, with its "/".
    EXPECT_NE(std::wstring(gErrorDetail()).find(L"Cannot create the folder taken/"), std::wstring::npos)
        << Narrow(gErrorDetail());
    EXPECT_FALSE(Staged("taken/.gitkeep"));
}

TEST_F(CommandChanges, CommittingAFolderPathCommitsItsPlaceholderAndShowsTheFolder)
{
    ASSERT_TRUE(gCommandMkdir(workdir(), L"plans/"));
    Write("plans/a.txt", "staged, not committed");
    // Staged beside the placeholder, so a commit that took the whole index or everything below the
    // folder would bring it along.
    ASSERT_TRUE(gCommandAdd(workdir(), L"plans/a.txt"));
    Actions actions;
    ASSERT_TRUE(Commit({L"plans/"}, &actions.table)) << Narrow(gErrorDetail());
    EXPECT_TRUE(ServerHas("plans/.gitkeep"));
    EXPECT_FALSE(ServerHas("plans/a.txt")) << "only the placeholder was named";
    EXPECT_TRUE(actions.shows(L"plans/"));
    // Users see the folder and not the file that stands for it, so no action line may mention the
    // placeholder.
    for (const std::wstring &path : actions.paths)
        EXPECT_EQ(path.find(L".gitkeep"), std::wstring::npos) << Narrow(path.c_str());
}

TEST_F(CommandChanges, RevertingAFolderPathRevertsOnlyItsPlaceholder)
{
    ASSERT_TRUE(gCommandMkdir(workdir(), L"plans/"));
    Write("plans/a.txt", "first");
    ASSERT_TRUE(gCommandAdd(workdir(), L"plans/a.txt"));
    // Both files are committed first, so each has a state that a revert could bring back.
    ASSERT_TRUE(Commit({L"plans/", L"plans/a.txt"})) << Narrow(gErrorDetail());
    Write("plans/.gitkeep", "changed");
    Write("plans/a.txt", "changed");
    Actions actions;
    const wchar_t *folder = L"plans/";
    // The address of the single pointer serves as a list of one path.
    ASSERT_TRUE(gCommandRevert(workdir(), 1, &folder, &actions.table)) << Narrow(gErrorDetail());
    EXPECT_EQ(Read("plans/.gitkeep"), kPlaceholder);
    // The other file in the folder keeps its local change, so the folder path is not taken as
    // "everything below".
    EXPECT_EQ(Read("plans/a.txt"), "changed");
    EXPECT_TRUE(actions.shows(L"plans/"));
}

TEST_F(CommandChanges, AddMoveAndRemoveChangeTheIndex)
{
    Write("a.txt", "text");
    // The steps build on each other: the move needs the staged a.txt, and the removal needs the
    // b.txt that the move leaves in the index.
    ASSERT_TRUE(gCommandAdd(workdir(), L"a.txt"));
    EXPECT_TRUE(Staged("a.txt"));
    ASSERT_TRUE(gCommandMove(workdir(), L"a.txt", L"b.txt")) << Narrow(gErrorDetail());
    EXPECT_FALSE(Staged("a.txt"));
    EXPECT_TRUE(Staged("b.txt"));
    Actions actions;
    const wchar_t *paths[] = {L"b.txt"};
    ASSERT_TRUE(gCommandRm(workdir(), 1, paths, &actions.table)) << Narrow(gErrorDetail());
    EXPECT_FALSE(Staged("b.txt"));
    EXPECT_TRUE(actions.shows(L"b.txt"));
}

// No command reads, makes or moves anything outside its working copy: not
// through "..", an absolute path or a symbolic link to a folder outside.
TEST_F(CommandChanges, PathsThatLeaveTheWorkingCopyAreRefused)
{
    const std::string outside = root() + "/outside/";
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "victim.txt") << "theirs";
    // "link/victim.txt" contains no ".." and looks like an inner path, yet it leads outside once
    // the link is followed.
    std::filesystem::create_symlink(outside, folder_ + "link");
    Write("mine.txt", "mine");
    // Staged so that the cases moving it out have a valid source and the target is what has to be
    // refused.
    ASSERT_TRUE(gCommandAdd(workdir(), L"mine.txt"));
    const std::wstring absolute = Widen(outside + "victim.txt");
    const std::wstring absoluteFolder = Widen(outside + "made/");

    // run gives true for success in every case. Checkout reports success as 0, so its cases
    // compare with 0 to fit the others.
    struct Case {
        const char *name;
        std::function<bool()> run;
    } cases[] = {
        {"mkdir ..", [&] { return gCommandMkdir(workdir(), L"../outside/made/"); }},
        {"mkdir absolute", [&] { return gCommandMkdir(workdir(), absoluteFolder.c_str()); }},
        {"mkdir through a link", [&] { return gCommandMkdir(workdir(), L"link/made/"); }},
        {"move in from ..", [&] { return gCommandMove(workdir(), L"../outside/victim.txt", L"taken.txt"); }},
        {"move in from absolute", [&] { return gCommandMove(workdir(), absolute.c_str(), L"taken.txt"); }},
        {"move in through a link", [&] { return gCommandMove(workdir(), L"link/victim.txt", L"taken.txt"); }},
        {"move out", [&] { return gCommandMove(workdir(), L"mine.txt", L"../outside/mine.txt"); }},
        {"move out through a link", [&] { return gCommandMove(workdir(), L"mine.txt", L"link/mine.txt"); }},
        {"add through a link", [&] { return gCommandAdd(workdir(), L"link/victim.txt"); }},
        {"add ..", [&] { return gCommandAdd(workdir(), L"../outside/victim.txt"); }},
        {"commit through a link",
         [&] {
             const wchar_t *paths[] = {L"link/victim.txt"};
             return gCommandCommit(workdir(), L"writer", L"taken", 1, paths, nullptr);
         }},
        {"revert through a link",
         [&] {
             const wchar_t *paths[] = {L"link/victim.txt"};
             return gCommandRevert(workdir(), 1, paths, nullptr);
         }},
        {"old revision written outside",
         [&] { return gCommandCheckout(workdir(), G_COMMAND_HEAD_REVISION, L"mine.txt", L"../outside/old.txt", nullptr) == 0; }},
        {"old revision written through a link",
         [&] { return gCommandCheckout(workdir(), G_COMMAND_HEAD_REVISION, L"mine.txt", L"link/old.txt", nullptr) == 0; }},
    };
    for (const Case &c : cases) {
        // Without the clearing, the class left by one case could satisfy the check of the next
        // even if that one set no error.
        gErrorClear();
        EXPECT_FALSE(c.run()) << c.name;
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs) << c.name;
    }
    std::vector<std::string> left;
    // Walks the outside folder to the bottom: a created folder, a moved file or a written revision
    // would each add a name, and a victim moved away would remove one.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(outside))
        left.push_back(std::filesystem::relative(entry.path(), outside).string());
    EXPECT_EQ(left, std::vector<std::string>{"victim.txt"});
    EXPECT_FALSE(std::filesystem::exists(folder_ + "taken.txt"));
    EXPECT_TRUE(Staged("mine.txt"));
    EXPECT_FALSE(Staged("link/victim.txt"));
    // Inside, a link to a file is itself what is staged and moved.
    std::filesystem::create_symlink("mine.txt", folder_ + "pointer");
    // The last part of the path may be a link. The refused cases reach their file through a folder
    // that is a link.
    EXPECT_TRUE(gCommandAdd(workdir(), L"pointer")) << Narrow(gErrorDetail());
    EXPECT_TRUE(gCommandMove(workdir(), L"pointer", L"moved")) << Narrow(gErrorDetail());
}

// The server's line of two commits of "plan.txt", brought into the copy.
class CommandRevisions : public CommandChanges {
protected:
    void SetUp() override
    {
        // The copy is built before the two commits exist, so they reach it only through the fetch
        // below.
        CommandChanges::SetUp();
        first_ = CommitFiles({{"plan.txt", "first"}});
        second_ = CommitFiles({{"plan.txt", "second"}});
        ASSERT_TRUE(gCommandFetch(workdir(), nullptr, nullptr)) << Narrow(gErrorDetail());
        // Confirms that the fetch updated the file on disk, which the expectations of the tests
        // rely on.
        ASSERT_EQ(Read("plan.txt"), "second");
        // Leaves plan.txt modified, so a test can tell whether a command touches it. Tests that
        // move the working copy write "second" back first.
        Write("plan.txt", "local change");
    }
    std::string first_, second_;
};

TEST_F(CommandRevisions, CheckoutOfAFileWritesTheSelectedRevision)
{
    gOid first = Id(first_), second = Id(second_), unknown{};
    // A random id stands for a revision that is not on the line.
    gOidRand(&unknown);
    // selector picks the revision, result is the expected return value, and an empty content means
    // that no target file may appear.
    struct Case {
        const char *name;
        const gOid *selector;
        const wchar_t *path;
        int result;
        std::string content;
    } cases[] = {
        {"head", G_COMMAND_HEAD_REVISION, L"plan.txt", 0, "second"},
        {"parent: the tracking commit below the cover", G_COMMAND_PARENT_REVISION, L"plan.txt", 0, "second"},
        {"first on the tracking line", &first, L"plan.txt", 0, "first"},
        {"second on the tracking line", &second, L"plan.txt", 0, "second"},
        {"not on the line", &unknown, L"plan.txt", 1, ""},
        {"no such file", G_COMMAND_HEAD_REVISION, L"missing.txt", 1, ""},
    };
    for (const Case &c : cases) {
        // Removes the file of the case before, whose content would otherwise hide that a failing
        // case wrote nothing, or that a successful one did not write.
        std::filesystem::remove(folder_ + "old.txt");
        EXPECT_EQ(gCommandCheckout(workdir(), c.selector, c.path, L"old.txt", nullptr), c.result) << c.name;
        // Head and parent both yield "second" here. Going one commit too far back for the parent
        // would yield "first".
        EXPECT_EQ(Read("old.txt"), c.content) << c.name;
    }
    EXPECT_EQ(Read("plan.txt"), "local change") << "only the target is written";
}

TEST_F(CommandChanges, CheckoutOfAFileWithTheParentSelectorOnAParentlessHeadFails)
{
    // The empty parent makes the planted commit a root, and the branch is moved to it, so the
    // parent selector has nothing to pick.
    PlantCommit(StoreTree({{"plan.txt", "root"}}), "", "refs/heads/master");
    EXPECT_EQ(gCommandCheckout(workdir(), G_COMMAND_PARENT_REVISION, L"plan.txt", L"old.txt", nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "old.txt"));
}

TEST_F(CommandChanges, CheckoutOfAFileFetchesTheTreeAndBlobOrAnswersMinusOneWithoutTheTree)
{
    // An id that no object of either side has.
    const std::string nowhere = "0123456789abcdef0123456789abcdef01234567";
    // The result tells the failures apart: -1 when the tree can't be had at all, against the 1 of
    // an unknown revision or file.
    struct Case {
        const char *name;
        std::string tree;
        int result;
        std::string content;
    } cases[] = {
        {"tree only on the server", StoreTree({{"plan.txt", "served"}}), 0, "served"},
        {"tree nowhere", nowhere, -1, ""},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(folder_ + "old.txt");
        // The current head becomes the parent, so the planted commit extends the line. In the
        // second round that parent is the commit planted in the first.
        PlantCommit(c.tree, LocalHead(), "refs/heads/master");
        EXPECT_EQ(gCommandCheckout(workdir(), G_COMMAND_HEAD_REVISION, L"plan.txt", L"old.txt", nullptr), c.result)
            << c.name << ": " << Narrow(gErrorDetail());
        // For the served tree the content shows that the blob was brought over too, as planting
        // writes nothing but the commit object.
        EXPECT_EQ(Read("old.txt"), c.content) << c.name;
    }
}

TEST_F(CommandRevisions, UpdateAndResetMoveTheWorkingCopyAndReloadIt)
{
    // Takes back the local change from SetUp, so the update starts from an unmodified file.
    Write("plan.txt", "second");
    CommitFiles({{"plan.txt", "third"}, {"more.txt", "more"}});
    EXPECT_EQ(gCommandCheckout(workdir(), G_COMMAND_PARENT_REVISION, nullptr, nullptr, nullptr), 1)
        << "the parent selector names no revision to update to";
    EXPECT_EQ(Read("plan.txt"), "second");
    // With neither selector nor path the call updates the whole working copy to the newest state,
    // "third".
    ASSERT_EQ(gCommandCheckout(workdir(), nullptr, nullptr, nullptr, nullptr), 0) << Narrow(gErrorDetail());
    EXPECT_EQ(Read("more.txt"), "more");
    // The disk alone would not show a reload; the listing comes from the facade's own view of the
    // working copy.
    std::vector<std::wstring> listed = Listed();
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"more.txt"), listed.end()) << "reloaded after the update";

    gOid first = Id(first_);
    // Goes back over two commits, from "third" to "first". more.txt came with the third, so it has
    // to leave the listing.
    ASSERT_EQ(gCommandReset(workdir(), &first, nullptr, nullptr), 0) << Narrow(gErrorDetail());
    EXPECT_EQ(Read("plan.txt"), "first");
    listed = Listed();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), L"more.txt"), listed.end()) << "reloaded after the reset";
}

TEST_F(CommandRevisions, FetchOfOnePathBringsItsNewestState)
{
    // Removes the local change, as the file itself is about to be replaced.
    Write("plan.txt", "second");
    CommitFiles({{"plan.txt", "third"}});
    ASSERT_TRUE(gCommandFetch(workdir(), L"plan.txt", nullptr)) << Narrow(gErrorDetail());
    // The copy knew just "second" before the call, so "third" proves that the newer commit was
    // fetched and written to disk.
    EXPECT_EQ(Read("plan.txt"), "third");
}

} // namespace
