/*
 * Exports a string table with no entries to find.
 */
#include "res/StringTable.h"

extern "C" QVRES_API const QvResStringTable qvResStringTable = {nullptr, 0};
