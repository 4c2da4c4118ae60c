// A notification receiver for the working-copy tests: it keeps every notice
// as one line "kind:text" and answers task dialogs from a queue.
#ifndef ZOR_TESTS_NOTICE_LOG_H
#define ZOR_TESTS_NOTICE_LOG_H

#include <deque>
#include <string>
#include <vector>

#include "zor/notify.h"

// The slots are lambdas without captures, so a handler knows its log only through the gNotify
// pointer it receives, which of() casts back. Notices pile up in lines in the order they arrive,
// and shown dialogs fill dialogs and contents in step, so equal indexes belong to the same dialog.
struct NoticeLog {
    gNotify table; // first, so the table's address is the log's
    std::vector<std::wstring> lines;
    std::vector<std::wstring> dialogs; // ids of the dialogs shown
    std::vector<std::wstring> contents;
    std::deque<int> answers;           // -1 once empty
    bool usrbrk = false;

    NoticeLog()
    {
        // Clears the slots that get no handler below, such as info and warning.
        table = {};
        // The title is dropped and only the text is logged, as "start:text".
        table.start = [](gNotify *n, const wchar_t *, const wchar_t *t) { of(n).add(L"start", t); };
        table.done = [](gNotify *n, const wchar_t *t) { of(n).add(L"done", t); };
        table.cancel = [](gNotify *n, const wchar_t *t) { of(n).add(L"cancel", t); };
        table.abort = [](gNotify *n, const wchar_t *t) { of(n).add(L"abort", t); };
        table.error = [](gNotify *n, const wchar_t *t) { of(n).add(L"error", t); };
        // The name becomes part of the kind, so an action "Deleted" on a.dwx is logged as "action
        // Deleted:a.dwx".
        table.action = [](gNotify *n, const wchar_t *name, const wchar_t *t) {
            of(n).add(std::wstring(L"action ") + name, t);
        };
        table.progress = [](gNotify *n, const wchar_t *t) { of(n).add(L"progress", t); };
        table.isUsrbrk = [](gNotify *n) { return of(n).usrbrk; };
        table.showTaskDialog = [](gNotify *n, gTaskDialog *dialog) {
            NoticeLog &log = of(n);
            log.dialogs.push_back(gTaskDialogId(dialog));
            log.contents.push_back(gTaskDialogContent(dialog));
            // The dialog is already recorded here, so a test without queued answers can still
            // check what was shown.
            if (log.answers.empty())
                return -1;
            int answer = log.answers.front();
            log.answers.pop_front();
            return answer;
        };
    }
    gNotify *notify() { return &table; }
    // Valid only for the table inside a NoticeLog; a separate gNotify has no log behind it.
    static NoticeLog &of(gNotify *n) { return *reinterpret_cast<NoticeLog *>(n); }
    // A null text is logged as empty, giving "done:".
    void add(const std::wstring &kind, const wchar_t *text) { lines.push_back(kind + L":" + (text ? text : L"")); }
    bool has(const std::wstring &line) const
    {
        for (const std::wstring &l : lines) {
            if (l == line)
                return true;
        }
        return false;
    }
    size_t count(const std::wstring &prefix) const
    {
        size_t n = 0;
        // Adds 1 for each line that begins with the prefix. A line shorter than the prefix does
        // not match, and an empty prefix counts every line.
        for (const std::wstring &l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
};

#endif
