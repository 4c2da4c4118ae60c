// File times: 100-nanosecond steps since 1601-01-01 UTC.
#pragma once
#include "win/Types.h"

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

// A DOS date and time as a file time in the same (local) zone.
QVWIN_API BOOL DosDateTimeToFileTime(WORD date, WORD time, FILETIME* fileTime);
// Local time to UTC, with the zone's offset at that moment.
QVWIN_API BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
