// Notification tables: formatting texts and handing them to the receiver.
#include "zor/notify.h"

#include <string>
#include "common/failure.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"common/notify";
const size_t kTextMax = 1024;

// A formatted notification text, cut at kTextMax - 1 characters.
class xText {
public:
    xText(const wchar_t *format, va_list args)
    {
        // For a long text gVsnprintfW fills all the characters it is given and writes no
        // terminator. With 2000 characters it stores 1023, and the untouched zero in text_[1023]
        // ends the text. A null format leaves the text empty.
        if (format)
            gVsnprintfW(text_, kTextMax - 1, format, args);
    }
    const wchar_t *get() const { return text_; }

private:
    wchar_t text_[kTextMax] = {};
};

using xTextSlot = void (*)(gNotify *, const wchar_t *);

// Checks the slot before formatting, so a message without a receiver costs no formatting work. The
// caller keeps charge of va_start and va_end.
void xSendV(gNotify *notify, xTextSlot slot, const wchar_t *format, va_list args)
{
    if (!notify || !slot)
        return;
    xText text(format, args);
    slot(notify, text.get());
}

// Makes one variadic sender per slot. The null test on notify comes before the slot is read, and
// xSendV then drops the null slot.
#define X_NOTIFY_TEXT(function, slotName)                                                                  \
    void function(gNotify *notify, const wchar_t *format, ...)                                            \
    {                                                                                                      \
        va_list args;                                                                                      \
        va_start(args, format);                                                                            \
        xSendV(notify, notify ? notify->slotName : NULL, format, args);                                    \
        va_end(args);                                                                                      \
    }

const wchar_t *xCurrentText(const wchar_t *key)
{
    return gI18nTextLookup(gI18nCurrentLang(), key);
}

} // namespace

// Static storage starts zeroed, so the slots are null and sends through this table do nothing. The
// table is shared and not from the heap: callers must neither fill it nor pass it to gNotifyFree.
gNotify *gNotifyNull(void)
{
    static gNotify silent;
    return &silent;
}

// The zeroed table has null slots and stays silent until the caller fills them in.
gNotify *gNotifyNew(void)
{
    gNotify *notify = static_cast<gNotify *>(gCalloc(1, sizeof(gNotify)));
    if (!notify) {
        X_NO_MEMORY(kSource);
    }
    return notify;
}

// A member-by-member copy: whatever the slots or other pointers refer to is shared with the
// original.
gNotify *gNotifyDup(const gNotify *notify)
{
    if (!notify) {
        X_INVALID_ARGS(kSource);
        return NULL;
    }
    gNotify *copy = gNotifyNew();
    if (copy)
        *copy = *notify;
    return copy;
}

void gNotifyFree(gNotify *notify)
{
    gFree(notify);
}

bool gNotifyInit(gNotify *notify)
{
    if (!notify)
        return X_INVALID_ARGS(kSource);
    *notify = gNotify{};
    return true;
}

void gNotifyCopy(gNotify *destination, const gNotify *source)
{
    if (!destination || !source) {
        X_INVALID_ARGS(kSource);
        return;
    }
    *destination = *source;
}

// Written out because this slot also takes a title, which is passed on as it stands; just the
// format is expanded.
void gNotifyStart(gNotify *notify, const wchar_t *title, const wchar_t *format, ...)
{
    if (!notify || !notify->start)
        return;
    va_list args;
    va_start(args, format);
    xText text(format, args);
    va_end(args);
    notify->start(notify, title, text.get());
}

X_NOTIFY_TEXT(gNotifyDone, done)
X_NOTIFY_TEXT(gNotifyCancel, cancel)
X_NOTIFY_TEXT(gNotifyAbort, abort)
X_NOTIFY_TEXT(gNotifyInfo, info)
X_NOTIFY_TEXT(gNotifyWarning, warning)
X_NOTIFY_TEXT(gNotifyError, error)
X_NOTIFY_TEXT(gNotifyProgress, progress)

void gNotifyAction(gNotify *notify, const wchar_t *name, const wchar_t *format, ...)
{
    if (!notify || !notify->action)
        return;
    va_list args;
    va_start(args, format);
    xText text(format, args);
    va_end(args);
    notify->action(notify, name, text.get());
}

// Without a receiver the answer is false, so work that polls this simply carries on.
bool gNotifyIsUsrbrk(gNotify *notify)
{
    return notify && notify->isUsrbrk && notify->isUsrbrk(notify);
}

// Returns 0 for a null dialog, with an error raised, and -1 when no receiver can show it;
// otherwise the receiver's own answer.
int gNotifyShowTaskDialog(gNotify *notify, gTaskDialog *dialog)
{
    if (!dialog) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    if (!notify || !notify->showTaskDialog)
        return -1;
    return notify->showTaskDialog(notify, dialog);
}

// Reports the current error record. A cancellation sends one cancel message and nothing else;
// other errors send the detail, then the caller's text if it adds something, then the abort
// message.
void gNotifyOops(gNotify *notify, const wchar_t *format, ...)
{
    if (!notify)
        return;
    if (gErrorClass() == gErrCanceled) {
        // Passing the text through "%s" keeps a percent sign in it from being read as a
        // conversion.
        gNotifyCancel(notify, L"%s", xCurrentText(L"action.sCanceled"));
        return;
    }
    va_list args;
    va_start(args, format);
    xText text(format, args);
    va_end(args);
    // Read before any callback: a receiver may fail and overwrite the record.
    std::wstring detail = gErrorDetail();
    // Drops a caller's text that is empty or merely repeats the error message. Decided before the
    // first send, for the same reason the detail is copied.
    bool ownLine = text.get()[0] && wcscmp(text.get(), gErrorMsg()) != 0;
    gNotifyError(notify, L"%s", detail.c_str());
    if (ownLine)
        gNotifyError(notify, L"%s", text.get());
    gNotifyAbort(notify, L"%s", xCurrentText(L"action.sAborted"));
}
