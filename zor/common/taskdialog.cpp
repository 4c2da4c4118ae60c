// Task dialogs and their buttons: the library describes a question, the
// notification receiver shows it.
#include "zor/notify.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/vector.h"

namespace {

// Builds and reads task dialogs: heap records holding texts, an icon number and a vector of
// buttons. A caller creates a dialog, fills it through the setters, makes each button separately
// and adds it; the getters then read the same record back. Text access runs through two helpers
// that take a pointer to member, so the null checks and failure reports sit in one place. The
// texts that getters return are not copies and belong to the dialog or button.
const wchar_t kSource[] = L"common/notify";

// Gives gTaskButtonFree the void pointer signature that the button vector is created with, so
// gTaskDialogFree can drop the vector without walking the buttons itself.
void xButtonRelease(void *button)
{
    gTaskButtonFree(static_cast<gTaskButton *>(button));
}

// A field that was never set reads as L"", so NULL from a getter means only that the dialog itself
// was missing.
const wchar_t *xTextOrEmpty(const gTaskDialog *dialog, wchar_t *gTaskDialog::*field)
{
    if (X_MISSING(dialog, kSource))
        return NULL;
    return dialog->*field ? dialog->*field : L"";
}

// NULL text is refused, so a setter cannot return a field to its unset state; passing L"" reads
// back the same through xTextOrEmpty.
bool xSetText(gTaskDialog *dialog, wchar_t *gTaskDialog::*field, const wchar_t *text)
{
    if (!dialog || !text)
        return X_INVALID_ARGS(kSource);
    return gStrupdW(&(dialog->*field), text) != NULL;
}

} // namespace

gTaskDialog *gTaskDialogNew(void)
{
    gTaskDialog *dialog = static_cast<gTaskDialog *>(gCalloc(1, sizeof(gTaskDialog)));
    if (dialog)
        dialog->buttons = gVectorNewPtr(3, NULL, xButtonRelease);
    // One check covers both allocations. No text or button exists at this point, so freeing the
    // bare record is enough.
    if (!dialog || !dialog->buttons) {
        gFree(dialog);
        X_NO_MEMORY(kSource);
        return NULL;
    }
    return dialog;
}

void gTaskDialogFree(gTaskDialog *dialog)
{
    if (!dialog)
        return;
    gFree(dialog->id);
    gFree(dialog->title);
    gFree(dialog->instruction);
    gFree(dialog->content);
    gVectorFree(dialog->buttons);
    gFree(dialog);
}

const wchar_t *gTaskDialogId(const gTaskDialog *dialog)
{
    return xTextOrEmpty(dialog, &gTaskDialog::id);
}

const wchar_t *gTaskDialogTitle(const gTaskDialog *dialog)
{
    return xTextOrEmpty(dialog, &gTaskDialog::title);
}

const wchar_t *gTaskDialogInstruction(const gTaskDialog *dialog)
{
    return xTextOrEmpty(dialog, &gTaskDialog::instruction);
}

const wchar_t *gTaskDialogContent(const gTaskDialog *dialog)
{
    return xTextOrEmpty(dialog, &gTaskDialog::content);
}

bool gTaskDialogSetId(gTaskDialog *dialog, const wchar_t *text)
{
    return xSetText(dialog, &gTaskDialog::id, text);
}

bool gTaskDialogSetTitle(gTaskDialog *dialog, const wchar_t *text)
{
    return xSetText(dialog, &gTaskDialog::title, text);
}

bool gTaskDialogSetInstruction(gTaskDialog *dialog, const wchar_t *text)
{
    return xSetText(dialog, &gTaskDialog::instruction, text);
}

bool gTaskDialogSetContent(gTaskDialog *dialog, const wchar_t *text)
{
    return xSetText(dialog, &gTaskDialog::content, text);
}

int32_t gTaskDialogIcon(const gTaskDialog *dialog)
{
    return X_MISSING(dialog, kSource) ? 0 : dialog->icon;
}

bool gTaskDialogSetIcon(gTaskDialog *dialog, int32_t icon)
{
    if (X_MISSING(dialog, kSource))
        return false;
    dialog->icon = icon;
    return true;
}

bool gTaskDialogAddButton(gTaskDialog *dialog, gTaskButton *button)
{
    if (!dialog || !button)
        return X_INVALID_ARGS(kSource);
    return gVectorPush(dialog->buttons, button);
}

uint64_t gTaskDialogButtonCount(const gTaskDialog *dialog)
{
    return X_MISSING(dialog, kSource) ? 0 : gVectorSize(dialog->buttons);
}

gTaskButton *gTaskDialogButtonAt(const gTaskDialog *dialog, uint64_t index)
{
    if (X_MISSING(dialog, kSource))
        return NULL;
    gTaskButton *button = NULL;
    // The out value counts only when gVectorAt reports success; an index it refuses gives NULL.
    return gVectorAt(dialog->buttons, index, &button) ? button : NULL;
}

gTaskButton *gTaskButtonNew(int32_t id, const wchar_t *text, const wchar_t *description)
{
    // Valid ids start at 1, which keeps the -1 that gTaskButtonId returns for a missing button
    // distinct from a real id.
    if (id <= 0 || !text) {
        X_INVALID_ARGS(kSource);
        return NULL;
    }
    gTaskButton *button = static_cast<gTaskButton *>(gCalloc(1, sizeof(gTaskButton)));
    if (button) {
        button->id = id;
        button->text = gStrdupW(text);
        button->description = description ? gStrdupW(description) : NULL;
    }
    // A NULL description copy is a failure only if a description was given. The zeroed allocation
    // lets gTaskButtonFree take a button with just some of its texts made.
    if (!button || !button->text || (description && !button->description)) {
        gTaskButtonFree(button);
        X_NO_MEMORY(kSource);
        return NULL;
    }
    return button;
}

void gTaskButtonFree(gTaskButton *button)
{
    if (!button)
        return;
    gFree(button->text);
    gFree(button->description);
    gFree(button);
}

int32_t gTaskButtonId(const gTaskButton *button)
{
    return X_MISSING(button, kSource) ? -1 : button->id;
}

const wchar_t *gTaskButtonText(const gTaskButton *button)
{
    return X_MISSING(button, kSource) ? NULL : button->text;
}

const wchar_t *gTaskButtonDesc(const gTaskButton *button)
{
    if (X_MISSING(button, kSource))
        return NULL;
    return button->description ? button->description : L"";
}
