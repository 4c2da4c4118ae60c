/*
 * Asks the command-line questions behind the qvedGet functions. qvedInitGet stores flags and
 * keywords for the next question; ask takes them, reads input until something fits, and returns an
 * Answer whose status tells which fields count. Keywords are tried before values, and interpret
 * checks the points and numbers. The wrappers turn the Answer into the caller's types and write
 * results only when the status allows it. The last keyword is kept for qvedGetInput.
 */
#include "Prompting.h"

#include <cmath>

#include "InputParse.h"
#include "Pick.h"
#include "host/Console.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/FullString.h"
#include "host/Keywords.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"

namespace qvhost {
namespace {

// What qvedInitGet has set for the next question: the flag bits tested in ask and interpret, and
// the keyword list.
struct Pending {
  int flags = 0;
  std::wstring keywords;
};

Pending& pending() {
  static Pending state;
  return state;
}

std::wstring& lastKeyword() {
  static std::wstring keyword;
  return keyword;
}

void say(const wchar_t* text) {
  QvHostConsole::instance().print(text);
}

// The message when the input does not fit, or null when it was taken.
const wchar_t* interpret(const std::wstring& input, Want want, const OdGePoint3d* base, int flags, Answer& answer) {
  OdGePoint3d point;
  double number = 0;
  bool isPoint = parseUcsPoint(input, point);
  bool isNumber = parseNumber(input, number);
  QvEdPick pick;
  switch (want) {
    case Want::PointOrPick:
      // A pick without "@" has no point to give, so it falls through and must be readable as a
      // plain point.
      if (readPick(input, pick) && pick.hasPickPoint) {
        answer.point = wcsToUcs(pick.pickPoint);
        answer.picked = pick.id;
        // Monitors get world coordinates, while the answer is in the UCS.
        notifyPointInput(pick.pickPoint);
        return nullptr;
      }
      [[fallthrough]];
    case Want::Point:
      if (!isPoint)
        return L"\nInvalid point.";
      answer.point = point;
      notifyPointInput(ucsToWcs(point));
      return nullptr;
    case Want::Integer:
      // The range is symmetric: 32767 and -32767 pass, -32768 is refused, and so is 2.5.
      if (!isNumber || number != std::floor(number) || std::fabs(number) > 32767)
        return L"\nRequires an integer value.";
      break;
    case Want::Distance:
      // With a base of 0,0,0 the point 3,4,0 gives 5. Without a base only a number will do.
      if (isPoint && base)
        number = point.distanceTo(*base);
      else if (!isNumber)
        return L"\nRequires numeric distance or two points.";
      // Two points far enough apart lie further apart than a double reaches.
      if (!std::isfinite(number))
        return L"\nRequires numeric distance or two points.";
      break;
    case Want::Angle:
      // Both forms end in radians: from a base of 0,0 the point 0,2 gives pi/2, as does the number
      // 90. The z coordinates play no part.
      if (isPoint && base)
        number = std::atan2(point.y - base->y, point.x - base->x);
      else if (isNumber)
        number = number * M_PI / 180.0;
      else
        return L"\nRequires valid numeric angle or second point.";
      break;
    case Want::Real:
      if (!isNumber)
        return L"\nRequires numeric value.";
      break;
    case Want::String:
    case Want::Keyword:
    case Want::Entity:
      return L"\nInvalid option keyword.";
  }
  // Flag 2 refuses zero and flag 4 refuses negative values, so zero passes unless both are set.
  // Points returned above are not subject to these tests.
  if ((flags & 2) && number == 0)
    return L"\nValue must be nonzero.";
  if ((flags & 4) && number < 0)
    return L"\nValue must be positive.";
  answer.number = number;
  return nullptr;
}

}  // namespace

bool parseUcsPoint(const std::wstring& text, OdGePoint3d& point) {
  resbuf rb{};
  // If ELEVATION can't be read as a real, 0 is used.
  double elevation = qvedGetVar(L"ELEVATION", &rb) == RTNORM && rb.restype == RTREAL ? rb.resval.rreal : 0;
  return parsePoint(text, point, elevation);
}

void setLastKeyword(const std::wstring& keyword) {
  lastKeyword() = keyword;
}

OdGePoint3d ucsToWcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbUcs2Wcs(from, to, false);
  return {to[0], to[1], to[2]};
}

OdGePoint3d wcsToUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  qvdbWcs2Ucs(from, to, false);
  return {to[0], to[1], to[2]};
}

void notifyPointInput(const OdGePoint3d& wcsPoint) {
  // With no current document there is nobody to tell, and the point is dropped.
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    document->inputPointManager()->notifyPointInput(wcsPoint);
}

// The prompt is printed again on each round. The loop ends with a fitting answer, an accepted
// empty input, a cancel, or, for an entity, a pick that failed. baseUcs may be null and matters
// only for distances and angles.
Answer ask(const wchar_t* prompt, Want want, const OdGePoint3d* baseUcs) {
  // Taken and cleared before any input is read, so the settings serve one question even if it is
  // cancelled.
  Pending request = pending();
  pending() = Pending();
  QvKeywordList keywords(request.keywords);
  auto& console = QvHostConsole::instance();
  for (;;) {
    if (prompt)
      say(prompt);
    std::wstring input;
    // The end of the input counts as a cancel, which keeps the loop from running forever.
    if (!console.nextInput(input) || input == L"^C") {
      say(L"*Cancel*");
      return Answer(RTCAN);
    }
    say(input.c_str());
    Answer answer(RTNORM);
    if (input.empty()) {
      // Flag 1 refuses an empty input and asks again. Strings are exempt, as an empty string is a
      // valid reply.
      if ((request.flags & 1) && want != Want::String)
        continue;
      answer.status = RTNONE;
      return answer;
    }
    // Returned before keywords are tried, so a string that equals a keyword is still plain text.
    if (want == Want::String) {
      answer.text = input;
      return answer;
    }
    int keyword = keywords.match(input);
    if (keyword >= 0) {
      // The global name is stored rather than what was typed, so callers compare against one
      // spelling.
      lastKeyword() = keywords.global(keyword);
      answer.status = RTKWORD;
      answer.text = lastKeyword();
      return answer;
    }
    if (want == Want::Entity) {
      // Anything but a pick of an entity selects nothing: the caller says so.
      QvEdPick pick;
      if (!readPick(input, pick)) {
        // ERRNO 7: the pick found nothing.
        resbuf code{};
        code.restype = RTSHORT;
        code.resval.rint = 7;
        qvedSetVar(L"ERRNO", &code);
        answer.status = RTERROR;
        return answer;
      }
      answer.picked = pick.id;
      answer.nested = pick.nested;
      answer.nestedPlacement = pick.nestedPlacement;
      // Without a typed point, answer.point keeps its initial value.
      if (pick.hasPickPoint)
        answer.point = wcsToUcs(pick.pickPoint);
      return answer;
    }
    const wchar_t* refusal = interpret(input, want, baseUcs, request.flags, answer);
    if (!refusal)
      return answer;
    // Flag 128 hands input that fits nothing back as a keyword, as it was typed, instead of
    // refusing it.
    if (request.flags & 128) {
      lastKeyword() = input;
      answer.status = RTKWORD;
      answer.text = input;
      return answer;
    }
    say(refusal);
  }
}

}  // namespace qvhost

using qvhost::Answer;
using qvhost::ask;
using qvhost::Want;

namespace {

// The terminator must fit as well: size 4 holds three characters. If it doesn't fit, result is
// untouched.
int copyText(const std::wstring& text, wchar_t* result, size_t size) {
  if (!result || size == 0 || text.size() >= size)
    return RTERROR;
  wcscpy(result, text.c_str());
  return RTNORM;
}

// A copy of the entity that no database owns, or null.
OdDbEntity* copyOfEntity(const OdDbObjectId& id) {
  OdDbEntity* original = nullptr;
  if (oddbOpenObjectAs(original, id, OdDb::kForRead) != eOk)
    return nullptr;
  // The clone is made while the original is still open; the original is then closed whether or not
  // cloning worked.
  OdDbObject* copy = original->clone();
  original->close();
  if (auto* entity = odrxCast<OdDbEntity>(copy))
    return entity;
  delete copy;
  return nullptr;
}

// Tells whether there is a base, so callers can pass ask a null pointer for none.
bool readBase(const qv_point base, OdGePoint3d& point) {
  if (base)
    point.set(base[0], base[1], base[2]);
  return base != nullptr;
}

}  // namespace

// Replaces whatever was pending. Null keywords mean an empty list.
int qvedInitGet(int flags, const wchar_t* keywords) {
  qvhost::pending() = {flags, keywords ? keywords : L""};
  return RTNORM;
}

int qvedGetPoint(const qv_point base, const wchar_t* prompt, qv_point result) {
  OdGePoint3d basePoint;
  Answer answer = ask(prompt, Want::Point, readBase(base, basePoint) ? &basePoint : nullptr);
  if (answer.status == RTNORM && result) {
    result[0] = answer.point.x;
    result[1] = answer.point.y;
    result[2] = answer.point.z;
  }
  return answer.status;
}

// The caller owns the entity returned and must delete it. It is null when a plain point was typed,
// and also when the copy failed, though the status is still RTNORM.
int qvedGetPointEx(int, const qv_point base, const wchar_t* prompt, qv_point result, OdDbEntity** entity) {
  if (entity)
    *entity = nullptr;
  OdGePoint3d basePoint;
  Answer answer = ask(prompt, Want::PointOrPick, readBase(base, basePoint) ? &basePoint : nullptr);
  if (answer.status != RTNORM)
    return answer.status;
  if (result) {
    result[0] = answer.point.x;
    result[1] = answer.point.y;
    result[2] = answer.point.z;
  }
  if (entity && !answer.picked.isNull())
    *entity = copyOfEntity(answer.picked);
  return RTNORM;
}

// A failed pick comes back as RTERROR, with ERRNO set by ask. Either output may be null.
int qvedEntSel(const wchar_t* prompt, ads_name entity, qv_point point) {
  Answer answer = ask(prompt ? prompt : L"\nSelect object: ", Want::Entity, nullptr);
  if (answer.status != RTNORM)
    return answer.status;
  if (entity && oddbGetAdsName(entity, answer.picked) != eOk)
    return RTERROR;
  if (point) {
    point[0] = answer.point.x;
    point[1] = answer.point.y;
    point[2] = answer.point.z;
  }
  return RTNORM;
}

int qvedNEntSelP(const wchar_t* prompt, ads_name entity, qv_point point, bool, OdGeMatrix3d& nesting,
                 std::vector<OdDbObjectId>& containers) {
  Answer answer = ask(prompt ? prompt : L"\nSelect object: ", Want::Entity, nullptr);
  if (answer.status != RTNORM)
    return answer.status;
  // The outputs are reset only once a pick has succeeded; on other statuses they keep the caller's
  // values.
  containers.clear();
  nesting = OdGeMatrix3d::kIdentity;
  OdDbObjectId picked = answer.picked;
  if (!answer.nested.empty()) {
    // The innermost entity; its containers from the one holding it out to
    // the reference in the current space.
    picked = answer.nested.back();
    // For the path A>B>C, picked is A and nested is B, C. The result is C with the containers B,
    // A: the +1 skips C itself, and A is added last.
    containers.assign(answer.nested.rbegin() + 1, answer.nested.rend());
    containers.push_back(answer.picked);
    nesting = answer.nestedPlacement;
  }
  if (entity && oddbGetAdsName(entity, picked) != eOk)
    return RTERROR;
  if (point) {
    point[0] = answer.point.x;
    point[1] = answer.point.y;
    point[2] = answer.point.z;
  }
  return RTNORM;
}

int qvedGetIntInRange(const wchar_t* prompt, int, int, int* result) {
  Answer answer = ask(prompt, Want::Integer, nullptr);
  if (answer.status == RTNORM && result)
    *result = static_cast<int>(answer.number);
  return answer.status;
}

int qvedGetDist(const qv_point base, const wchar_t* prompt, double* result) {
  OdGePoint3d basePoint;
  Answer answer = ask(prompt, Want::Distance, readBase(base, basePoint) ? &basePoint : nullptr);
  if (answer.status == RTNORM && result)
    *result = answer.number;
  return answer.status;
}

int qvedGetAngle(const qv_point base, const wchar_t* prompt, double* result) {
  OdGePoint3d basePoint;
  Answer answer = ask(prompt, Want::Angle, readBase(base, basePoint) ? &basePoint : nullptr);
  if (answer.status == RTNORM && result)
    *result = answer.number;
  return answer.status;
}

int qvedGetOrient(const qv_point base, const wchar_t* prompt, double* result) {
  return qvedGetAngle(base, prompt, result);
}

int qvedGetRawAngle(const qv_point base, const wchar_t* prompt, double* result) {
  return qvedGetAngle(base, prompt, result);
}

int qvedGetReal(const wchar_t* prompt, double* result) {
  Answer answer = ask(prompt, Want::Real, nullptr);
  if (answer.status == RTNORM && result)
    *result = answer.number;
  return answer.status;
}

int qvedGetInt(const wchar_t* prompt, int* result) {
  Answer answer = ask(prompt, Want::Integer, nullptr);
  if (answer.status == RTNORM && result)
    *result = static_cast<int>(answer.number);
  return answer.status;
}

int qvedGetString(int, const wchar_t* prompt, wchar_t* result, size_t size) {
  Answer answer = ask(prompt, Want::String, nullptr);
  // An empty reply is a success here: the buffer gets an empty string. A cancel leaves it alone.
  if (answer.status != RTNORM)
    return answer.status == RTNONE ? copyText(L"", result, size) : answer.status;
  return copyText(answer.text, result, size);
}

int qvedGetFullString(int, const wchar_t* prompt, std::wstring& result) {
  Answer answer = ask(prompt, Want::String, nullptr);
  // Cleared before the status is examined, so a cancel also leaves an empty string.
  result.clear();
  if (answer.status == RTNONE)
    return RTNORM;
  if (answer.status == RTNORM)
    result = answer.text;
  return answer.status;
}

// A matched keyword is reported as RTNORM, or RTERROR if it doesn't fit. RTNONE means Enter was
// pressed, and result is then untouched, so the caller applies its own default.
int qvedGetKword(const wchar_t* prompt, wchar_t* result, size_t size) {
  Answer answer = ask(prompt, Want::Keyword, nullptr);
  if (answer.status == RTKWORD)
    return copyText(answer.text, result, size);
  return answer.status;
}

// The keyword stays until another one replaces it, so it can be read more than once.
int qvedGetInput(wchar_t* result, size_t size) {
  return copyText(qvhost::lastKeyword(), result, size);
}

int qvedPrompt(const wchar_t* text) {
  if (text)
    qvhost::say(text);
  return RTNORM;
}

// Doesn't wait for input: it answers at once with LASTPOINT, and only for track 1.
int qvedGrRead(int track, int* type, resbuf* result) {
  if (track != 1 || !result)
    return RTERROR;
  if (qvedGetVar(L"LASTPOINT", result) != RTNORM)
    return RTERROR;
  if (type)
    *type = 5;
  return RTNORM;
}

int qvedEatCommandThroat() {
  return RTNORM;
}
