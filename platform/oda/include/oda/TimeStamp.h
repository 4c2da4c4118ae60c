// A date and time of day, as the drawing library keeps it: calendar fields
// in local time, to the millisecond.
#pragma once
#include <cstdint>

#include "oda/Export.h"

class QVODA_API OdTimeStamp {
public:
  enum InitFlag { kInitZero = 0, kInitLocalTime = 1 };

  // 1 January 1970, midnight, unless kInitLocalTime asks for now.
  explicit OdTimeStamp(InitFlag init = kInitZero);

  // REQUIRES: a month of 1 to 12 and a day the month has; anything else is
  // stored as given and makes isValid() false.
  void setDate(int month, int day, int year);
  void setTime(int hour, int minute, int second, int millisecond);
  void getDate(int& month, int& day, int& year) const;
  void getTime(int& hour, int& minute, int& second, int& millisecond) const;
  int year() const { return m_year; }
  int month() const { return m_month; }
  int day() const { return m_day; }
  int hour() const { return m_hour; }
  int minute() const { return m_minute; }
  int second() const { return m_second; }
  int millisecond() const { return m_millisecond; }
  // 0 Sunday to 6 Saturday.
  int dayOfWeek() const;
  bool isValid() const;

  void getLocalTime();

  // Days since 1 January 1970 and milliseconds in the day, packed into one
  // number that orders like the time stamps.
  int64_t packedValue() const;
  void setPackedValue(int64_t value);

  bool operator==(const OdTimeStamp& other) const { return packedValue() == other.packedValue(); }
  bool operator<(const OdTimeStamp& other) const { return packedValue() < other.packedValue(); }

  static bool isLeapYear(int year);
  static int daysInMonth(int month, int year);

private:
  int m_year = 1970, m_month = 1, m_day = 1;
  int m_hour = 0, m_minute = 0, m_second = 0, m_millisecond = 0;
};
