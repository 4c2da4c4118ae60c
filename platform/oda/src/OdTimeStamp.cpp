/*
 * Keeps a date and time as separate calendar fields and turns them into a single count of
 * milliseconds from 1 January 1970 and back. The setters store what they are given; isValid does
 * the range checks, so callers with outside input ask it after setting. Packing and the weekday go
 * through one day-count function, and unpacking through its inverse. No time zone is applied:
 * local time is packed as the fields read.
 */
#include "oda/TimeStamp.h"

#include <chrono>
#include <ctime>

namespace {

// Days from 1 January 1970 to the date (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March, from the pattern of 153 days in five months: 1 April gives (153 + 2) / 5 =
  // 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365, so the last day of a leap year does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kMillisecondsPerDay = 86400000;

}  // namespace

OdTimeStamp::OdTimeStamp(InitFlag init) {
  if (init == kInitLocalTime)
    getLocalTime();
}

bool OdTimeStamp::isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int OdTimeStamp::daysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // With 0 days for a bad month, isValid needs no month test of its own.
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

void OdTimeStamp::setDate(int month, int day, int year) {
  m_month = month;
  m_day = day;
  m_year = year;
}

void OdTimeStamp::setTime(int hour, int minute, int second, int millisecond) {
  m_hour = hour;
  m_minute = minute;
  m_second = second;
  m_millisecond = millisecond;
}

void OdTimeStamp::getDate(int& month, int& day, int& year) const {
  month = m_month;
  day = m_day;
  year = m_year;
}

void OdTimeStamp::getTime(int& hour, int& minute, int& second, int& millisecond) const {
  hour = m_hour;
  minute = m_minute;
  second = m_second;
  millisecond = m_millisecond;
}

bool OdTimeStamp::isValid() const {
  return m_year >= 1 && m_year <= 9999 && m_day >= 1 && m_day <= daysInMonth(m_month, m_year) && m_hour >= 0 &&
         m_hour < 24 && m_minute >= 0 && m_minute < 60 && m_second >= 0 && m_second < 60 && m_millisecond >= 0 &&
         m_millisecond < 1000;
}

int OdTimeStamp::dayOfWeek() const {
  int64_t days = daysFromCivil(m_year, static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
  int64_t weekday = (days + 4) % 7;  // 1 January 1970 was a Thursday
  // Sunday is 0. The remainder is negative for earlier dates: 27 December 1969 is day -5, giving
  // -1 and then 6, Saturday.
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

void OdTimeStamp::getLocalTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // std::tm counts months from 0 and years from 1900.
  setDate(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  setTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
}

int64_t OdTimeStamp::packedValue() const {
  int64_t days = daysFromCivil(m_year, static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
  int64_t millis = ((static_cast<int64_t>(m_hour) * 60 + m_minute) * 60 + m_second) * 1000 + m_millisecond;
  return days * kMillisecondsPerDay + millis;
}

void OdTimeStamp::setPackedValue(int64_t value) {
  int64_t days = value / kMillisecondsPerDay;
  int64_t millis = value % kMillisecondsPerDay;
  // Division rounds toward zero, so times before 1970 borrow a day: -1 becomes day -1 with
  // 86399999 ms, which is 31 December 1969, 23:59:59.999.
  if (millis < 0) {
    millis += kMillisecondsPerDay;
    --days;
  }
  civilFromDays(days, m_year, m_month, m_day);
  m_millisecond = static_cast<int>(millis % 1000);
  m_second = static_cast<int>(millis / 1000 % 60);
  m_minute = static_cast<int>(millis / 60000 % 60);
  m_hour = static_cast<int>(millis / 3600000);
}
