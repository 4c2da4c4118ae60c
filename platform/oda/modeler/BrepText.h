// The B-rep text a record carries, checked before the kernel reads it.
//
// The kernel's text reader takes what the text claims: array sizes it
// allocates at once, table sizes it loops over even after the text ran
// out, names it copies into fixed buffers, curves nested in curves. A
// damaged record must not make it allocate gigabytes, loop for ever or
// overrun a buffer, so the text is walked first the way the reader will
// walk it, and every size is held to what the text can still hold.
#pragma once
#include <string>

namespace qvoda {

// True when the text is B-rep text in the form this modeller writes (the
// third version of the format) that the kernel can read within its own
// length: every table and array no larger than the text left to fill it,
// every word short, every number a finite number, nesting shallow.
// REQUIRES: nothing; any bytes may be given.
bool brepTextReadable(const std::string& text);

}  // namespace qvoda
