/*
 * Adds a jog to an existing section at a point the user picks on its line. execute gets the
 * section from chooseSectionObject, turns slices away, and asks for a point until
 * isPointOnSectionLine accepts one; then it reopens the section for write and creates the jog. The
 * section is opened afresh for each step and closed before any prompt or message.
 */
#include "sections/SectionPlaneJogCmd.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "mfc/DialogDriver.h"
#include "oda/DbSection.h"
#include "sections/SectionObjectPick.h"

RXCOMMAND_DEFINE_DESC(CQvSectionPlaneJogCmd)

namespace {

void warn(unsigned id, const wchar_t* text) {
  // With no caption given, Windows shows its default title for the box.
  MessageBoxW(nullptr, loadResString(id, text).text(), nullptr, MB_ICONEXCLAMATION | MB_OK);
}

// Drops p onto the line through a and b and compares it with the foot, within the point tolerance.
// For a (0,0,0), b (10,0,0) and p (4,1,0), t is 0.4 and the foot is (4,0,0), so p is off the line.
// Outside 0 to 1 only a match with an end counts, and a segment of zero length is treated as a
// point.
bool isOnSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d ab = b - a;
  const double squared = ab.lengthSqrd();
  if (squared == 0)
    return p.isEqualTo(a);
  const double t = (p - a).dotProduct(ab) / squared;
  if (t < 0 || t > 1)
    return p.isEqualTo(a) || p.isEqualTo(b);
  return p.isEqualTo(a + ab * t);
}

}  // namespace

// Expects a world point. All values are read first so that the section can be closed before the
// tests; one that cannot be opened counts as a miss.
bool isPointOnSectionLine(const OdDbObjectId& sectionId, const OdGePoint3d& point) {
  OdDbSection* section = nullptr;
  if (openObjectAs(section, sectionId, OdDb::kForRead) != eOk)
    return false;
  OdGePoint3dArray vertices;
  section->getVertices(vertices);
  const int n = section->numVertices();
  const double above = section->height(OdDbSection::kHeightAboveSectionLine);
  const double below = section->height(OdDbSection::kHeightBelowSectionLine);
  const OdGeVector3d up = section->verticalDirection();
  const OdDbSection::State state = section->state();
  section->close();
  const bool closedOutline = state == OdDbSection::kBoundary || state == OdDbSection::kVolume;
  // In the boundary and volume states the last two vertices are not counted as part of the section
  // line: five vertices leave two segments to test, not four. With fewer than two vertices there
  // are no segments and the answer is false.
  const int segments = closedOutline && n >= 4 ? n - 3 : n - 1;
  for (int i = 0; i < segments; ++i) {
    const OdGePoint3d &a = vertices[i], &b = vertices[i + 1];
    if (isOnSegment(point, a, b))
      return true;
    // A volume can also be picked on its upper and lower edges, the same segments shifted by the
    // two heights.
    if (state == OdDbSection::kVolume &&
        (isOnSegment(point, a + up * above, b + up * above) || isOnSegment(point, a - up * below, b - up * below)))
      return true;
  }
  return false;
}

int CQvSectionPlaneJogCmd::execute() {
  OdDbObjectId chosen;
  bool refused = false;
  const int picked = chooseSectionObject({4430, 4431, 4432}, chosen, refused);
  if (refused || picked == RTCAN)
    return picked;
  OdDbSection* section = nullptr;
  if (openObjectAs(section, chosen, OdDb::kForRead) != eOk)
    return RTERROR;
  const bool slice = section->isSlice();
  section->close();
  if (slice) {
    warn(4436, L"Jogs are not supported for slice type section object.");
    return RTERROR;
  }
  const ResText prompt = loadResString(4433, L"\nSpecify a point on the section line to add jog: ");
  for (;;) {
    qv_point ucs = {0, 0, 0}, world = {0, 0, 0};
    const int result = qvedGetPoint(nullptr, prompt.text(), ucs);
    if (result != RTNORM)
      return result;
    // The picked point is in the UCS, while the section line is tested in world coordinates.
    qvdbUcs2Wcs(ucs, world, false);
    const OdGePoint3d point(world[0], world[1], world[2]);
    if (!isPointOnSectionLine(chosen, point)) {
      warn(4435, L"Select a point on the section line to create a jog.");
      // Only a miss asks again; a failed jog ends the command.
      continue;
    }
    // A section that can't be changed gets no jog: the command fails.
    if (openObjectAs(section, chosen, OdDb::kForWrite) != eOk)
      return RTERROR;
    const OdResult jogged = section->createJog(point);
    section->close();
    if (jogged == eOk)
      return RTNORM;
    warn(4434, L"Cannot create jog on that section.");
    return RTERROR;
  }
}
