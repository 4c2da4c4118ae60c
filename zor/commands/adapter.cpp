/*
 * Fills a notification table whose slots relay to the caller's table. The lower layer passes the
 * adapter's own table as receiver; each slot gets from it back to the caller and calls the same
 * slot there. A slot the caller left empty drops the notice, or answers false or 0.
 */
#include "commands/adapter.h"

#include <string>

#include "commands/gitkeep.h"

namespace {

// The cast holds only while table is the first member of xNotifyAdapter and the receiver is that
// member, not a copy of it.
gNotify *callerOf(gNotify *table)
{
    return reinterpret_cast<xNotifyAdapter *>(table)->caller;
}

// Each slot passes the notice on to the same slot of the caller's table.
template <typename... Args>
void forward(void (*gNotify::*slot)(gNotify *, Args...), gNotify *table, Args... args)
{
    gNotify *caller = callerOf(table);
    if (caller->*slot)
        (caller->*slot)(caller, args...);
}

} // namespace

gNotify *xNotifyAdapterInit(xNotifyAdapter *adapter, gNotify *caller)
{
    adapter->table = gNotify{};
    adapter->caller = caller;
    if (!caller)
        return nullptr;
    gNotify &t = adapter->table;
    t.start = [](gNotify *n, const wchar_t *title, const wchar_t *text) { forward(&gNotify::start, n, title, text); };
    t.done = [](gNotify *n, const wchar_t *text) { forward(&gNotify::done, n, text); };
    t.cancel = [](gNotify *n, const wchar_t *text) { forward(&gNotify::cancel, n, text); };
    t.abort = [](gNotify *n, const wchar_t *text) { forward(&gNotify::abort, n, text); };
    t.info = [](gNotify *n, const wchar_t *text) { forward(&gNotify::info, n, text); };
    t.warning = [](gNotify *n, const wchar_t *text) { forward(&gNotify::warning, n, text); };
    t.error = [](gNotify *n, const wchar_t *text) { forward(&gNotify::error, n, text); };
    t.action = [](gNotify *n, const wchar_t *name, const wchar_t *text) {
        // Keeps the stripped text alive until the caller's slot returns; a null text goes on as
        // null.
        std::wstring shown = xGitkeepStrip(text);
        forward(&gNotify::action, n, name, text ? shown.c_str() : nullptr);
    };
    t.progress = [](gNotify *n, const wchar_t *text) { forward(&gNotify::progress, n, text); };
    t.isUsrbrk = [](gNotify *n) {
        gNotify *c = callerOf(n);
        return c->isUsrbrk ? c->isUsrbrk(c) : false;
    };
    t.showTaskDialog = [](gNotify *n, gTaskDialog *dialog) {
        gNotify *c = callerOf(n);
        return c->showTaskDialog ? c->showTaskDialog(c, dialog) : 0;
    };
    return &adapter->table;
}
