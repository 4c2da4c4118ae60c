// The dump's lines as the file holds them: in the system's ANSI code page,
// with no byte-order mark and no header.
#pragma once
#include "DwgExportImpl.h"

class OutputFile;

// Converts the lines in runs of whole lines (a run converts to the bytes
// of its lines one after the other) and writes them; characters the code
// page lacks become its default character. False when a conversion or a
// write failed.
bool writeDumpLines(OutputFile& file, const DumpLines& lines);
