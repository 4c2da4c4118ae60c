// The patterns are kept as wide literals, so the full-width comma reads the
// same whatever the locale's code page.
#include "util/DatePatterns.h"

#include <ctime>
#include <map>
#include <memory>
#include <cwchar>
#include <regex>
#include <string>

#include "util/TextTools.h"

namespace TableCmdUtil {

namespace {

constexpr size_t kLongestMatched = 256;

// Leap years by the Gregorian rule: the last two digits a multiple of 4 but not 00, or the first
// two a multiple of 4 followed by 00. 2024 and 2000 match, 1900 does not.
const wchar_t kLeapYear[] =
    LR"(((([0-9]{2})(0[4,8]|[2,4,6,8][0,4,8]|[1,3,5,7,9][2,6]))|((0[4,8]|[2,4,6,8][0,4,8]|[1,3,5,7,9][2,6])00)))";
// Four digits of which at least one is not zero, so "0000" is no year.
const wchar_t kYear[] = LR"(([0-9]{3}[1-9]|[0-9]{2}[1-9][0-9]{1}|[0-9]{1}[1-9][0-9]{2}|[1-9][0-9]{3}))";
const wchar_t kSep[] = L"[-,/,\uFF0C]";
// Hours run from 0 to 23, and minutes and seconds may have one digit: "9:5" is a time, "24:00" is
// not.
const wchar_t kTime[] =
    LR"(([0-1]?[0-9]|2[0-3])((\s*:\s*([0-9]|[0-5][0-9]))|(\s*:\s*([0-9]|[0-5][0-9])\s*:\s*([0-9]|[0-5][0-9]))))";

std::wstring sep() {
  return kSep;
}

// The six date patterns in the order they are tried, without their ends,
// and the kind each gives. They differ in the separators the ordinary
// year-first one takes: alone, any separator after the year and no
// full-width comma between a long month or February and the day; before a
// time, no full-width comma after the year and any between month and day.
struct DatePattern {
  std::wstring alone;
  std::wstring beforeTime;
  int kind;
};

const std::vector<DatePattern>& datePatterns() {
  static const std::vector<DatePattern> patterns = [] {
    const std::wstring s = sep();
    // Days are limited by month: 31, 30, or 28 for February. 29 February is left to the leap year
    // patterns, so "2/29/2023" matches nothing.
    const std::wstring monthDay =
        LR"((((0?[1,3,5,7,8]|1[0,2])\s*)" + s + LR"(\s*(0?[1-9]|[1,2][0-9]|3[0,1]))|((0?[4,6,9]|11)\s*)" + s +
        LR"(\s*(0?[1-9]|[1,2][0-9]|30))|(0?2\s*)" + s + LR"(\s*(0?[1-9]|[1][0-9]|2[0-8]))))";
    const std::wstring monthDayYearFirst =
        LR"((((0?[1,3,5,7,8]|1[0,2])\s*[-,/]\s*(0?[1-9]|[1,2][0-9]|3[0,1]))|((0?[4,6,9]|11)\s*)" + s +
        LR"(\s*(0?[1-9]|[1,2][0-9]|30))|(0?2\s*[-,/]\s*(0?[1-9]|[1][0-9]|2[0-8]))))";
    const std::wstring dayMonth =
        LR"((((0?[1-9]|[1,2][0-9]|3[0,1])\s*)" + s + LR"(\s*(0?[1,3,5,7,8]|1[0,2]))|((0?[1-9]|[1,2][0-9]|30)\s*)" + s +
        LR"(\s*(0?[4,6,9]|11))|((0?[1-9]|[1][0-9]|2[0-8])\s*)" + s + LR"(\s*0?2)))";
    const std::wstring leapYearFirst =
        LR"(^\s*)" + std::wstring(kLeapYear) + LR"(\s*)" + s + LR"([0]?2\s*)" + s + LR"(\s*29)";
    const std::wstring leapMonthFirst = LR"(^\s*[0]?2\s*)" + s + LR"(\s*29\s*)" + s + LR"(\s*)" + kLeapYear;
    const std::wstring leapDayFirst = LR"(^\s*29\s*)" + s + LR"(\s*[0]?2\s*)" + s + LR"(\s*)" + kLeapYear;
    const std::wstring monthFirst = LR"(^\s*)" + monthDay + LR"(\s*)" + s + LR"(\s*)" + kYear;
    const std::wstring dayFirst = LR"(^\s*)" + dayMonth + LR"(\s*)" + s + LR"(\s*)" + kYear;
    // The order settles ambiguous texts, as month first is tried before day first: "3/4/2020" is 4
    // March, while "13/4/2020" can only be 13 April.
    return std::vector<DatePattern>{
        {leapYearFirst, leapYearFirst, 1},
        {leapMonthFirst, leapMonthFirst, 2},
        {leapDayFirst, leapDayFirst, 3},
        {LR"(^\s*)" + std::wstring(kYear) + LR"(\s*)" + s + LR"(\s*)" + monthDayYearFirst,
         LR"(^\s*)" + std::wstring(kYear) + LR"(\s*[-,/]\s*)" + monthDay, 1},
        {monthFirst, monthFirst, 2},
        {dayFirst, dayFirst, 3},
    };
  }();
  return patterns;
}

// Patterns are compiled once. One the engine refuses counts as no match.
bool matches(const std::wstring& text, const std::wstring& pattern) {
  // No number, date or time is this long; the engine's backtracking is not
  // asked to find out.
  if (text.size() > kLongestMatched)
    return false;
  static std::map<std::wstring, std::unique_ptr<std::wregex>> compiled;
  auto found = compiled.find(pattern);
  if (found == compiled.end()) {
    std::unique_ptr<std::wregex> made;
    try {
      made = std::make_unique<std::wregex>(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
    }
    // A null is stored for a refused pattern, so it is not compiled again at the next call.
    found = compiled.emplace(pattern, std::move(made)).first;
  }
  // regex_match needs the whole text to match, also for patterns whose alternatives carry only one
  // of the two anchors.
  return found->second && std::regex_match(text, *found->second);
}

int thisYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

bool regexMatch(const OdString& text, const wchar_t* pattern) {
  if (text.isEmpty() || !pattern)
    return false;
  return matches(text.str(), pattern);
}

bool classifyDate(const OdString& text, int& kind) {
  if (text.isEmpty())
    return false;
  for (const DatePattern& pattern : datePatterns())
    if (matches(text.str(), pattern.alone + LR"(\s*$)")) {
      kind = pattern.kind;
      return true;
    }
  return false;
}

// Kinds 1 to 3 are a date alone, with year, month or day first; 4 is hours and minutes, 5 adds
// seconds. A date with a time adds 5 to the date's kind for one colon and 8 for two: "1/2/2020
// 10:30" is 2 + 5 = 7. Without a match kind is not written.
bool classifyDateTime(const OdString& text, int& kind) {
  if (text.isEmpty())
    return false;
  if (classifyDate(text, kind))
    return true;
  int colons = countColons(text.c_str());
  if (matches(text.str(), LR"(^\s*)" + std::wstring(kTime) + LR"(\s*$)") && (colons == 1 || colons == 2)) {
    kind = colons == 1 ? 4 : 5;
    return true;
  }
  for (const DatePattern& pattern : datePatterns())
    if (matches(text.str(), pattern.beforeTime + LR"(\s+)" + kTime + LR"(\s*$)")) {
      if (colons != 1 && colons != 2)
        return false;
      kind = pattern.kind + (colons == 1 ? 5 : 8);
      return true;
    }
  return false;
}

// Brings a text to year/month/day and hours:minutes:seconds, the only forms parseTimeStamp
// accepts. The kind must come from classifyDateTime for the same text; one outside 1 to 11 returns
// the text unchanged.
OdString normalizeDateText(const OdString& text, int kind) {
  if (text.isEmpty() || kind <= 0 || kind > 11)
    return text;
  if (kind <= 3) {
    OdString plain = replaceAll(replaceAll(text, L" ", L""), L"-", L"/");
    std::vector<OdString> parts;
    splitText(plain, L"/", parts, false);
    // Kind 1 is in order already. For kind 2, "3-4-2020" becomes "2020/3/4"; for kind 3,
    // "13/4/2020" becomes "2020/4/13".
    if (parts.size() != 3 || kind == 1)
      return plain;
    return kind == 2 ? parts[2] + L"/" + parts[0] + L"/" + parts[1] : parts[2] + L"/" + parts[1] + L"/" + parts[0];
  }
  if (kind == 4)
    return replaceAll(text, L" ", L"") + L":00";
  if (kind == 5)
    return replaceAll(text, L" ", L"");
  std::wstring rest = trimmed(replaceAll(text, L"-", L"/")).str();
  std::wstring parts[3];
  // Cuts off the first two date parts at their slashes; what remains is the third part, a blank
  // and the time.
  for (int i = 0; i < 2; ++i) {
    size_t slash = rest.find(L'/');
    parts[i] = trimmed(rest.substr(0, slash)).str();
    rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash + 1);
  }
  size_t blank = rest.find(L' ');
  parts[2] = trimmed(rest.substr(0, blank)).str();
  std::wstring time = replaceAll(blank == std::wstring::npos ? std::wstring() : rest.substr(blank), L" ", L"").str();
  if (kind <= 8)
    time += L":00";
  // Kinds 6 to 8 and 9 to 11 repeat the same three orders. Kind 7 gives order 1, so "1/2/2020
  // 10:30" becomes "2020/1/2 10:30:00".
  int order = (kind - 6) % 3;
  std::wstring date = order == 0   ? parts[0] + L"/" + parts[1] + L"/" + parts[2]
                      : order == 1 ? parts[2] + L"/" + parts[0] + L"/" + parts[1]
                                   : parts[2] + L"/" + parts[1] + L"/" + parts[0];
  return date + L" " + time;
}

// Takes each run of digits as a number and ignores signs and separators: "2020/1/2 10:30:00" gives
// 2020, 1, 2, 10, 30, 0.
bool extractNumbers(const OdString& text, std::vector<int>& out) {
  out.clear();
  const std::wstring& s = text.str();
  for (size_t i = 0; i < s.size();) {
    if (s[i] < L'0' || s[i] > L'9') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9')
      ++i;
    std::wstring digits = s.substr(start, i - start);
    // Nine digits still fit an int; for a longer run std::stoi could throw, so -1 stands in for
    // it.
    out.push_back(digits.size() > 9 ? -1 : std::stoi(digits));
  }
  return !out.empty();
}

// Accepts kinds 1, 5 and 9 only, the ones normalizeDateText produces. The stamp is written only on
// success.
bool parseTimeStamp(const OdString& text, OdTimeStamp& stamp) {
  int kind = 0;
  std::vector<int> numbers;
  if (!classifyDateTime(text, kind) || !extractNumbers(text, numbers))
    return false;
  OdTimeStamp made(OdTimeStamp::kInitLocalTime);
  // The stamp starts as the current local time. Clearing its time makes a date alone mean
  // midnight, while a time alone keeps today's date.
  made.setTime(0, 0, 0, 0);
  if ((kind == 1 || kind == 9) && numbers.size() >= 3) {
    // setDate takes month, day, year, but the numbers come year first.
    made.setDate(numbers[1], numbers[2], numbers[0]);
    if (numbers.size() >= 5)
      made.setTime(numbers[3], numbers[4], numbers.size() >= 6 ? numbers[5] : 0, 0);
  } else if (kind == 5 && numbers.size() >= 3) {
    made.setTime(numbers[0], numbers[1], numbers[2], 0);
  } else {
    return false;
  }
  if (!made.isValid())
    return false;
  stamp = made;
  return true;
}

// Tries month and day of this year, then a as year with b as month, then the reverse, both on day
// 1. In 2024, 5 and 17 give "2024/5/17"; 17 and 5 fail as month 17 and give "2017/5/1".
bool dateFromTwoNumbers(int a, int b, OdString& out) {
  int year = thisYear(), century = year / 100;
  wchar_t candidates[3][64];
  swprintf(candidates[0], 64, L"%d-%d-%d", year, a, b);
  // A number below 100 gets the current century put before it. A single digit then makes a
  // three-digit year such as "205", which no pattern takes.
  if (a >= 100)
    swprintf(candidates[1], 64, L"%d-%d-%d", a, b, 1);
  else
    swprintf(candidates[1], 64, L"%d%d-%d-%d", century, a, b, 1);
  if (b >= 100)
    swprintf(candidates[2], 64, L"%d-%d-%d", b, a, 1);
  else
    swprintf(candidates[2], 64, L"%d%d-%d-%d", century, b, a, 1);
  for (const wchar_t* candidate : candidates) {
    int kind = 0;
    if (classifyDate(candidate, kind)) {
      out = normalizeDateText(candidate, kind);
      return true;
    }
  }
  return false;
}

}  // namespace TableCmdUtil
