/* Notification receivers and task dialogs. Long operations report progress
 * through a caller's table of callbacks and ask questions as task dialogs
 * that the receiver shows and answers with the chosen button's id. */
#ifndef ZOR_NOTIFY_H
#define ZOR_NOTIFY_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gVector;
typedef struct gTaskDialog gTaskDialog;

/* Every callback gets the table itself first, so a receiver keeps its context
 * in a larger record that begins with the table. A NULL slot drops that
 * notification. Texts are borrowed for the duration of the call. */
typedef struct gNotify {
    void (*start)(struct gNotify *notify, const wchar_t *title, const wchar_t *text);
    void (*done)(struct gNotify *notify, const wchar_t *text);
    void (*cancel)(struct gNotify *notify, const wchar_t *text);
    void (*abort)(struct gNotify *notify, const wchar_t *text);
    void (*info)(struct gNotify *notify, const wchar_t *text);
    void (*warning)(struct gNotify *notify, const wchar_t *text);
    void (*error)(struct gNotify *notify, const wchar_t *text);
    void (*action)(struct gNotify *notify, const wchar_t *name, const wchar_t *text);
    void (*progress)(struct gNotify *notify, const wchar_t *text);
    bool (*isUsrbrk)(struct gNotify *notify);
    int (*showTaskDialog)(struct gNotify *notify, gTaskDialog *dialog);
} gNotify;

/* Icons of a task dialog. */
enum { gTaskIconApp = 0, gTaskIconInfo = 1, gTaskIconQuestion = 2, gTaskIconWarning = 3, gTaskIconError = 4 };

typedef struct gTaskButton {
    int32_t id; /* above 0 */
    wchar_t *text;
    wchar_t *description; /* or NULL */
} gTaskButton;

struct gTaskDialog {
    wchar_t *id;
    wchar_t *title;
    wchar_t *instruction;
    wchar_t *content;
    int32_t icon;
    struct gVector *buttons; /* owns its gTaskButton records, in the order added */
};

/* A shared table whose slots are all NULL. */
ZOR_API gNotify *gNotifyNull(void);
ZOR_API gNotify *gNotifyNew(void);
ZOR_API gNotify *gNotifyDup(const gNotify *notify);
ZOR_API void gNotifyFree(gNotify *notify);
ZOR_API bool gNotifyInit(gNotify *notify);
ZOR_API void gNotifyCopy(gNotify *destination, const gNotify *source);

/* Texts are formatted with the library's wide formats, cut at 1023
 * characters; nothing happens for a NULL table or slot. */
ZOR_API void gNotifyStart(gNotify *notify, const wchar_t *title, const wchar_t *format, ...);
ZOR_API void gNotifyDone(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyCancel(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyAbort(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyInfo(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyWarning(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyError(gNotify *notify, const wchar_t *format, ...);
ZOR_API void gNotifyAction(gNotify *notify, const wchar_t *name, const wchar_t *format, ...);
ZOR_API void gNotifyProgress(gNotify *notify, const wchar_t *format, ...);
ZOR_API bool gNotifyIsUsrbrk(gNotify *notify);
/* -1 when nobody answers (no table or slot). */
ZOR_API int gNotifyShowTaskDialog(gNotify *notify, gTaskDialog *dialog);
/* Reports the calling thread's last error, with an optional text, then the
 * abort; after a cancel only the cancel. */
ZOR_API void gNotifyOops(gNotify *notify, const wchar_t *format, ...);

ZOR_API gTaskDialog *gTaskDialogNew(void);
ZOR_API void gTaskDialogFree(gTaskDialog *dialog);
ZOR_API const wchar_t *gTaskDialogId(const gTaskDialog *dialog);
ZOR_API const wchar_t *gTaskDialogTitle(const gTaskDialog *dialog);
ZOR_API const wchar_t *gTaskDialogInstruction(const gTaskDialog *dialog);
ZOR_API const wchar_t *gTaskDialogContent(const gTaskDialog *dialog);
ZOR_API bool gTaskDialogSetId(gTaskDialog *dialog, const wchar_t *text);
ZOR_API bool gTaskDialogSetTitle(gTaskDialog *dialog, const wchar_t *text);
ZOR_API bool gTaskDialogSetInstruction(gTaskDialog *dialog, const wchar_t *text);
ZOR_API bool gTaskDialogSetContent(gTaskDialog *dialog, const wchar_t *text);
ZOR_API int32_t gTaskDialogIcon(const gTaskDialog *dialog);
ZOR_API bool gTaskDialogSetIcon(gTaskDialog *dialog, int32_t icon);
/* The dialog owns the button from then on. */
ZOR_API bool gTaskDialogAddButton(gTaskDialog *dialog, gTaskButton *button);
ZOR_API uint64_t gTaskDialogButtonCount(const gTaskDialog *dialog);
ZOR_API gTaskButton *gTaskDialogButtonAt(const gTaskDialog *dialog, uint64_t index);

ZOR_API gTaskButton *gTaskButtonNew(int32_t id, const wchar_t *text, const wchar_t *description);
ZOR_API void gTaskButtonFree(gTaskButton *button);
ZOR_API int32_t gTaskButtonId(const gTaskButton *button);
ZOR_API const wchar_t *gTaskButtonText(const gTaskButton *button);
ZOR_API const wchar_t *gTaskButtonDesc(const gTaskButton *button);

ZOR_END_DECLS

#endif
