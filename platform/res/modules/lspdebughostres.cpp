// The debugger bridge's resources: its texts are the built-in defaults;
// the tips dialog's template holds the controls the dialog binds.
#include "res/DialogTemplate.h"

namespace {
const QvResControl kTipsControls[] = {
    {1008, L"Static", L"", 17, 30, 450, 120, 0},
    {1001, L"Static", L"", 10, 0, 475, 30, 0},
    {1005, L"Static", L"", 17, 30, 450, 120, 0},
    {2, L"Button", L"OK", 392, 158, 75, 22, 0},
};
const QvResDialog kDialogs[] = {{1000, L"", 0, 0, 500, 230, kTipsControls, 4, 0}};
}  // namespace

extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, 1};
