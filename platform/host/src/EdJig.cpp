/*
 * Runs a jig on lines read from the console. drag() reads a line into m_input and calls sampler(),
 * whose acquire calls all work on that same line. The readers for points, distances and angles
 * first let commonAnswer deal with cancel, empty input and keywords, then parse a value. A refused
 * line sets m_refused, which makes drag() ask again; the first line not refused ends the drag.
 */
#include "host/EdJig.h"

#include <cmath>
#include <cwchar>

#include "InputParse.h"
#include "Prompting.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Keywords.h"
#include "host/ResBuf.h"
#include "host/Ucs.h"

QvEdJig::QvEdJig() = default;
QvEdJig::~QvEdJig() = default;

void* QvEdJig::dimData(double) {
  return nullptr;
}

OdResult QvEdJig::setDimValue(const void*, double) {
  return eNotApplicable;
}

QvEdJig::DragStatus QvEdJig::acquireAngleEx(double& angle, const OdGePoint3d& base) {
  return acquireAngle(angle, base);
}

QvEdJig::DragStatus QvEdJig::acquireDistEx(double& distance, const OdGePoint3d& base, OdGePoint3d& point,
                                           bool& picked) {
  // Works on locals so that the caller's distance, point and picked stay as they were when the
  // input is refused or is a keyword.
  OdGePoint3d pickedPoint;
  double value = 0;
  DragStatus status = readDistance(value, &base, &pickedPoint);
  if (status != kNormal)
    return status;
  OdGePoint3d typed;
  // Parsing the input again only tells which form it had. A typed number has no point of its own,
  // so one is laid out from the base along the UCS X axis.
  picked = qvhost::parseUcsPoint(m_input, typed);
  point = picked ? pickedPoint : base + ucsXDir().normal() * value;
  distance = value;
  return kNormal;
}

// True means that the input is dealt with and status is final; on false the caller still has to
// parse a value.
bool QvEdJig::commonAnswer(DragStatus& status) {
  if (m_input == L"^C") {
    status = kCancel;
    return true;
  }
  if (m_input.empty()) {
    status = (m_controls & kNullResponseAccepted) ? kNull : refuse();
    return true;
  }
  QvKeywordList keywords(m_keywords);
  int index = keywords.match(m_input);
  if (index < 0)
    return false;
  // The status carries only the keyword's position, so the global name is stored for whoever asks
  // for it. The first keyword gives status 1, the second 2.
  qvhost::setLastKeyword(keywords.global(index));
  status = static_cast<DragStatus>(index + 1);
  return true;
}

// Under kAcceptOtherInputString the sampler hands such input back as
// kOther; otherwise the drag says so and asks again.
QvEdJig::DragStatus QvEdJig::refuse() {
  // Empty input makes the drag ask again even under that flag.
  if (!(m_controls & kAcceptOtherInputString) || m_input.empty())
    m_refused = true;
  return kOther;
}

bool QvEdJig::acceptsNumber(double value) {
  // A distance between two far points can overflow.
  if (!std::isfinite(value))
    return false;
  if ((m_controls & kNoZeroResponseAccepted) && value == 0)
    return false;
  return !((m_controls & kNoNegativeResponseAccepted) && value < 0);
}

// Coordinates are tried first. A bare number counts only with a base, as a distance from it along
// the UCS X axis.
QvEdJig::DragStatus QvEdJig::readPoint(OdGePoint3d& point, const OdGePoint3d* base) {
  DragStatus status;
  if (commonAnswer(status))
    return status;
  OdGePoint3d typed;
  double distance = 0;
  if (qvhost::parseUcsPoint(m_input, typed))
    point = qvhost::ucsToWcs(typed);
  else if (base && qvhost::parseNumber(m_input, distance))
    point = *base + ucsXDir().normal() * distance;
  else
    return refuse();
  qvhost::notifyPointInput(point);
  return kNormal;
}

// Without a base only a number will do. The distance is written only on success, but pickedPoint
// can already be set, and the point notified, when acceptsNumber then refuses the value.
QvEdJig::DragStatus QvEdJig::readDistance(double& distance, const OdGePoint3d* base, OdGePoint3d* pickedPoint) {
  DragStatus status;
  if (commonAnswer(status))
    return status;
  double value = 0;
  OdGePoint3d typed;
  if (base && qvhost::parseUcsPoint(m_input, typed)) {
    OdGePoint3d point = qvhost::ucsToWcs(typed);
    qvhost::notifyPointInput(point);
    value = point.distanceTo(*base);
    if (pickedPoint)
      *pickedPoint = point;
  } else if (!qvhost::parseNumber(m_input, value)) {
    return refuse();
  }
  if (!acceptsNumber(value))
    return refuse();
  distance = value;
  return kNormal;
}

// The result is in radians: a typed 90 is taken as degrees and gives pi / 2. For a typed point the
// angle is measured in the UCS from the base, leaving height out.
QvEdJig::DragStatus QvEdJig::readAngle(double& angle, const OdGePoint3d* base) {
  DragStatus status;
  if (commonAnswer(status))
    return status;
  double value = 0;
  OdGePoint3d typed;
  if (base && qvhost::parseUcsPoint(m_input, typed)) {
    OdGePoint3d from = qvhost::wcsToUcs(*base);
    value = std::atan2(typed.y - from.y, typed.x - from.x);
  } else if (qvhost::parseNumber(m_input, value)) {
    value = value * M_PI / 180.0;
  } else {
    return refuse();
  }
  angle = value;
  return kNormal;
}

QvEdJig::DragStatus QvEdJig::acquirePoint(OdGePoint3d& point) {
  return readPoint(point, nullptr);
}

QvEdJig::DragStatus QvEdJig::acquirePoint(OdGePoint3d& point, const OdGePoint3d& base) {
  return readPoint(point, &base);
}

QvEdJig::DragStatus QvEdJig::acquireDist(double& distance) {
  return readDistance(distance, nullptr, nullptr);
}

QvEdJig::DragStatus QvEdJig::acquireDist(double& distance, const OdGePoint3d& base) {
  return readDistance(distance, &base, nullptr);
}

QvEdJig::DragStatus QvEdJig::acquireAngle(double& angle) {
  return readAngle(angle, nullptr);
}

QvEdJig::DragStatus QvEdJig::acquireAngle(double& angle, const OdGePoint3d& base) {
  return readAngle(angle, &base);
}

QvEdJig::DragStatus QvEdJig::acquireString(wchar_t* buffer, size_t size) {
  if (!buffer || size == 0)
    return kOther;
  // The input goes over as typed, without commonAnswer, so keywords and empty lines arrive as
  // text. wcsncpy adds no terminator when it fills the space, hence the next line; with size 4,
  // "abcdef" becomes "abc".
  wcsncpy(buffer, m_input.c_str(), size - 1);
  buffer[size - 1] = L'\0';
  return kNormal;
}

QvEdJig::DragStatus QvEdJig::drag() {
  auto& console = QvHostConsole::instance();
  for (;;) {
    console.print(m_prompt);
    // The end of the input counts as a cancel too, and the sampler doesn't see either.
    if (!console.nextInput(m_input) || m_input == L"^C") {
      console.print(L"*Cancel*");
      return kCancel;
    }
    console.print(m_input);
    // Cleared for each line, or one refusal would make the loop reject all later input.
    m_refused = false;
    DragStatus status = sampler();
    if (m_refused) {
      console.print(L"\nInvalid input.");
      continue;
    }
    // The picture is replaced only when update() reports a change; the old primitives go first so
    // that the entity isn't shown twice.
    if (status == kNormal && update()) {
      qvhostClearDrawnPrimitives();
      qvhostDrawEntity(entity());
    }
    return status == kNoChange ? kNormal : status;
  }
}
