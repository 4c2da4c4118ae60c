// A resource module with one dialog: an OK and a Cancel button and a
// static text.
#include "res/DialogTemplate.h"

namespace {
const QvResControl kControls[] = {
    {1, L"Button", L"OK", 10, 70, 60, 20, 0},
    {2, L"Button", L"Cancel", 80, 70, 60, 20, 0},
    {100, L"Static", L"Label", 10, 10, 130, 20, 0},
};
const QvResDialog kDialogs[] = {{500, L"Test", 0, 0, 160, 100, kControls, 3, 0}};
}  // namespace

extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
extern "C" QVRES_API const QvResDialogTable qvResDialogTable = {kDialogs, 1};
