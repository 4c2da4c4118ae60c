// Recognising dates and times typed into a cell, by whole-text patterns:
// years of four digits, months and days as long as the month is, 29
// February only in leap years; "-", "/", "," and the full-width comma as
// separators.
#pragma once
#include <vector>

#include "oda/OdString.h"
#include "oda/TimeStamp.h"

namespace TableCmdUtil {

// Whole-text ECMAScript match; false for an empty text or a pattern the
// engine refuses.
bool regexMatch(const OdString& text, const wchar_t* pattern);
// 1 year-month-day, 2 month-day-year, 3 day-month-year.
bool classifyDate(const OdString& text, int& kind);
// The dates, then 4 hours:minutes, 5 hours:minutes:seconds, then a date
// followed by a time: 6, 7, 8 (by the date's order) with one ":", 9, 10,
// 11 with two.
bool classifyDateTime(const OdString& text, int& kind);
// A recognised date or time as "Y/M/D", "h:m:s" or "Y/M/D h:m:s"; anything
// else unchanged.
OdString normalizeDateText(const OdString& text, int kind);
// The runs of digits as numbers; false when there is none.
bool extractNumbers(const OdString& text, std::vector<int>& out);
// A normalised date (year first) or time: the time stamp.
bool parseTimeStamp(const OdString& text, OdTimeStamp& stamp);
// A date from two numbers (month and day of this year, or year and month):
// the normalised date text; false when none reads as a date.
bool dateFromTwoNumbers(int a, int b, OdString& out);

}  // namespace TableCmdUtil
