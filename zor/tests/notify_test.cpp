/*
 * Checks how notifications and task dialogs behave when sent through a gNotify table. A Recorder
 * holds such a table as its first member; the handlers installed by NewRecorder cast the table
 * pointer back to the Recorder and append one line per notice, and the tests compare those lines.
 * Further tests cover absent receivers and slots, copying of tables, the reporting of the last
 * raised error, and the accessors of dialogs and buttons. Checks of gErrorClass read the error
 * state left by the calls just before them, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "zor/error.h"
#include "zor/notify.h"

namespace {

// A receiver that writes down what arrives, its table first as receivers do.
struct Recorder {
    gNotify table;
    std::vector<std::wstring> lines;
    bool usrbrk = false;
    // What the dialog handler returns. It differs from -1 (no receiver) and 0 (no dialog), so a
    // test can tell the three outcomes apart.
    int answer = 2;
};

// The pointer must be the table of a Recorder. A table made by gNotifyDup must not be passed here,
// since no Recorder surrounds it.
Recorder &Of(gNotify *notify)
{
    return *reinterpret_cast<Recorder *>(notify);
}

void Note(gNotify *notify, const std::wstring &line)
{
    Of(notify).lines.push_back(line);
}

// The caller owns the result and deletes it as a Recorder, not through the table pointer.
Recorder *NewRecorder()
{
    Recorder *recorder = new Recorder;
    gNotify &t = recorder->table;
    t.start = [](gNotify *n, const wchar_t *title, const wchar_t *text) { Note(n, L"start " + std::wstring(title) + L": " + text); };
    t.done = [](gNotify *n, const wchar_t *text) { Note(n, L"done " + std::wstring(text)); };
    t.cancel = [](gNotify *n, const wchar_t *text) { Note(n, L"cancel " + std::wstring(text)); };
    t.abort = [](gNotify *n, const wchar_t *text) { Note(n, L"abort " + std::wstring(text)); };
    t.info = [](gNotify *n, const wchar_t *text) { Note(n, L"info " + std::wstring(text)); };
    t.warning = [](gNotify *n, const wchar_t *text) { Note(n, L"warning " + std::wstring(text)); };
    t.error = [](gNotify *n, const wchar_t *text) { Note(n, L"error " + std::wstring(text)); };
    t.action = [](gNotify *n, const wchar_t *name, const wchar_t *text) { Note(n, L"action " + std::wstring(name) + L": " + text); };
    t.progress = [](gNotify *n, const wchar_t *text) { Note(n, L"progress " + std::wstring(text)); };
    t.isUsrbrk = [](gNotify *n) { return Of(n).usrbrk; };
    t.showTaskDialog = [](gNotify *n, gTaskDialog *) { return Of(n).answer; };
    return recorder;
}

using Lines = std::vector<std::wstring>;

TEST(Notify, EachNotificationReachesItsSlot)
{
    Recorder *r = NewRecorder();
    gNotify *n = &r->table;
    // Format arguments are expanded before the handler runs, so the slot receives the finished
    // text "master to 3".
    gNotifyStart(n, L"Update", L"%s to %d", L"master", 3);
    gNotifyAction(n, L"Deleted", L"%s", L"a/b.dwx");
    gNotifyProgress(n, L"%d%%", 50);
    gNotifyInfo(n, L"i");
    gNotifyWarning(n, L"w");
    gNotifyError(n, L"e");
    gNotifyDone(n, L"ok");
    gNotifyCancel(n, L"c");
    gNotifyAbort(n, L"a");
    // Comparing the whole vector also catches notices that are duplicated, extra or out of order.
    EXPECT_EQ(r->lines, (Lines{L"start Update: master to 3", L"action Deleted: a/b.dwx", L"progress 50%", L"info i",
                               L"warning w", L"error e", L"done ok", L"cancel c", L"abort a"}));
    EXPECT_FALSE(gNotifyIsUsrbrk(n));
    r->usrbrk = true;
    EXPECT_TRUE(gNotifyIsUsrbrk(n));
    delete r;
}

TEST(Notify, LongTextsAreCut)
{
    Recorder *r = NewRecorder();
    std::wstring longText(3000, L'x');
    gNotifyInfo(&r->table, L"%s", longText.c_str());
    ASSERT_EQ(r->lines.size(), 1u);
    // Of the 3000 characters, 1023 arrive. The recorder adds "info " afterwards, so the prefix
    // does not count towards that limit.
    EXPECT_EQ(r->lines[0], L"info " + std::wstring(1023, L'x'));
    delete r;
}

TEST(Notify, MissingTablesAndSlotsDropNotifications)
{
    // These calls have no result to check; the test passes them by returning without a crash, for
    // the null receiver as well as for a NULL pointer.
    gNotifyStart(gNotifyNull(), L"t", L"x");
    gNotifyDone(NULL, L"x");
    gNotifyOops(NULL, L"x");
    EXPECT_FALSE(gNotifyIsUsrbrk(gNotifyNull()));

    gTaskDialog *dialog = gTaskDialogNew();
    // Without a receiver the answer is -1, with one it is the recorder's 2, and a NULL dialog
    // gives 0 together with an invalid-arguments error.
    EXPECT_EQ(gNotifyShowTaskDialog(gNotifyNull(), dialog), -1);
    EXPECT_EQ(gNotifyShowTaskDialog(NULL, dialog), -1);
    Recorder *r = NewRecorder();
    EXPECT_EQ(gNotifyShowTaskDialog(&r->table, dialog), 2);
    EXPECT_EQ(gNotifyShowTaskDialog(&r->table, NULL), 0);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    // Empties a single slot of an otherwise complete table, to show that the sender tests the slot
    // and not just the table.
    r->table.error = NULL;
    gNotifyError(&r->table, L"dropped");
    EXPECT_TRUE(r->lines.empty());
    gTaskDialogFree(dialog);
    delete r;
}

TEST(Notify, TablesAreCopiedSlotBySlot)
{
    Recorder *r = NewRecorder();
    gNotify *copy = gNotifyDup(&r->table);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->showTaskDialog, r->table.showTaskDialog);
    // Clearing the copy first matters: otherwise the check after gNotifyCopy could pass on
    // pointers left over from gNotifyDup.
    EXPECT_TRUE(gNotifyInit(copy));
    EXPECT_EQ(copy->start, nullptr);
    EXPECT_EQ(copy->showTaskDialog, nullptr);
    gNotifyCopy(copy, &r->table);
    EXPECT_EQ(copy->error, r->table.error);
    gNotifyFree(copy);

    EXPECT_EQ(gNotifyDup(NULL), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_FALSE(gNotifyInit(NULL));
    gNotifyFree(NULL);
    delete r;
}

// One call of gNotifyOops and the lines it should cause. "error DETAIL" is a placeholder that the
// test replaces with the real error text, which is known only once the error has been raised.
struct OopsCase {
    const wchar_t *format;
    Lines expected;
};

TEST(Notify, OopsReportsTheLastError)
{
    // A null format and a format equal to the raised text both give one error line; a different
    // text adds a second one. The abort line comes last in each case.
    const OopsCase cases[] = {
        {NULL, {L"error DETAIL", L"abort action.sAborted"}},
        {L"disk full", {L"error DETAIL", L"abort action.sAborted"}},
        {L"while saving", {L"error DETAIL", L"error while saving", L"abort action.sAborted"}},
    };
    for (const OopsCase &c : cases) {
        Recorder *r = NewRecorder();
        gRaiseNotFound(L"disk full");
        // Read before gNotifyOops runs, so the expectation does not depend on what that call does
        // to the error state.
        std::wstring detail = gErrorDetail();
        gNotifyOops(&r->table, c.format);
        Lines expected;
        for (const std::wstring &line : c.expected)
            expected.push_back(line == L"error DETAIL" ? L"error " + detail : line);
        EXPECT_EQ(r->lines, expected) << (c.format ? c.format : L"(none)");
        delete r;
    }
}

TEST(Notify, OopsAfterACancelOnlyCancels)
{
    Recorder *r = NewRecorder();
    gRaiseCanceled(NULL);
    gNotifyOops(&r->table, L"ignored");
    // For a canceled error the passed text is not reported, and neither an error nor an abort line
    // appears.
    EXPECT_EQ(r->lines, (Lines{L"cancel action.sCanceled"}));
    delete r;
}

TEST(TaskDialog, TextsIconAndButtons)
{
    gTaskDialog *dialog = gTaskDialogNew();
    ASSERT_NE(dialog, nullptr);
    // Unset texts of an existing dialog read as empty strings, whereas a NULL dialog gives a null
    // pointer.
    EXPECT_STREQ(gTaskDialogTitle(dialog), L"");
    EXPECT_STREQ(gTaskDialogId(dialog), L"");
    EXPECT_EQ(gTaskDialogIcon(dialog), 0);
    EXPECT_TRUE(gTaskDialogSetTitle(dialog, L"Title"));
    EXPECT_TRUE(gTaskDialogSetTitle(dialog, L"Other title"));
    EXPECT_TRUE(gTaskDialogSetInstruction(dialog, L"Do it?"));
    EXPECT_TRUE(gTaskDialogSetContent(dialog, L"Content"));
    EXPECT_TRUE(gTaskDialogSetId(dialog, L"{ID}"));
    EXPECT_TRUE(gTaskDialogSetIcon(dialog, gTaskIconWarning));
    EXPECT_STREQ(gTaskDialogTitle(dialog), L"Other title");
    EXPECT_STREQ(gTaskDialogInstruction(dialog), L"Do it?");
    EXPECT_STREQ(gTaskDialogContent(dialog), L"Content");
    EXPECT_STREQ(gTaskDialogId(dialog), L"{ID}");
    EXPECT_EQ(gTaskDialogIcon(dialog), 3);
    EXPECT_FALSE(gTaskDialogSetTitle(dialog, NULL));

    // The buttons are handed over as they are created; the test keeps no pointer to them and frees
    // only the dialog.
    EXPECT_TRUE(gTaskDialogAddButton(dialog, gTaskButtonNew(1, L"Retry", NULL)));
    EXPECT_TRUE(gTaskDialogAddButton(dialog, gTaskButtonNew(2, L"Skip", L"Leave it")));
    EXPECT_EQ(gTaskDialogButtonCount(dialog), 2u);
    gTaskButton *second = gTaskDialogButtonAt(dialog, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gTaskButtonId(second), 2);
    EXPECT_STREQ(gTaskButtonText(second), L"Skip");
    EXPECT_STREQ(gTaskButtonDesc(second), L"Leave it");
    // The first button was created with a NULL description, which reads back as an empty string.
    EXPECT_STREQ(gTaskButtonDesc(gTaskDialogButtonAt(dialog, 0)), L"");
    // With two buttons the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(gTaskDialogButtonAt(dialog, 2), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gTaskDialogFree(dialog);
}

TEST(TaskDialog, InvalidArguments)
{
    // An id of 0 is refused; 0 is also what gNotifyShowTaskDialog returns for a NULL dialog. The
    // button text is required as well, while the description may be NULL.
    EXPECT_EQ(gTaskButtonNew(0, L"x", NULL), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gTaskButtonNew(1, NULL, NULL), nullptr);
    // Each getter has its own answer for a NULL handle: -1 for an id, a null pointer for a text, 0
    // for a count.
    EXPECT_EQ(gTaskButtonId(NULL), -1);
    EXPECT_EQ(gTaskButtonText(NULL), nullptr);
    EXPECT_EQ(gTaskDialogTitle(NULL), nullptr);
    EXPECT_EQ(gTaskDialogButtonCount(NULL), 0u);
    EXPECT_FALSE(gTaskDialogAddButton(NULL, NULL));
    gTaskDialogFree(NULL);
    gTaskButtonFree(NULL);
}

} // namespace
