/*
 * Drags a section line on screen and turns the result into a posted, live section. run picks a
 * loop by mode, and each drag in it calls sampler, which edits m_vertices, and update, which
 * carries them into m_section. The flags m_keepLast, m_snapped, m_accepted and m_vertexDropped
 * carry news between these callbacks and the loop, which then keeps or refuses the point. When the
 * line is done, the finish methods compute heights from the model box, name and post the section,
 * and reopen it by id. Vertices are kept in world coordinates, while typed input is read in the
 * UCS.
 */
#include "sections/SectionPlaneJig.h"

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "host/LispCall.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "sections/SectionSetup.h"
#include "sharedkit/tvutads.h"

namespace {

// kOk has the value of RTNORM, which the calling command compares the result of run with.
const int kOk = 5100, kFailed = -5001;

void printInvalid() {
  qvedPromptF(L"%s", loadResString(4408, L"*无效*").text());
}

void printLineRule() {
  qvedPrompt(loadResString(4410, L"\n截面线不能闭合且不能自交。").text());
}

OdGePoint3d toWorld(const OdGePoint3d& ucs) {
  qv_point from = {ucs.x, ucs.y, ucs.z}, to = {0, 0, 0};
  qvdbUcs2Wcs(from, to, false);
  return OdGePoint3d(to[0], to[1], to[2]);
}

OdGePoint3d toUcs(const OdGePoint3d& world) {
  qv_point from = {world.x, world.y, world.z}, to = {0, 0, 0};
  qvdbWcs2Ucs(from, to, false);
  return OdGePoint3d(to[0], to[1], to[2]);
}

OdGeVector3d ucsZ() {
  return ucsXDir().crossProduct(ucsYDir());
}

// Empty parts are kept, so the number of parts tells 2D from 3D input: \"1,,3\" gives three parts,
// and the empty one is then refused by readNumber.
std::vector<std::wstring> splitCommas(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(L',', start);
    parts.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (comma == std::wstring::npos)
      return parts;
    start = comma + 1;
  }
}

// A number as the typed-point reader takes it; false for text that is no
// finite number.
bool readNumber(const std::wstring& text, double& value) {
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  // Text with no number at its start leaves end at the beginning, and an overflowing number comes
  // back infinite; both are refused.
  return end != text.c_str() && std::isfinite(value);
}

}  // namespace

ArxSectionPlaneJig::ArxSectionPlaneJig(const OdGePoint3d& firstUcsPoint) {
  m_vertices.append(toWorld(firstUcsPoint));
}

ArxSectionPlaneJig::ArxSectionPlaneJig() = default;

ArxSectionPlaneJig::~ArxSectionPlaneJig() {
  dropSection();
}

// Only a section without an id is deleted, since a posted one belongs to the drawing. The pointer
// is cleared in both cases, which makes a second call harmless, such as the destructor's after a
// failed run.
void ArxSectionPlaneJig::dropSection() {
  if (m_section && m_id.isNull())
    delete m_section;
  m_section = nullptr;
}

// Turns the cursor position into the last, floating vertex. In mode 1 the list holds at most two
// points and the second is replaced at each move. In mode 2 the floating vertex follows the ones
// already fixed.
QvEdJig::DragStatus ArxSectionPlaneJig::sampler() {
  setUserInputControls(kGovernedByOrthoMode | kNullResponseAccepted | kAccept3dCoordinates);
  if (!m_section)
    return kNoChange;
  if (m_vertices.isEmpty())
    return kCancel;
  OdGePoint3d point;
  const DragStatus status = m_vertices.size() == 1 ? acquirePoint(point, m_vertices[0]) : acquirePoint(point);
  if (status == kCancel)
    return status;
  if (status == kNormal) {
    // A point equal to the last vertex is no move; adding it would make a segment of zero length.
    if (point.isEqualTo(m_vertices.last()))
      return kNoChange;
    if (m_mode == kThroughPoint) {
      if (m_vertices.size() == 2)
        m_vertices.removeLast();
      m_vertices.append(point);
    } else {
      // runDrawnLine sets m_keepLast before each drag. The first move then adds a vertex after the
      // fixed ones, and later moves replace that vertex.
      if (m_keepLast)
        m_keepLast = false;
      else if (m_vertices.size() > 1)
        m_vertices.removeLast();
      int found = -1;
      for (unsigned i = 0; i < m_vertices.size() && found < 0; ++i)
        if (m_vertices[i].isEqualTo(point))
          found = static_cast<int>(i);
      if (found < 0) {
        m_vertices.append(point);
      } else {
        // The cursor is on an earlier vertex, so the line is cut back to it instead of closing on
        // itself. With vertices A, B, C and a point on B, found is 1 and A, B remain. m_snapped
        // tells the loop to print the rule.
        m_vertices.resize(found + 1);
        m_snapped = true;
      }
    }
  }
  // The fixed point is the start of the segment being dragged, or the only vertex there is; typed
  // points are compared with it to catch a zero-length segment.
  m_fixedPoint = m_vertices.size() >= 2 ? m_vertices[m_vertices.size() - 2] : m_vertices[0];
  return status;
}

// Copies the dragged vertices into the section. False means nothing usable was set; m_accepted is
// cleared as well when a vertex was refused, so that the loop can take the point back.
bool ArxSectionPlaneJig::update() {
  if (!m_section || m_mode == kNotRun || m_vertices.size() < 2)
    return false;
  m_accepted = true;
  const OdGeVector3d vertical = ucsZ();
  m_section->setVerticalDirection(vertical);
  if (m_vertices.size() == 2) {
    m_section->setVertices(m_vertices);
    return true;
  }
  OdGePoint3dArray sv;
  m_section->getVertices(sv);
  // The section may lag the jig by one new vertex at most. With three vertices in the jig, a
  // section with three has its last one moved and a section with two gets one added; any other
  // count is refused.
  if (sv.size() != m_vertices.size() && sv.size() + 1 != m_vertices.size()) {
    m_accepted = false;
    return false;
  }
  // No segment may run back against the first one: at most square to it.
  const OdGeVector3d first = (m_vertices[1] - m_vertices[0]).project(vertical, OdGeVector3d(0, 0, -1));
  const unsigned n = m_vertices.size();
  if ((m_vertices[n - 1] - m_vertices[n - 2]).dotProduct(first) < 0) {
    OdGeVector3d across = first;
    across.rotateBy(-1.5707963267948966, vertical);
    const OdGePoint3d& base = m_vertices[n - 2];
    if (!across.isZeroLength()) {
      const OdGeVector3d unit = across.normal();
      // Keeps only the part of the last segment that is square to the first one. With first
      // (10,0,0), base (10,5,0) and a point at (7,9,0), the dot product is -30, so the x part is
      // dropped and the vertex moves to (10,9,0).
      m_vertices[n - 1] = base + unit * (m_vertices[n - 1] - base).dotProduct(unit);
    }
  }
  if (sv.size() == n) {
    if (m_section->setVertex(n - 1, m_vertices[n - 1]) != eOk) {
      // The refused vertex is taken off the section, so that the next move finds it one short and
      // adds the vertex afresh.
      m_section->removeVertex(m_section->numVertices() - 1);
      m_accepted = false;
      return false;
    }
    // setVertex can succeed and still leave the section one vertex shorter. The flag makes the
    // next call set the whole line again instead of adding to a shortened one, until the counts
    // agree.
    if (m_section->numVertices() + 1 == static_cast<int>(sv.size()))
      m_vertexDropped = true;
    return true;
  }
  if (m_vertexDropped) {
    m_section->setVertices(m_vertices);
    if (m_section->numVertices() == static_cast<int>(n))
      m_vertexDropped = false;
  } else if (m_section->addVertex(m_section->numVertices(), m_vertices[n - 1]) != eOk) {
    // Puts back the line as it was before the failed addition.
    m_section->setVertices(sv);
    m_accepted = false;
    return false;
  }
  return true;
}

// An unset mode fails like a cancelled drag. On failure an unposted section is deleted here, so
// the loops and finish methods can simply return.
int ArxSectionPlaneJig::run() {
  const int result = m_mode == kThroughPoint ? runThroughPoint() : m_mode == kDrawnLine ? runDrawnLine() : kFailed;
  if (result != kOk)
    dropSection();
  return result;
}

bool ArxSectionPlaneJig::typedDistance(const wchar_t* text, double& distance) const {
  return qvdbDisToF(text, -1, &distance) == RTNORM;
}

// Reads \"x,y,z\", \"x,y\", \"@dx,dy\", \"@dx,dy,dz\" or \"@distance<angle\" as UCS input and
// gives a world point. worldPoint is written only on success. An @ anywhere but at the start is
// refused.
bool ArxSectionPlaneJig::typedPoint(const wchar_t* text, OdGePoint3d& worldPoint) const {
  std::wstring input(text);
  if (input.empty())
    return false;
  if (input[0] != L'@') {
    if (input.find(L'@') != std::wstring::npos)
      return false;
    const std::vector<std::wstring> parts = splitCommas(input);
    double x = 0, y = 0, z = 0;
    if (parts.size() == 3) {
      if (!readNumber(parts[0], x) || !readNumber(parts[1], y) || !readNumber(parts[2], z))
        return false;
    } else if (parts.size() == 2) {
      if (!readNumber(parts[0], x) || !readNumber(parts[1], y))
        return false;
      // Two coordinates take their z from the ELEVATION system variable.
      tvutads::getVar(L"ELEVATION", z);
    } else {
      return false;
    }
    worldPoint = toWorld(OdGePoint3d(x, y, z));
    return true;
  }
  if (m_vertices.isEmpty())
    return false;
  // Relative input is counted from the last vertex, which is kept in world coordinates and so has
  // to be brought into the UCS first.
  const OdGePoint3d base = toUcs(m_vertices.last());
  const std::wstring rest = input.substr(1);
  const size_t angleMark = rest.find(L'<');
  OdGePoint3d ucs;
  if (angleMark != std::wstring::npos) {
    double distance = 0, degrees = 0;
    if (!readNumber(rest.substr(0, angleMark), distance) || !readNumber(rest.substr(angleMark + 1), degrees))
      return false;
    // Brings the angle into 0 up to but not including 360 degrees: -90 becomes 270, which is
    // passed on in radians as about 4.712.
    while (degrees < 0)
      degrees += 360;
    while (degrees >= 360)
      degrees -= 360;
    qv_point from = {base.x, base.y, base.z}, to = {0, 0, 0};
    if (qvutPolar(from, degrees * 3.14159265358979323846 / 180, distance, to) != RTNORM)
      return false;
    ucs.set(to[0], to[1], to[2]);
  } else {
    const std::vector<std::wstring> parts = splitCommas(rest);
    double dx = 0, dy = 0, dz = 0;
    if (parts.size() == 3) {
      if (!readNumber(parts[0], dx) || !readNumber(parts[1], dy) || !readNumber(parts[2], dz))
        return false;
    } else if (parts.size() == 2) {
      if (!readNumber(parts[0], dx) || !readNumber(parts[1], dy))
        return false;
    } else {
      return false;
    }
    ucs.set(base.x + dx, base.y + dy, base.z + dz);
  }
  worldPoint = toWorld(ucs);
  return true;
}

// Repeats the drag until the second point differs from the first. Unusable input prints a message
// and asks again; a cancel, Enter or any status but kNormal and kOther gives up.
int ArxSectionPlaneJig::runThroughPoint() {
  m_firstPoint = m_vertices[0];
  const ResText prompt = loadResString(4406, L"\n指定通过点: ");
  for (;;) {
    setDispPrompt(prompt.text());
    const DragStatus status = drag();
    wchar_t text[2049] = {};
    acquireString(text, 2049);
    // A buffer that starts with a newline stands for a point picked on screen; other content is
    // what the user typed.
    const bool picked = text[0] == L'\n';
    // Also true when only the first vertex is there, so a pick without a second point is refused
    // by the same test.
    const bool sameEnds = m_vertices[0].isEqualTo(m_vertices.last());
    double distance = 0;
    OdGePoint3d point;
    if (status == kNormal) {
      if (picked) {
        if (sameEnds) {
          printInvalid();
          continue;
        }
        break;
      }
      const bool zero = typedDistance(text, distance) && std::fabs(distance) <= 1e-20;
      if (zero || (typedPoint(text, point) && point.isEqualTo(m_fixedPoint)) || m_vertices.size() < 2) {
        printInvalid();
        continue;
      }
      break;
    }
    if (status != kOther)
      return kFailed;
    if (picked) {
      if (sameEnds)
        printInvalid();
    } else if (typedDistance(text, distance)) {
      if (std::fabs(distance) <= 1e-20)
        printInvalid();
    } else if (typedPoint(text, point) && point.isEqualTo(m_fixedPoint)) {
      printInvalid();
    } else {
      qvutPrintf(L"%s", loadResString(4409, L"\n需要点或选项关键字。").text());
      qvedTerminalLsp(0);
    }
  }
  return finishThroughPoint();
}

// The section must get the shortened list as well, or the refused vertex would stay in it and be
// read back by the loop.
void ArxSectionPlaneJig::dropLastVertexAndRefuse() {
  m_vertices.removeLast();
  m_section->setVertices(m_vertices);
  printLineRule();
}

// Each round of the loop drags one vertex; Enter ends the line and a cancel drops it. m_accepted
// false means that update refused the vertex, and m_snapped means that sampler has already cut the
// line, so only the rule is printed.
int ArxSectionPlaneJig::runDrawnLine() {
  qv_point start = {0, 0, 0};
  if (qvedGetPoint(nullptr, loadResString(4403, L"\n指定起点: ").text(), start) != RTNORM)
    return kFailed;
  m_vertices.clear();
  m_vertices.append(toWorld(OdGePoint3d(start[0], start[1], start[2])));
  m_fixedPoint = m_vertices[0];
  const ResText firstPrompt = loadResString(4404, L"\n指定下一点: ");
  const ResText nextPrompt = loadResString(4405, L"\n指定下一个点或按 ENTER 键完成: ");
  unsigned countBefore = 0;
  for (;;) {
    m_keepLast = true;
    m_vertexDropped = false;
    m_snapped = false;
    setDispPrompt(m_vertices.size() < 2 ? firstPrompt.text() : nextPrompt.text());
    countBefore = m_vertices.size();
    const DragStatus status = drag();
    if (status == kCancel)
      return kFailed;
    if (status == kNull)
      break;
    wchar_t text[2049] = {};
    acquireString(text, 2049);
    const bool picked = text[0] == L'\n';
    double distance = 0;
    OdGePoint3d point;
    if (status == kNormal && picked) {
      if (m_vertices.size() == 2 && m_vertices[0].isEqualTo(m_vertices[1])) {
        dropLastVertexAndRefuse();
      } else if (!m_accepted) {
        m_accepted = true;
        dropLastVertexAndRefuse();
      } else if (m_snapped) {
        printLineRule();
        m_snapped = false;
      }
      // The section's own vertices win over the dragged ones, since it may have refused or dropped
      // some. An empty section is not read, which keeps the start point.
      if (m_section->numVertices() > 0)
        m_section->getVertices(m_vertices);
    } else if (status == kNormal) {
      const bool zero = typedDistance(text, distance) && std::fabs(distance) <= 1e-20;
      if (m_vertices.size() >= 2 &&
          ((zero && m_fixedPoint.isEqualTo(m_vertices.last())) ||
           (typedPoint(text, point) && point.isEqualTo(m_fixedPoint))))
        dropLastVertexAndRefuse();
      else if (!m_accepted) {
        m_accepted = true;
        dropLastVertexAndRefuse();
      } else if (m_snapped) {
        printLineRule();
        m_snapped = false;
      }
      if (m_section->numVertices() > 0)
        m_section->getVertices(m_vertices);
    } else if (status == kOther) {
      if (m_vertices.size() == 1) {
        if (m_snapped && m_section->numVertices() > 1)
          printLineRule();
        m_snapped = false;
      } else {
        if (m_section->numVertices() > 0)
          m_section->getVertices(m_vertices);
        if (picked) {
          if (!m_accepted) {
            printLineRule();
            m_accepted = true;
          }
        } else if (typedPoint(text, point) || (typedDistance(text, distance) && !m_accepted)) {
          printLineRule();
          m_accepted = true;
        } else {
          qvedPrompt(loadResString(4409, L"\n需要点或选项关键字。").text());
        }
      }
    }
  }
  // One vertex more than at the start of the last drag is the floating one, never confirmed
  // because Enter was pressed. With three fixed vertices and a fourth under the cursor, the fourth
  // is removed.
  if (m_vertices.size() == countBefore + 1 && m_vertices.size() > 1) {
    m_vertices.removeLast();
    m_section->setVertices(m_vertices);
  }
  // The last drag may have cut the list back to the start point while the section still holds the
  // longer line; that line is then restored.
  if (m_vertices.size() < 2 && m_section->numVertices() > 2 &&
      m_section->numVertices() != static_cast<int>(m_vertices.size()) + 1)
    m_section->getVertices(m_vertices);
  if (m_vertices.size() < 2)
    return kFailed;
  m_section->setVerticalDirection(ucsZ());
  return finishDrawnLine();
}

// Finds how far the section must reach above and below its line to cover the model box with a
// margin of 15 percent. Both stay 0 without extents or with fewer than two vertices.
void ArxSectionPlaneJig::computeHeights(double& above, double& below) {
  above = below = 0;
  if (!m_hasExtents || m_vertices.size() < 2)
    return;
  const OdGePoint3d v0 = m_vertices[0];
  const OdGeVector3d d = m_vertices[1] - v0;
  const OdGePoint3d middle = v0 + d / 2;
  OdGeVector3d vertical, n;
  // A first segment along the UCS Z axis cannot use that axis as its vertical. A drawn line then
  // gives up on the extents, which also skips the slice depth later; a line through two points
  // gets a vertical square to it and a matching view direction.
  if (ucsZ().isParallelTo(d)) {
    if (m_mode == kDrawnLine) {
      m_hasExtents = false;
      return;
    }
    vertical = d.perpVector();
    n = d.crossProduct(vertical);
    m_section->setVerticalDirection(vertical);
    m_section->setViewingDirection(-n);
    vertical.normalize();
  } else {
    vertical = m_section->verticalDirection().normal();
    n = d.crossProduct(vertical).normal();
  }
  OdArray<OdGePoint3d> corners;
  getBoxCorners(m_boxMin, m_boxMax, corners);
  // Where the line through each corner (in the section plane) along the
  // first segment meets the line through its middle along the vertical.
  const OdGeVector3d unitN = n.normal(), across = unitN.crossProduct(d);
  std::vector<OdGePoint3d> meets;
  for (const OdGePoint3d& corner : corners) {
    const OdGePoint3d onPlane = corner - unitN * (corner - v0).dotProduct(unitN);
    const double denominator = vertical.dotProduct(across);
    if (std::fabs(denominator) < 1e-300)
      continue;
    // Slides the corner parallel to the first segment onto the vertical through its middle.
    // Dividing by the denominator allows for a segment that is not square to the vertical.
    meets.push_back(middle + vertical * ((onPlane - middle).dotProduct(across) / denominator));
  }
  OdGePoint3d bottom, top;
  double widest = 0;
  // The two meeting points farthest apart are the ends of the box as seen along the vertical.
  for (size_t i = 0; i < meets.size(); ++i)
    for (size_t j = i + 1; j < meets.size(); ++j)
      if (meets[i].distanceTo(meets[j]) > widest) {
        widest = meets[i].distanceTo(meets[j]);
        bottom = meets[i];
        top = meets[j];
      }
  // The pair is found in no particular order, so it is swapped unless top lies in the vertical
  // direction from bottom.
  if (!(top - bottom).normal().isEqualTo(vertical))
    std::swap(bottom, top);
  const double e = middle.distanceTo(bottom), f = middle.distanceTo(top), g = bottom.distanceTo(top),
               h = 0.15 * g;
  // The line's middle lies within the box. With z from -42 to 462 and the line at 0, e is 42, f is
  // 462, g is 504 and h is 75.6, giving 537.6 above and 117.6 below.
  if (e <= g && f <= g) {
    above = f + h;
    below = e + h;
  } else if (f > e && e < h) {
    above = g + e + h;
    below = h - e;
  } else if (f > e) {
    above = g + e + h;
    below = h;
  } else if (f < h) {
    above = h - f;
    below = g + f + h;
  } else {
    above = h;
    below = g + f + h;
  }
}

// Tests against the segment that turns farthest from the UCS X direction; of equal ones the first
// counts. The sign of s tells the side in world XY: from (0,0) to (10,0), a point (5,-3) gives 30
// and reverses the view, (5,3) gives -30 and keeps it. A point on the line keeps it too.
bool ArxSectionPlaneJig::reversesView(const OdGePoint3d& p) const {
  unsigned chosen = 1;
  double largest = -1;
  for (unsigned i = 1; i < m_vertices.size(); ++i) {
    const OdGeVector3d flat(m_vertices[i].x - m_vertices[i - 1].x, m_vertices[i].y - m_vertices[i - 1].y, 0);
    const double angle = flat.isZeroLength() ? 0 : flat.angleTo(ucsXDir());
    if (angle > largest) {
      largest = angle;
      chosen = i;
    }
  }
  const OdGePoint3d &a = m_vertices[chosen - 1], &b = m_vertices[chosen];
  const double s = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
  return s >= 1e-20;
}

// The name is set while the jig still owns the section. If naming or posting fails, m_section
// stays set and run deletes it; after success only m_id leads to the section.
int ArxSectionPlaneJig::nameAndPost() {
  if (!setDefaultSectionName(m_section))
    return kFailed;
  OdDbEntity* entity = m_section;
  const OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  if (!id.isValid())
    return kFailed;
  m_id = id;
  m_section = nullptr;
  return kOk;
}

int ArxSectionPlaneJig::finishThroughPoint() {
  double above = 0, below = 0;
  // Must come before the slice depth is set, since it may give the section a new view direction,
  // which is read there.
  computeHeights(above, below);
  m_section->setHeight(OdDbSection::kHeightAboveSectionLine, above);
  m_section->setHeight(OdDbSection::kHeightBelowSectionLine, below);
  if (m_sectionType != kSectionPlane)
    applySectionType(m_section, m_sectionType);
  if (m_hasExtents)
    setSliceDepth(m_section, m_boxMin, m_boxMax, m_section->viewingDirection(), m_sectionType);
  if (nameAndPost() != kOk)
    return kFailed;
  OdDbSection* section = nullptr;
  if (openObjectAs(section, m_id, OdDb::kForWrite) == eOk) {
    section->enableLiveSection(true);
    section->close();
  }
  return kOk;
}

int ArxSectionPlaneJig::finishDrawnLine() {
  m_section->getVertices(m_vertices);
  double above = 0, below = 0;
  computeHeights(above, below);
  m_section->setHeight(OdDbSection::kHeightAboveSectionLine, above);
  m_section->setHeight(OdDbSection::kHeightBelowSectionLine, below);
  if (nameAndPost() != kOk)
    return kFailed;
  // The section is already posted at this point. If the user gives no point, its view direction
  // stays as it is and the command carries on.
  QvApDocManager* manager = qvDocManagerPtr();
  if (manager && manager->curDocument() && manager->curDocument()->database()) {
    qv_point picked = {0, 0, 0};
    OdDbSection* section = nullptr;
    if (qvedGetPoint(nullptr, loadResString(4407, L"\n按截面视图的方向指定点: ").text(), picked) == RTNORM &&
        openObjectAs(section, m_id, OdDb::kForWrite) == eOk) {
      OdGeVector3d viewing = section->viewingDirection();
      if (reversesView(toWorld(OdGePoint3d(picked[0], picked[1], picked[2]))))
        viewing = -viewing;
      section->setViewingDirection(viewing);
      // Closed here because the section is opened for write again below.
      section->close();
    }
  }
  OdDbSection* section = nullptr;
  if (openObjectAs(section, m_id, OdDb::kForWrite) != eOk)
    return kFailed;
  if (m_hasExtents) {
    // Done after the direction prompt, because the depth depends on the final view direction. The
    // vertices are then written again, so the line ends up as drawn.
    setSliceDepth(section, m_boxMin, m_boxMax, section->viewingDirection(), kCloseWithPlaneState);
    section->setVertices(m_vertices);
  }
  if (m_sectionType != kSectionPlane)
    applySectionType(section, m_sectionType);
  section->enableLiveSection(true);
  section->close();
  return kOk;
}
