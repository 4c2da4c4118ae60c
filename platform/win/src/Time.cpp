/*
 * Converts DOS date and time words, and file times given in local time, to FILETIME values by way
 * of Unix seconds. Both conversions use the same two constants to move between the Unix epoch and
 * FILETIME's count of 100 ns units, and both return FALSE for a null pointer.
 */
#include "win/Time.h"

#include <ctime>

namespace {

constexpr int64_t kUnixEpochIn100ns = 116444736000000000LL;
constexpr int64_t kPerSecond = 10000000LL;

int64_t valueOf(const FILETIME& t) {
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FILETIME fileTimeOf(int64_t value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(static_cast<uint64_t>(value) >> 32)};
}

}  // namespace

BOOL DosDateTimeToFileTime(WORD date, WORD time, FILETIME* fileTime) {
  if (!fileTime)
    return FALSE;
  std::tm moment{};
  // For example, date 0x5A21 splits into 45, 1 and 1, so tm_year is 125, tm_mon 0 and tm_mday 1: 1
  // January 2025.
  moment.tm_year = 80 + (date >> 9);
  moment.tm_mon = ((date >> 5) & 15) - 1;
  moment.tm_mday = date & 31;
  moment.tm_hour = time >> 11;
  moment.tm_min = (time >> 5) & 63;
  moment.tm_sec = 2 * (time & 31);
  // The fields are read as they stand, in no zone: timegm only counts.
  time_t seconds = timegm(&moment);
  *fileTime = fileTimeOf(kUnixEpochIn100ns + static_cast<int64_t>(seconds) * kPerSecond);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc)
    return FALSE;
  int64_t value = valueOf(*local) - kUnixEpochIn100ns;
  time_t wall = static_cast<time_t>(value / kPerSecond);
  std::tm fields{};
  gmtime_r(&wall, &fields);
  // A value of -1 lets mktime work out whether daylight saving applies at that moment.
  fields.tm_isdst = -1;
  time_t seconds = mktime(&fields);  // the fields as local time, with that moment's offset
  *utc = fileTimeOf(kUnixEpochIn100ns + static_cast<int64_t>(seconds) * kPerSecond + value % kPerSecond);
  return TRUE;
}
