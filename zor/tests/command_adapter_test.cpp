// The notify adapter of the commands and the folder placeholder rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/adapter.h"
#include "commands/gitkeep.h"

namespace {

// The test for the ending ignores case and looks at the last eight characters, not at the whole
// file name, so a/x.gitkeep counts and strips to a/x. A placeholder name is added only after a
// trailing slash: a/ becomes a/.gitkeep, while an empty path stays empty.
TEST(CommandGitkeep, PlaceholderNamesAreHiddenAndFolderPathsStandForThem)
{
    struct Case {
        const wchar_t *path;
        bool ends;
        const wchar_t *stripped;
        const wchar_t *placeholder;
    } cases[] = {
        {L"a/.gitkeep", true, L"a/", L"a/.gitkeep"},
        {L"a/b/.GitKeep", true, L"a/b/", L"a/b/.GitKeep"},
        {L".gitkeep", true, L"", L".gitkeep"},
        {L"a/x.gitkeep", true, L"a/x", L"a/x.gitkeep"},
        {L"a/gitkeep", false, L"a/gitkeep", L"a/gitkeep"},
        {L"a/.gitkeep/", false, L"a/.gitkeep/", L"a/.gitkeep/.gitkeep"},
        {L"a/", false, L"a/", L"a/.gitkeep"},
        {L"", false, L"", L""},
    };
    for (const Case &c : cases) {
        // Traces the length of the path, so a failure marked 12 belongs to a/b/.GitKeep.
        SCOPED_TRACE(std::wstring(c.path).size());
        EXPECT_EQ(xGitkeepEndsWith(c.path), c.ends);
        EXPECT_EQ(xGitkeepStrip(c.path), c.stripped);
        EXPECT_EQ(xGitkeepPlaceholder(c.path), c.placeholder);
    }
    EXPECT_EQ(xGitkeepStrip(nullptr), L"");
}

// A caller's table that records each notice by its slot.
struct Caller {
    // Must stay the first member, because of() casts the table's address back to the Caller around
    // it.
    gNotify table{};
    std::vector<std::wstring> lines;
    static Caller &of(gNotify *n) { return *reinterpret_cast<Caller *>(n); }
    // A null text is kept as "-", which tells it apart from an empty one.
    void add(const wchar_t *slot, const wchar_t *text) { lines.push_back(std::wstring(slot) + L":" + (text ? text : L"-")); }
    Caller()
    {
        // Start and action record their title or name in place of a slot name. The lambdas capture
        // nothing, as plain function pointers require, and reach their Caller through n.
        table.start = [](gNotify *n, const wchar_t *title, const wchar_t *t) { of(n).add(title, t); };
        table.done = [](gNotify *n, const wchar_t *t) { of(n).add(L"done", t); };
        table.cancel = [](gNotify *n, const wchar_t *t) { of(n).add(L"cancel", t); };
        table.abort = [](gNotify *n, const wchar_t *t) { of(n).add(L"abort", t); };
        table.info = [](gNotify *n, const wchar_t *t) { of(n).add(L"info", t); };
        table.warning = [](gNotify *n, const wchar_t *t) { of(n).add(L"warning", t); };
        table.error = [](gNotify *n, const wchar_t *t) { of(n).add(L"error", t); };
        table.action = [](gNotify *n, const wchar_t *name, const wchar_t *t) { of(n).add(name, t); };
        table.progress = [](gNotify *n, const wchar_t *t) { of(n).add(L"progress", t); };
        table.isUsrbrk = [](gNotify *) { return true; };
        // Neither 7 nor the true above is what an empty slot yields, so seeing them proves the
        // call was forwarded.
        table.showTaskDialog = [](gNotify *, gTaskDialog *) { return 7; };
    }
};

TEST(CommandAdapter, EveryNoticeReachesTheCallerAndActionsShowFolders)
{
    Caller caller;
    xNotifyAdapter adapter;
    // The adapter must call the slots with the caller's own table, not with n, or the cast in of()
    // would land on the wrong object.
    gNotify *n = xNotifyAdapterInit(&adapter, &caller.table);
    ASSERT_EQ(n, &adapter.table);
    // Only action shortens placeholder paths; a title's text passes through unchanged.
    n->start(n, L"title", L"a/.gitkeep");
    n->done(n, L"done text");
    n->cancel(n, L"c");
    n->abort(n, L"ab");
    n->info(n, L"i");
    n->warning(n, L"w");
    n->error(n, L"e");
    n->action(n, L"action.sAdded", L"dir/sub/.GITKEEP");
    n->action(n, L"action.sAdded", L"dir/file.txt");
    n->action(n, L"action.sAdded", nullptr);
    n->progress(n, L"p");
    EXPECT_EQ(caller.lines, (std::vector<std::wstring>{L"title:a/.gitkeep", L"done:done text", L"cancel:c", L"abort:ab",
                                                       L"info:i", L"warning:w", L"error:e", L"action.sAdded:dir/sub/",
                                                       L"action.sAdded:dir/file.txt", L"action.sAdded:-",
                                                       L"progress:p"}));
    EXPECT_TRUE(n->isUsrbrk(n));
    EXPECT_EQ(n->showTaskDialog(n, nullptr), 7);

    // Slots the caller left empty answer false and 0 and report nothing.
    gNotify empty{};
    // Initialising the same adapter again replaces the earlier caller, whose slots must no longer
    // answer.
    n = xNotifyAdapterInit(&adapter, &empty);
    n->action(n, L"action.sAdded", L"x");
    EXPECT_FALSE(n->isUsrbrk(n));
    EXPECT_EQ(n->showTaskDialog(n, nullptr), 0);
    // Without a caller there is no table to hand out, so code that receives the result has to
    // expect null.
    EXPECT_EQ(xNotifyAdapterInit(&adapter, nullptr), nullptr);
}

} // namespace
