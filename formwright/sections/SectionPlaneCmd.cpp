/*
 * Creates a section object from the user's answers at the command line. execute loads the
 * remembered type and orientation, then mainPrompt asks until an answer ends the command. A picked
 * point or Draw goes to runJig, where a jig takes over a new section, sizes it and posts it.
 * Orthographic builds the section here from the model extents, passing through
 * orthographicSection, setUpSection and postSection in that order. m_sectionType steers both ways,
 * while m_section serves the orthographic way alone and is owned by the command until it is
 * posted.
 */
#include "sections/SectionPlaneCmd.h"

#include <cwctype>
#include <string>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/GePlane.h"
#include "sections/SectionPlaneJig.h"
#include "sections/SectionSetup.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvSectionPlaneCmd)

namespace {

const wchar_t kOrientationKey[] = L"SectionPlane_Orthographic_Key";
const wchar_t kTypeKey[] = L"SectionPlane_StateType_Key";
const int kRegisteredNow = QvGlobalVarManager::kOk, kAlreadyThere = QvGlobalVarManager::kAlreadyRegistered;

// The order matters: a value less one indexes the name tables, and orthographicSection takes
// values up to kBottom as sections along the UCS X axis. The numbers are also what the global
// store keeps.
enum Orientation { kFront = 1, kBack, kTop, kBottom, kLeft, kRight };

// The table is loaded on the first call and reused after that. A number outside 1 to 6, which the
// store could hand back, gives an empty name instead of a read past the table.
const wchar_t* orientationName(int orientation) {
  static const ResText names[] = {loadResString(4411, L"前"),   loadResString(4412, L"后"),
                                  loadResString(4413, L"顶部"), loadResString(4414, L"底部"),
                                  loadResString(4415, L"左"),   loadResString(4416, L"右")};
  return orientation >= 1 && orientation <= 6 ? names[orientation - 1].text() : L"";
}

// Keywords are declared in mixed case, such as bAck, so answers are upper-cased before they are
// compared with the fixed names.
std::wstring upper(const wchar_t* text) {
  std::wstring result(text);
  for (wchar_t& c : result)
    c = static_cast<wchar_t>(std::towupper(c));
  return result;
}

}  // namespace

CQvSectionPlaneCmd::CQvSectionPlaneCmd() = default;

// Deletes a section that was built but not handed over; postSection clears the pointer once the
// drawing has it.
CQvSectionPlaneCmd::~CQvSectionPlaneCmd() {
  delete m_section;
}

// The value goes in as a short, the type execute reads back. With no store the choice lasts only
// as long as this command object.
void CQvSectionPlaneCmd::remember(const wchar_t* key, int value) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->set(key, static_cast<short>(value));
}

int CQvSectionPlaneCmd::execute() {
  qvedGetCurrentUCS(m_ucsAtStart);
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance()) {
    // Each key is paired with the member it fills. A key registered just now receives the member's
    // default (3 for the orientation, 0 for the type); a key already there overwrites the member.
    // If registering or reading fails, the default stands.
    for (const auto& entry : {std::make_pair(kOrientationKey, &m_orientation), std::make_pair(kTypeKey, &m_sectionType)}) {
      const int state = store->reg(1, entry.first);
      short value = static_cast<short>(*entry.second);
      if (state == kRegisteredNow)
        store->set(entry.first, value);
      else if (state == kAlreadyThere && store->get(entry.first, value) == QvGlobalVarManager::kOk)
        *entry.second = value;
    }
  }
  return mainPrompt();
}

// Only a changed or confirmed type leads to another round, so that the heading and the options
// follow the new type. Any other answer ends the command with its own result code.
int CQvSectionPlaneCmd::mainPrompt() {
  for (;;) {
    qvedPromptF(loadResString(4424, L"\n\nType = %s\n").text(), sectionTypeName(m_sectionType));
    // A slice is not offered Draw, so drawWay is reached only with the other types.
    const bool slice = m_sectionType == kSectionSlice;
    // Ids beyond the string tables' range: their defaults always apply.
    const ResText keywords = slice ? loadKwResString(350091, L"Orthographic Type _Orthographic Type")
                                   : loadKwResString(35008, L"Draw Orthographic Type  _Draw Orthographic Type");
    const ResText prompt =
        slice ? loadResString(4423, L"Select face or any point to locate section line or [Orthographic/Type]: ")
              : loadResString(4401,
                              L"Select face or any point to locate section line or [Draw section/Orthographic/Type]: ");
    qvedInitGet(512, keywords.text());
    qv_point point = {0, 0, 0};
    const int result = qvedGetPoint(nullptr, prompt.text(), point);
    if (result == RTNORM)
      return pointWay(OdGePoint3d(point[0], point[1], point[2]));
    if (result != RTKWORD)
      return result;
    wchar_t keyword[133] = {};
    qvedGetInput(keyword, 133);
    const std::wstring chosen = upper(keyword);
    if (chosen == L"DRAW")
      return drawWay();
    if (chosen == L"ORTHOGRAPHIC") {
      const int answered = orientationPrompt();
      // RTNONE means Enter at the orientation prompt: the section is built with the orientation
      // shown as the default.
      if (answered == RTNORM || answered == RTNONE)
        orthographicSection();
      return answered;
    }
    if (chosen != L"TYPE")
      return RTKWORD;
    const int typed = typePrompt();
    if (typed != RTNORM)
      return typed;
  }
}

// Enter keeps the current type and is turned into RTNORM, so mainPrompt goes round again instead
// of ending the command.
int CQvSectionPlaneCmd::typePrompt() {
  qvedInitGet(0, loadKwResString(350092, L"P S B V _ Plane Slice Boundary Volume").text());
  wchar_t answer[133] = {};
  const std::wstring prompt =
      fillText(loadResString(4418, L"\nEnter section plane type [Plane/Slice/Boundary/Volume] <%s>: ").text(),
               {sectionTypeName(m_sectionType)});
  const int result = qvedGetKword(prompt.c_str(), answer, 133);
  if (result == RTNONE)
    return RTNORM;
  if (result != RTNORM)
    return result;
  const std::wstring chosen = upper(answer);
  const wchar_t* names[] = {L"PLANE", L"SLICE", L"BOUNDARY", L"VOLUME"};
  // The index found becomes the type, so the names must stay in the order of the type numbers. An
  // answer that matches none leaves the type as it was.
  for (int type = 0; type < 4; ++type)
    if (chosen == names[type])
      m_sectionType = type;
  remember(kTypeKey, m_sectionType);
  return RTNORM;
}

// Unlike typePrompt, this passes RTNONE on unchanged, and the caller accepts it as taking the
// default. Only a typed keyword is written to the store.
int CQvSectionPlaneCmd::orientationPrompt() {
  qvedInitGet(0, loadKwResString(35009, L"Front bAck Top Bottom Left Right _Front bAck Top Bottom Left Right").text());
  wchar_t answer[133] = {};
  const std::wstring prompt = fillText(
      loadResString(4402, L"\n将截面对齐至: [前(F)/后(A)/顶部(T)/底部(B)/左(L)/右(R)] <%s>: ").text(),
      {orientationName(m_orientation)});
  const int result = qvedGetKword(prompt.c_str(), answer, 133);
  if (result == RTNORM) {
    const std::wstring chosen = upper(answer);
    const wchar_t* names[] = {L"FRONT", L"BACK", L"TOP", L"BOTTOM", L"LEFT", L"RIGHT"};
    for (int orientation = 1; orientation <= 6; ++orientation)
      if (chosen == names[orientation - 1])
        m_orientation = orientation;
    remember(kOrientationKey, m_orientation);
  }
  return result;
}

// Lays a straight section line through the centre of the model box, sizes it, and posts it if it
// could be named.
void CQvSectionPlaneCmd::orthographicSection() {
  const bool found = getModel3dExtents(m_worldMin, m_worldMax, m_ucsMin, m_ucsMax);
  if (!m_section)
    m_section = createSectionEntity();
  if (!m_section)
    return;
  const OdGePoint3d centre = m_worldMin + (m_worldMax - m_worldMin) / 2;
  const bool alongX = m_orientation <= kBottom;
  const OdGeVector3d axis = (alongX ? ucsXDir() : ucsYDir()).normal();
  // The line is 20 percent longer than the box. With the default box, x runs from -42 to 462, so
  // the length is 1.2 * 504 = 604.8, or 302.4 to each side of the centre.
  const double length = 1.2 * (alongX ? m_worldMax.x - m_worldMin.x : m_worldMax.y - m_worldMin.y);
  OdGePoint3dArray vertices;
  vertices.append(centre - axis * (length / 2));
  vertices.append(centre + axis * (length / 2));
  const bool topOrBottom = m_orientation == kTop || m_orientation == kBottom;
  // This height is used both above and below the line, so together they cover 1.3 times the
  // extent. An extent of 504 gives 327.6 each way.
  const double height =
      std::fabs(topOrBottom ? m_ucsMax.y - m_ucsMin.y : m_ucsMax.z - m_ucsMin.z) * 0.5 * 1.3;
  const OdGeVector3d vertical = topOrBottom ? ucsYDir() : ucsXDir().crossProduct(ucsYDir());
  const OdGeVector3d d = vertices[1] - vertices[0];
  const bool reversed = m_orientation == kBack || m_orientation == kBottom || m_orientation == kLeft;
  // In the world UCS, Front has vertical Z and d along X, and Z x X looks along +Y; Back is the
  // opposite. Top has vertical Y, and Y x X looks down along -Z. Left needs the reversal because
  // its line runs along Y and Z x Y would look along -X.
  const OdGeVector3d viewing = reversed ? -vertical.crossProduct(d) : vertical.crossProduct(d);
  if (found)
    setSliceDepth(m_section, m_worldMin, m_worldMax, viewing, kCloseWithPlaneState);
  if (setUpSection(vertices, height, height, vertical, viewing) == RTNORM)
    postSection();
}

// On a failed naming the section is deleted and the pointer cleared, so the caller must not post
// it; RTNORM means m_section is ready for postSection.
int CQvSectionPlaneCmd::setUpSection(const OdGePoint3dArray& vertices, double above, double below,
                                     const OdGeVector3d& vertical, const OdGeVector3d& viewing) {
  if (!m_section)
    return RTERROR;
  m_section->setVertices(vertices);
  m_section->setHeight(OdDbSection::kHeightAboveSectionLine, above);
  m_section->setHeight(OdDbSection::kHeightBelowSectionLine, below);
  m_section->setVerticalDirection(vertical);
  if (m_sectionType != kSectionPlane)
    applySectionType(m_section, m_sectionType);
  m_section->setViewingDirection(viewing);
  if (setDefaultSectionName(m_section))
    return RTNORM;
  delete m_section;
  m_section = nullptr;
  return RTERROR;
}

// Once posting succeeds the drawing owns the section, so the pointer is dropped and the object is
// reached through its id. Live sectioning is switched on only if it reopens for write; the result
// is RTNORM either way.
int CQvSectionPlaneCmd::postSection() {
  if (!m_section)
    return RTERROR;
  OdDbEntity* entity = m_section;
  const OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  if (!id.isValid()) {
    delete m_section;
    m_section = nullptr;
    return RTERROR;
  }
  m_section = nullptr;
  OdDbSection* section = nullptr;
  if (openObjectAs(section, id, OdDb::kForWrite) == eOk) {
    section->enableLiveSection(true);
    section->close();
  }
  return RTNORM;
}

int CQvSectionPlaneCmd::pointWay(const OdGePoint3d& ucsPoint) {
  ArxSectionPlaneJig jig(ucsPoint);
  return runJig(jig, ArxSectionPlaneJig::kThroughPoint);
}

int CQvSectionPlaneCmd::drawWay() {
  ArxSectionPlaneJig jig;
  return runJig(jig, ArxSectionPlaneJig::kDrawnLine);
}

// The extents are fetched first because that call fills the box passed on in the next line. The
// jig owns the section from setSection on, and the mode must be set before run, which fails
// without one. A cancelled drag also comes back as RTERROR.
int CQvSectionPlaneCmd::runJig(ArxSectionPlaneJig& jig, int mode) {
  jig.setHasExtents(getModel3dExtents(m_worldMin, m_worldMax, m_ucsMin, m_ucsMax));
  jig.setBox(m_worldMin, m_worldMax);
  OdDbSection* section = createSectionEntity();
  if (!section)
    return RTERROR;
  jig.setSection(section);
  jig.setMode(static_cast<ArxSectionPlaneJig::Mode>(mode));
  jig.setSectionType(m_sectionType);
  return jig.run() == RTNORM && jig.id().isValid() ? RTNORM : RTERROR;
}
