/*
 * Models a multileader: leaders that own lines of vertices, and one content that is text, a block
 * or a tolerance. Edits at the end of a line go through followLanding, which asks connectionPoint
 * where the content is met and shifts the content there; updateLeaderLinePosition works the other
 * way and moves line ends to fixed content. Leaders and lines are addressed by lasting indexes,
 * not by position, and are looked up with findLeader and findLine. copyFrom reuses the filing
 * pair, whose two halves must keep one field order.
 */
#include "oda/DbMLeader.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "Builtin.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/GiWorldDraw.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbMLeader, OdDbEntity, odNewBuiltin<OdDbMLeader>, L"AcDbMLeader", L"MULTILEADER")

namespace {

// Rows of text in the contents ("\P" breaks them).
int lineCount(const OdString& contents) {
  // Starts at one because text without a break still has a row: "A\PB\PC" gives 3. The search
  // resumes two characters on, just past the break it found.
  int lines = 1;
  for (size_t at = contents.str().find(L"\\P"); at != std::wstring::npos; at = contents.str().find(L"\\P", at + 2))
    ++lines;
  return lines;
}

// A line of the listing.
OdString fmt(const wchar_t* format, ...) {
  wchar_t buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  vswprintf(buffer, 1024, format, arguments);
  va_end(arguments);
  return OdString(buffer);
}

// The longest row in characters, format codes read.
int longestRow(const OdDbMText& text) {
  OdString plain = text.text();
  int longest = 0, current = 0;
  for (int i = 0; i < plain.getLength(); ++i) {
    // A break restarts the count without adding to it, so "ab", a newline and "cde" give 3. A
    // carriage return followed by a newline merely resets twice.
    if (plain[i] == L'\n' || plain[i] == L'\r') {
      current = 0;
      continue;
    }
    longest = std::max(longest, ++current);
  }
  return longest;
}

}  // namespace

OdDbMLeader::OdDbMLeader() : m_mtext(new OdDbMText) {}

OdDbMLeader::~OdDbMLeader() = default;

void OdDbMLeader::setDatabaseDefaults(OdDbDatabase* database, bool takeStyle) {
  OdDbEntity::setDatabaseDefaults(database);
  // Without takeStyle, or when the database has no valid current style, the values already in the
  // object stay.
  if (takeStyle && database && database->mleaderstyle().isValid())
    setMLeaderStyle(database->mleaderstyle());
}

// Copies the style's values into this object, so later setters change this multileader alone;
// m_style only records where the values came from. Vertices and content positions are not
// recomputed here.
OdResult OdDbMLeader::setMLeaderStyle(const OdDbObjectId& style) {
  if (style.isNull())
    return eNullObjectId;
  OdDbMLeaderStyle* source = nullptr;
  OdResult result = oddbOpenObjectAs(source, style, OdDb::kForRead);
  if (result != eOk)
    return result;
  assertWriteEnabled();
  m_style = style;
  m_leaderType = source->leaderLineType();
  m_leaderColor = source->leaderLineColor();
  m_arrowSymbol = source->arrowSymbolId();
  m_arrowSize = source->arrowSize();
  m_enableDogleg = source->enableDogleg();
  m_enableLanding = source->enableLanding();
  m_doglegLength = source->doglegLength();
  m_landingGap = source->landingGap();
  m_contentType = source->contentType();
  m_textDirection = source->textAttachmentDirection();
  m_textAlignment = source->textAlignmentType();
  m_attachment[0] = source->leftAttachment();
  m_attachment[1] = source->rightAttachment();
  m_attachment[2] = source->topAttachment();
  m_attachment[3] = source->bottomAttachment();
  m_block = source->blockId();
  m_blockScale = source->blockScale();
  m_blockRotation = source->blockRotation();
  m_blockConnection = source->blockConnectionType();
  // A zero or negative scale is replaced by 1, since connectionPoint multiplies the landing gap by
  // it.
  m_scale = source->scale() > 0 ? source->scale() : 1.0;
  m_mtext->setTextStyle(source->textStyleId());
  m_mtext->setTextHeight(source->textHeight());
  // Leaders carry their own dogleg length, so the new one has to be pushed into those that exist.
  // This also overwrites lengths set for a single leader.
  for (Leader& leader : m_leaders)
    leader.doglegLength = m_doglegLength;
  source->close();
  return eOk;
}

// Appends the entity to the current space of the database. One that already resides in a database
// is refused, and a null id from the append is reported as eInvalidInput.
OdResult OdDbMLeader::postMLeaderToDb(OdDbDatabase* database) {
  if (!database)
    return eNoDatabase;
  if (isDBRO())
    return eAlreadyInDb;
  OdDbBlockTableRecord* space = nullptr;
  OdResult result = oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForWrite);
  if (result != eOk)
    return result;
  OdDbObjectId id = space->appendOdDbEntity(this);
  space->close();
  return id.isNull() ? eInvalidInput : eOk;
}

// Copies by filing: the other object writes its fields to a memory buffer and this one reads them
// back. A member that is missing from dwgOutFields and dwgInFields is therefore missing from
// copies too. A null or identical source does nothing.
void OdDbMLeader::copyFrom(const OdDbMLeader* other) {
  if (!other || other == this)
    return;
  assertWriteEnabled();
  OdDbMemoryFiler writer(OdDbDwgFiler::kCopyFiler, database());
  other->dwgOutFields(&writer);
  OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, database());
  reader.setBuffer(writer.buffer());
  // The owner is saved before the read and put back after it, so the copy stays with its own owner
  // whatever the base fields bring along.
  OdDbObjectId owner = ownerId();
  dwgInFields(&reader);
  setOwnerId(owner);
}

// Returns null for an unknown index. The pointer leads into m_leaders, so don't hold it across a
// call that adds or removes leaders.
OdDbMLeader::Leader* OdDbMLeader::findLeader(int leaderIndex) {
  for (Leader& leader : m_leaders)
    if (leader.index == leaderIndex)
      return &leader;
  return nullptr;
}

const OdDbMLeader::Leader* OdDbMLeader::findLeader(int leaderIndex) const {
  // The cast only shares the search loop; the non-const version changes nothing itself.
  return const_cast<OdDbMLeader*>(this)->findLeader(leaderIndex);
}

// Needs no leader index, because addLeaderLine numbers the lines of all leaders from one counter.
// On failure this overload leaves owner untouched.
OdDbMLeader::Line* OdDbMLeader::findLine(int lineIndex, Leader** owner) {
  for (Leader& leader : m_leaders)
    for (Line& line : leader.lines)
      if (line.index == lineIndex) {
        if (owner)
          *owner = &leader;
        return &line;
      }
  return nullptr;
}

const OdDbMLeader::Line* OdDbMLeader::findLine(int lineIndex, const Leader** owner) const {
  // Unlike the non-const overload, this one sets owner to null when the line isn't found.
  Leader* found = nullptr;
  const Line* line = const_cast<OdDbMLeader*>(this)->findLine(lineIndex, &found);
  if (owner)
    *owner = found;
  return line;
}

OdResult OdDbMLeader::addLeader(int& leaderIndex) {
  assertWriteEnabled();
  Leader leader;
  // Removal doesn't turn the counter back: after leaders 0 and 1 are made and 1 is removed, the
  // next gets 2. An index a caller still holds thus can't come to mean another leader.
  leader.index = m_nextLeader++;
  // The object's default length is copied at creation; changing the default later leaves this
  // leader as it is.
  leader.doglegLength = m_doglegLength;
  m_leaders.push_back(leader);
  leaderIndex = leader.index;
  return eOk;
}

OdResult OdDbMLeader::removeLeader(int leaderIndex) {
  auto it = std::find_if(m_leaders.begin(), m_leaders.end(), [&](const Leader& l) { return l.index == leaderIndex; });
  if (it == m_leaders.end())
    return eInvalidIndex;
  assertWriteEnabled();
  // The leader's lines go with it, so their line indexes stop resolving as well.
  m_leaders.erase(it);
  return eOk;
}

void OdDbMLeader::getLeaderIndexes(OdIntArray& indexes) const {
  indexes.clear();
  for (const Leader& leader : m_leaders)
    indexes.append(leader.index);
}

OdResult OdDbMLeader::addLeaderLine(int leaderIndex, int& lineIndex) {
  Leader* leader = findLeader(leaderIndex);
  if (!leader)
    return eInvalidIndex;
  assertWriteEnabled();
  Line line;
  // The line starts without vertices. Until one is added, followLanding, drawing and extents pass
  // over it.
  line.index = m_nextLine++;
  leader->lines.push_back(line);
  lineIndex = line.index;
  return eOk;
}

// Makes a new leader for the line instead of joining an existing one. The inner addLeaderLine
// finds the leader just made, so its result isn't checked. If no other vertex exists yet, adding
// the point also places the content.
OdResult OdDbMLeader::addLeaderLine(const OdGePoint3d& point, int& lineIndex) {
  int leaderIndex = 0;
  addLeader(leaderIndex);
  addLeaderLine(leaderIndex, lineIndex);
  return addFirstVertex(lineIndex, point);
}

OdResult OdDbMLeader::removeLeaderLine(int lineIndex) {
  Leader* leader = nullptr;
  if (!findLine(lineIndex, &leader))
    return eInvalidIndex;
  assertWriteEnabled();
  // findLine has already shown that the line is in this leader, so the search can't return the end
  // iterator, which erase must not be given. A leader left without lines stays; deleteSubentPaths
  // removes such leaders itself.
  leader->lines.erase(std::find_if(leader->lines.begin(), leader->lines.end(),
                                   [&](const Line& l) { return l.index == lineIndex; }));
  return eOk;
}

void OdDbMLeader::getLeaderLineIndexes(OdIntArray& indexes) const {
  indexes.clear();
  for (const Leader& leader : m_leaders)
    for (const Line& line : leader.lines)
      indexes.append(line.index);
}

OdResult OdDbMLeader::getLeaderLineIndexes(int leaderIndex, OdIntArray& indexes) const {
  indexes.clear();
  const Leader* leader = findLeader(leaderIndex);
  if (!leader)
    return eInvalidIndex;
  for (const Line& line : leader->lines)
    indexes.append(line.index);
  return eOk;
}

OdResult OdDbMLeader::getLeaderIndex(int lineIndex, int& leaderIndex) const {
  const Leader* leader = nullptr;
  if (!findLine(lineIndex, &leader))
    return eInvalidIndex;
  // The output is written only on success; on an unknown line it keeps its old value.
  leaderIndex = leader->index;
  return eOk;
}

int OdDbMLeader::numLeaderLines() const {
  int count = 0;
  for (const Leader& leader : m_leaders)
    count += static_cast<int>(leader.lines.size());
  return count;
}

OdResult OdDbMLeader::numVertices(int lineIndex, int& count) const {
  const Line* line = findLine(lineIndex);
  if (!line)
    return eInvalidIndex;
  count = static_cast<int>(line->vertices.size());
  return eOk;
}

bool OdDbMLeader::hasContent() const {
  return m_contentType == OdDbMLeaderStyle::kBlockContent || m_contentType == OdDbMLeaderStyle::kMTextContent ||
         m_contentType == OdDbMLeaderStyle::kToleranceContent;
}

bool OdDbMLeader::anyVertex() const {
  for (const Leader& leader : m_leaders)
    for (const Line& line : leader.lines)
      if (!line.vertices.empty())
        return true;
  return false;
}

// Shifts all three stored locations, whichever content type is active, so a later setContentType
// finds the others moved by the same steps. The text object holds a location of its own and must
// be set along with m_textLocation.
void OdDbMLeader::moveContent(const OdGeVector3d& step) {
  m_textLocation += step;
  if (m_mtext)
    m_mtext->setLocation(m_textLocation);
  m_blockPosition += step;
  m_toleranceLocation += step;
}

// The content hangs from the line's landing: its connection for the
// leader's side lies one dogleg beyond the last vertex.
void OdDbMLeader::followLanding(const Line& line, const OdGePoint3d*) {
  // An empty line has no landing to hang from, so the content stays where it was, for instance
  // after the last remaining vertex is popped.
  if (!hasContent() || line.vertices.empty())
    return;
  const Leader* leader = nullptr;
  // The callers pass a line that belongs to this object, so the search succeeds and leader is set
  // before it is used.
  findLine(line.index, &leader);
  OdGeVector3d direction = leader->doglegDirection;
  OdGePoint3d connection;
  if (connectionPoint(direction, connection) != eOk)
    return;
  double dogleg = m_enableDogleg ? leader->doglegLength : 0.0;
  // The step is the wanted connection minus the present one. With the last vertex at (10,5),
  // direction (1,0), dogleg 2 and the connection at (3,5), the content moves by (9,0) and is then
  // met at (12,5).
  moveContent(line.vertices.back() + direction * dogleg - connection);
}

// Inserts at the arrow side, away from the content. The content moves only when this is the first
// vertex in the whole multileader, as the point is then the landing end too.
OdResult OdDbMLeader::addFirstVertex(int lineIndex, const OdGePoint3d& point) {
  Line* line = findLine(lineIndex);
  if (!line)
    return eInvalidIndex;
  assertWriteEnabled();
  bool first = line->vertices.empty();
  // Must be worked out before the insert, after which anyVertex would be true in all cases.
  bool placesContent = first && !anyVertex();
  line->vertices.insert(line->vertices.begin(), point);
  if (placesContent)
    followLanding(*line, nullptr);
  return eOk;
}

OdResult OdDbMLeader::removeFirstVertex(int lineIndex) {
  Line* line = findLine(lineIndex);
  if (!line || line->vertices.empty())
    return eInvalidIndex;
  assertWriteEnabled();
  // The content isn't moved, since it depends on the other end of the line.
  line->vertices.erase(line->vertices.begin());
  return eOk;
}

OdResult OdDbMLeader::getFirstVertex(int lineIndex, OdGePoint3d& point) const {
  return getVertex(lineIndex, 0, point);
}

OdResult OdDbMLeader::setFirstVertex(int lineIndex, const OdGePoint3d& point) {
  return setVertex(lineIndex, 0, point);
}

OdResult OdDbMLeader::addLastVertex(int lineIndex, const OdGePoint3d& point) {
  Line* line = findLine(lineIndex);
  if (!line)
    return eInvalidIndex;
  assertWriteEnabled();
  line->vertices.push_back(point);
  // The content follows on each call, so with several lines it ends up at the one whose end was
  // edited last.
  followLanding(*line, nullptr);
  return eOk;
}

OdResult OdDbMLeader::removeLastVertex(int lineIndex) {
  Line* line = findLine(lineIndex);
  if (!line || line->vertices.empty())
    return eInvalidIndex;
  assertWriteEnabled();
  // The vertex before becomes the new landing and the content moves back to it. If none is left,
  // followLanding returns without a change.
  line->vertices.pop_back();
  followLanding(*line, nullptr);
  return eOk;
}

OdResult OdDbMLeader::getLastVertex(int lineIndex, OdGePoint3d& point) const {
  const Line* line = findLine(lineIndex);
  if (!line || line->vertices.empty())
    return eInvalidIndex;
  point = line->vertices.back();
  return eOk;
}

OdResult OdDbMLeader::setLastVertex(int lineIndex, const OdGePoint3d& point) {
  const Line* line = findLine(lineIndex);
  if (!line || line->vertices.empty())
    return eInvalidIndex;
  // Goes through setVertex with the last position, which is what makes the content follow.
  return setVertex(lineIndex, static_cast<int>(line->vertices.size()) - 1, point);
}

OdResult OdDbMLeader::getVertex(int lineIndex, int index, OdGePoint3d& point) const {
  const Line* line = findLine(lineIndex);
  if (!line || index < 0 || index >= static_cast<int>(line->vertices.size()))
    return eInvalidIndex;
  point = line->vertices[static_cast<size_t>(index)];
  return eOk;
}

OdResult OdDbMLeader::setVertex(int lineIndex, int index, const OdGePoint3d& point) {
  Line* line = findLine(lineIndex);
  if (!line || index < 0 || index >= static_cast<int>(line->vertices.size()))
    return eInvalidIndex;
  assertWriteEnabled();
  line->vertices[static_cast<size_t>(index)] = point;
  // Only the last vertex carries the landing. In a line with one vertex, index 0 is also the last,
  // so setFirstVertex moves the content there as well.
  if (index + 1 == static_cast<int>(line->vertices.size()))
    followLanding(*line, nullptr);
  return eOk;
}

OdResult OdDbMLeader::setDoglegDirection(int leaderIndex, const OdGeVector3d& direction) {
  Leader* leader = findLeader(leaderIndex);
  if (!leader || direction.isZeroLength())
    return eInvalidInput;
  assertWriteEnabled();
  // Stored at unit length because it is multiplied by the dogleg length wherever a landing is
  // computed. Nothing moves yet; the next followLanding or updateLeaderLinePosition uses the new
  // direction.
  leader->doglegDirection = direction.normal();
  return eOk;
}

OdResult OdDbMLeader::getDoglegDirection(int leaderIndex, OdGeVector3d& direction) const {
  const Leader* leader = findLeader(leaderIndex);
  if (!leader)
    return eInvalidIndex;
  direction = leader->doglegDirection;
  return eOk;
}

// Changes only the default given to leaders added later; the overload with an index changes one
// existing leader.
void OdDbMLeader::setDoglegLength(double length) {
  assertWriteEnabled();
  m_doglegLength = length;
}

OdResult OdDbMLeader::setDoglegLength(int leaderIndex, double length) {
  Leader* leader = findLeader(leaderIndex);
  if (!leader)
    return eInvalidIndex;
  assertWriteEnabled();
  leader->doglegLength = length;
  return eOk;
}

double OdDbMLeader::doglegLength(int leaderIndex) const {
  const Leader* leader = findLeader(leaderIndex);
  // An unknown index yields the default length, not an error.
  return leader ? leader->doglegLength : m_doglegLength;
}

void OdDbMLeader::setEnableDogleg(bool enable) {
  assertWriteEnabled();
  m_enableDogleg = enable;
}

void OdDbMLeader::setEnableLanding(bool enable) {
  assertWriteEnabled();
  m_enableLanding = enable;
}

void OdDbMLeader::setLandingGap(double gap) {
  assertWriteEnabled();
  m_landingGap = gap;
}

void OdDbMLeader::setLeaderLineType(OdDbMLeaderStyle::LeaderType type) {
  assertWriteEnabled();
  m_leaderType = type;
}

void OdDbMLeader::setLeaderLineColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_leaderColor = color;
}

void OdDbMLeader::setArrowSymbolId(const OdDbObjectId& block) {
  assertWriteEnabled();
  m_arrowSymbol = block;
}

void OdDbMLeader::setArrowSize(double size) {
  assertWriteEnabled();
  m_arrowSize = size;
}

void OdDbMLeader::setScale(double scale) {
  assertWriteEnabled();
  m_scale = scale;
}

void OdDbMLeader::setContentType(OdDbMLeaderStyle::ContentType type) {
  assertWriteEnabled();
  m_contentType = type;
}

OdDbMText* OdDbMLeader::mtext() const {
  // The caller receives a clone and owns it. Changes to it have no effect here until it is handed
  // back through setMText.
  return m_mtext ? static_cast<OdDbMText*>(m_mtext->clone()) : nullptr;
}

void OdDbMLeader::setMText(const OdDbMText* text) {
  assertWriteEnabled();
  m_mtext.reset(text ? static_cast<OdDbMText*>(text->clone()) : nullptr);
  // The text's own location is taken over, which keeps m_textLocation and the text object in step.
  // With a null text the earlier location is kept.
  if (m_mtext)
    m_textLocation = m_mtext->location();
}

void OdDbMLeader::setTextLocation(const OdGePoint3d& location) {
  assertWriteEnabled();
  m_textLocation = location;
  if (m_mtext)
    m_mtext->setLocation(location);
}

OdResult OdDbMLeader::getTextLocation(OdGePoint3d& location) const {
  location = m_textLocation;
  return eOk;
}

void OdDbMLeader::setTextAttachmentDirection(OdDbMLeaderStyle::TextAttachmentDirection direction) {
  assertWriteEnabled();
  m_textDirection = direction;
}

// Left, right, centre: the text's attachment follows the alignment, so the
// location stays where the leader meets the text.
void OdDbMLeader::setTextAlignmentType(OdDbMLeaderStyle::TextAlignmentType alignment) {
  assertWriteEnabled();
  m_textAlignment = alignment;
}

void OdDbMLeader::setTextAttachmentType(OdDbMLeaderStyle::TextAttachmentType type,
                                        OdDbMLeaderStyle::LeaderDirectionType side) {
  if (side < OdDbMLeaderStyle::kLeftLeader || side > OdDbMLeaderStyle::kBottomLeader)
    return;
  assertWriteEnabled();
  // Slots are left, right, top, bottom, as filled in setMLeaderStyle, and the sides count from
  // one: kLeftLeader uses slot 0. A side outside the range was turned away above, as it would
  // index past the array.
  m_attachment[side - 1] = type;
}

OdDbMLeaderStyle::TextAttachmentType OdDbMLeader::textAttachmentType(
    OdDbMLeaderStyle::LeaderDirectionType side) const {
  // A side outside the range is answered with the left attachment.
  if (side < OdDbMLeaderStyle::kLeftLeader || side > OdDbMLeaderStyle::kBottomLeader)
    return m_attachment[0];
  return m_attachment[side - 1];
}

void OdDbMLeader::setToleranceLocation(const OdGePoint3d& location) {
  assertWriteEnabled();
  m_toleranceLocation = location;
}

OdResult OdDbMLeader::getToleranceLocation(OdGePoint3d& location) const {
  location = m_toleranceLocation;
  return eOk;
}

void OdDbMLeader::setBlockContentId(const OdDbObjectId& block) {
  assertWriteEnabled();
  m_block = block;
}

void OdDbMLeader::setBlockPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_blockPosition = position;
}

OdResult OdDbMLeader::getBlockPosition(OdGePoint3d& position) const {
  position = m_blockPosition;
  return eOk;
}

void OdDbMLeader::setBlockRotation(double angle) {
  assertWriteEnabled();
  m_blockRotation = angle;
}

void OdDbMLeader::setBlockScale(const OdGeScale3d& scale) {
  assertWriteEnabled();
  m_blockScale = scale;
}

void OdDbMLeader::setBlockConnectionType(OdDbMLeaderStyle::BlockConnectionType type) {
  assertWriteEnabled();
  m_blockConnection = type;
}

OdResult OdDbMLeader::getBlockAttributeValue(const OdDbObjectId& definition, OdDbAttribute*& attribute) const {
  // Cleared first, so the caller sees null on the failing path. On success the clone belongs to
  // the caller.
  attribute = nullptr;
  auto it = m_attributes.find(definition.getHandle());
  if (definition.isNull() || it == m_attributes.end())
    return eKeyNotFound;
  attribute = static_cast<OdDbAttribute*>(it->second->clone());
  // The multiline contents are handed to the clone in a separate step after cloning.
  attribute->setMTextContents(it->second->mtextContents());
  return eOk;
}

OdResult OdDbMLeader::setBlockAttributeValue(const OdDbObjectId& definition, const OdDbAttribute* attribute) {
  if (definition.isNull() || !attribute)
    return eInvalidInput;
  assertWriteEnabled();
  // Values are keyed by the definition's handle, so a second value for the same definition
  // replaces and frees the first.
  m_attributes[definition.getHandle()].reset(static_cast<OdDbAttribute*>(attribute->clone()));
  return eOk;
}

OdGePlane OdDbMLeader::plane() const {
  // The y axis isn't stored; normal cross x gives it and keeps the system right-handed.
  return OdGePlane(m_planeOrigin, m_planeXAxis, m_planeNormal.crossProduct(m_planeXAxis));
}

void OdDbMLeader::setPlane(const OdGePlane& plane) {
  assertWriteEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  m_planeOrigin = origin;
  // plane and blockTransform rely on unit axes, so both are normalised here whatever length the
  // plane's vectors have. The text gets the same normal, to lie in the same plane as the block
  // would.
  m_planeXAxis = u.normal();
  m_planeNormal = u.crossProduct(v).normal();
  if (m_mtext)
    m_mtext->setNormal(m_planeNormal);
}

// Maps block coordinates to the world: the x axis is turned about the normal, y follows from it,
// then each axis is scaled. With x (1,0,0), normal (0,0,1), a quarter turn and sx 2, block point
// (1,0,0) lands at the block position plus (0,2,0).
OdGeMatrix3d OdDbMLeader::blockTransform() const {
  OdGeVector3d x = m_planeXAxis;
  x.rotateBy(m_blockRotation, m_planeNormal);
  OdGeVector3d y = m_planeNormal.crossProduct(x);
  OdGeMatrix3d placed;
  placed.setCoordSystem(m_blockPosition, x * m_blockScale.sx, y * m_blockScale.sy, m_planeNormal * m_blockScale.sz);
  return placed;
}

// Gives the text's box as its top left corner, width and height, all measured along the text's own
// direction. Without a text object the box is empty and sits at the text location.
void OdDbMLeader::textBox(OdGePoint3d& topLeft, double& width, double& height) const {
  double textHeight = m_mtext ? m_mtext->textHeight() : 0.0;
  width = 0;
  height = 0;
  if (!m_mtext) {
    topLeft = m_textLocation;
    return;
  }
  // Without a set width, a character is taken as 0.6 of the text height: ten characters at height
  // 2.5 give 15.
  width = m_mtext->width() > 0 ? m_mtext->width() : 0.6 * textHeight * longestRow(*m_mtext);
  int rows = lineCount(m_mtext->contentsText());
  // Each row is one text height and each gap between rows two thirds of it, so three rows at
  // height 3 give 3 * (3 + 4/3) = 13.
  height = textHeight * (rows + (rows - 1) * 2.0 / 3.0);
  OdGeVector3d across = m_mtext->direction().normal();
  OdGeVector3d up = m_mtext->normal().crossProduct(across).normal();
  int attachment = static_cast<int>(m_mtext->attachment()) - 1;
  // Attachments run row by row in threes. Value 5 becomes 4, so column 1 and row 1: the corner
  // lies half the width to the left of the location and half the height above it.
  int column = attachment % 3, row = attachment / 3;
  topLeft = m_textLocation - across * (width * column / 2.0) + up * (height * row / 2.0);
}

OdResult OdDbMLeader::getContentGeomExtents(OdGeExtents3d& extents) const {
  // Starting from fresh extents means that content which adds no point ends as eInvalidExtents.
  extents = OdGeExtents3d();
  if (m_contentType == OdDbMLeaderStyle::kMTextContent && m_mtext) {
    OdGePoint3d topLeft;
    double width = 0, height = 0;
    textBox(topLeft, width, height);
    OdGeVector3d across = m_mtext->direction().normal();
    OdGeVector3d down = -m_mtext->normal().crossProduct(across).normal();
    extents.addPoint(topLeft);
    extents.addPoint(topLeft + across * width);
    // All four corners are needed because the text may be turned, and then any of them can be the
    // outermost along a world axis.
    extents.addPoint(topLeft + down * height);
    extents.addPoint(topLeft + across * width + down * height);
  } else if (m_contentType == OdDbMLeaderStyle::kBlockContent && !m_block.isNull()) {
    OdDbBlockTableRecord* record = nullptr;
    if (oddbOpenObjectAs(record, m_block, OdDb::kForRead) != eOk)
      return eInvalidExtents;
    OdGeMatrix3d placed = blockTransform();
    for (const OdDbObjectId& id : record->entityIds()) {
      OdDbEntity* entity = nullptr;
      // An erased entity or one that can't be opened is left out, so it doesn't spoil the extents
      // of the rest.
      if (id.isErased() || oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
        continue;
      OdGeExtents3d part;
      if (entity->getGeomExtents(part) == eOk && part.isValidExtents()) {
        const OdGePoint3d& a = part.minPoint();
        const OdGePoint3d& b = part.maxPoint();
        // The three bits of corner pick minimum or maximum for x, y and z: 5 gives (b.x, a.y,
        // b.z). All eight are transformed, as two opposite corners wouldn't bound a rotated box;
        // the result can be larger than the entity itself.
        for (int corner = 0; corner < 8; ++corner) {
          OdGePoint3d p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
          extents.addPoint(p.transformBy(placed));
        }
      }
      entity->close();
    }
    record->close();
  } else if (m_contentType == OdDbMLeaderStyle::kToleranceContent) {
    extents.addPoint(m_toleranceLocation);
  }
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

// Finds where a leader arriving in the given direction meets the content. followLanding and
// updateLeaderLinePosition both build on it, so a change here moves content in one case and line
// ends in the other.
OdResult OdDbMLeader::connectionPoint(const OdGeVector3d& direction, OdGePoint3d& point) const {
  if (m_contentType == OdDbMLeaderStyle::kMTextContent && m_mtext) {
    OdGePoint3d topLeft;
    double width = 0, height = 0;
    textBox(topLeft, width, height);
    OdGeVector3d across = m_mtext->direction().normal();
    OdGeVector3d up = m_mtext->normal().crossProduct(across).normal();
    double gap = m_landingGap * m_scale;
    if (m_textDirection == OdDbMLeaderStyle::kAttachmentVertical) {
      // A direction with an upward part arrives from below and meets the middle of the lower edge,
      // one gap further down; otherwise it meets the upper edge, one gap above.
      bool fromBelow = direction.dotProduct(up) >= 0;
      point = topLeft + across * (width / 2) - up * (fromBelow ? height + gap : -gap);
      return eOk;
    }
    bool fromLeft = direction.dotProduct(across) >= 0;
    double row = m_mtext->textHeight();
    double drop = 0;
    // A leader heading along the text arrives at its left side and uses the left attachment. The
    // drop is measured down from the top of the box: with text height 2 and box height 10,
    // kAttachmentMiddleOfBottom gives 9.
    switch (m_attachment[fromLeft ? 0 : 1]) {
      case OdDbMLeaderStyle::kAttachmentTopOfTop: drop = 0; break;
      case OdDbMLeaderStyle::kAttachmentMiddleOfTop: drop = row / 2; break;
      case OdDbMLeaderStyle::kAttachmentMiddle: drop = height / 2; break;
      case OdDbMLeaderStyle::kAttachmentMiddleOfBottom: drop = height - row / 2; break;
      case OdDbMLeaderStyle::kAttachmentBottomOfTop:
      case OdDbMLeaderStyle::kAttachmentBottomOfTopLine: drop = row; break;
      default: drop = height; break;
    }
    // The gap keeps the landing clear of the text: it goes left of the box for a leader from the
    // left, and beyond the full width for one from the right.
    point = topLeft - up * drop + (fromLeft ? -across * gap : across * (width + gap));
    return eOk;
  }
  if (m_contentType == OdDbMLeaderStyle::kBlockContent) {
    OdGeExtents3d extents;
    // A block without usable extents, such as an empty one, is met at its position just like
    // kConnectBase, so block content always gets a connection.
    if (m_blockConnection == OdDbMLeaderStyle::kConnectBase || getContentGeomExtents(extents) != eOk) {
      point = m_blockPosition;
      return eOk;
    }
    OdGePoint3d middle = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
    OdGeVector3d half = (extents.maxPoint() - extents.minPoint()) / 2;
    OdGeVector3d toward = -direction.normal();
    // Projects half the box onto the direction back to the leader. With half sizes (2,1,0) and a
    // leader heading along +x, toward is (-1,0,0) and reach is 2: the middle of the left side.
    double reach = std::fabs(toward.x) * half.x + std::fabs(toward.y) * half.y + std::fabs(toward.z) * half.z;
    point = middle + toward * reach;
    return eOk;
  }
  if (m_contentType == OdDbMLeaderStyle::kToleranceContent) {
    point = m_toleranceLocation;
    return eOk;
  }
  // Reached without content, and also when the type is text but no text object exists. Callers
  // then move nothing.
  return eNotApplicable;
}

OdGePoint3d OdDbMLeader::contentBasePoint() const {
  switch (m_contentType) {
    case OdDbMLeaderStyle::kMTextContent: return m_textLocation;
    case OdDbMLeaderStyle::kBlockContent: return m_blockPosition;
    case OdDbMLeaderStyle::kToleranceContent: return m_toleranceLocation;
    default: break;
  }
  // Without content the end of the first line that has vertices stands in, and the plane's origin
  // if there is none.
  for (const Leader& leader : m_leaders)
    for (const Line& line : leader.lines)
      if (!line.vertices.empty())
        return line.vertices.back();
  return m_planeOrigin;
}

// The inverse of followLanding: the content stays and the line ends are moved to it. Call it after
// the content itself was moved or resized, since the location setters don't touch the lines.
void OdDbMLeader::updateLeaderLinePosition() {
  if (!hasContent())
    return;
  assertWriteEnabled();
  for (Leader& leader : m_leaders) {
    OdGePoint3d connection;
    if (connectionPoint(leader.doglegDirection, connection) != eOk)
      continue;
    double dogleg = m_enableDogleg ? leader.doglegLength : 0.0;
    // All lines of a leader end at the same landing, one dogleg before the connection. A
    // connection at (12,5) with direction (1,0) and dogleg 2 puts them at (10,5). Empty lines gain
    // no vertex.
    for (Line& line : leader.lines)
      if (!line.vertices.empty())
        line.vertices.back() = connection - leader.doglegDirection * dogleg;
  }
}

OdResult OdDbMLeader::getGeomExtents(OdGeExtents3d& extents) const {
  // The result is ignored on purpose: content without extents must not hide the leader lines, and
  // the extents are reset in any case before the vertices are added.
  getContentGeomExtents(extents);
  for (const Leader& leader : m_leaders)
    for (const Line& line : leader.lines)
      for (const OdGePoint3d& vertex : line.vertices)
        extents.addPoint(vertex);
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbMLeader::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  plane = this->plane();
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbMLeader::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  for (Leader& leader : m_leaders) {
    leader.doglegDirection.transformBy(transform);
    // A scaling transform would stretch the direction, and with it each dogleg computed from it,
    // so it is brought back to unit length.
    leader.doglegDirection.normalize();
    for (Line& line : leader.lines)
      for (OdGePoint3d& vertex : line.vertices)
        vertex.transformBy(transform);
  }
  // The locations of inactive content types are transformed too, so they still fit if the type is
  // changed later.
  m_textLocation.transformBy(transform);
  m_blockPosition.transformBy(transform);
  m_toleranceLocation.transformBy(transform);
  m_planeOrigin.transformBy(transform);
  m_planeXAxis.transformBy(transform);
  m_planeNormal.transformBy(transform);
  m_planeXAxis.normalize();
  m_planeNormal.normalize();
  // The text object keeps its own location and axes and would stay behind if only m_textLocation
  // were transformed.
  if (m_mtext)
    m_mtext->transformBy(transform);
  return eOk;
}

namespace {

OdString pointText(const OdGePoint3d& p) {
  return fmt(L"(%.4f,%.4f,%.4f)", p.x, p.y, p.z);
}

const wchar_t* contentName(OdDbMLeaderStyle::ContentType type) {
  switch (type) {
    case OdDbMLeaderStyle::kBlockContent: return L"block";
    case OdDbMLeaderStyle::kMTextContent: return L"mtext";
    case OdDbMLeaderStyle::kToleranceContent: return L"tolerance";
    default: return L"none";
  }
}

const wchar_t* leaderTypeName(OdDbMLeaderStyle::LeaderType type) {
  switch (type) {
    case OdDbMLeaderStyle::kStraightLeader: return L"straight";
    case OdDbMLeaderStyle::kSplineLeader: return L"spline";
    default: return L"none";
  }
}

}  // namespace

void OdDbMLeader::list() const {
  OdDbEntity::list();
  OdDbHostAppServices* host = oddbHostApplicationServices();
  host->print(fmt(L"  leader type: %ls  dogleg: %ls length %.4f  scale %.4f\n",
                                leaderTypeName(m_leaderType), m_enableDogleg ? L"on" : L"off", m_doglegLength,
                                m_scale));
  for (const Leader& leader : m_leaders) {
    host->print(fmt(L"  leader %d: dogleg direction (%.4f,%.4f,%.4f) length %.4f\n", leader.index,
                                  leader.doglegDirection.x, leader.doglegDirection.y, leader.doglegDirection.z,
                                  leader.doglegLength));
    for (const Line& line : leader.lines) {
      OdString vertices;
      for (const OdGePoint3d& vertex : line.vertices)
        vertices += L" " + pointText(vertex);
      host->print(fmt(L"    line %d:%ls\n", line.index, vertices.c_str()));
    }
  }
  host->print(fmt(L"  content: %ls\n", contentName(m_contentType)));
  // The temporary strings behind c_str live until the end of the print statement, so the pointers
  // given to fmt remain valid while it formats.
  if (m_contentType == OdDbMLeaderStyle::kMTextContent && m_mtext)
    host->print(fmt(L"  text \"%ls\" at %ls alignment %d\n", m_mtext->contentsText().c_str(),
                                  pointText(m_textLocation).c_str(), static_cast<int>(m_textAlignment)));
  if (m_contentType == OdDbMLeaderStyle::kBlockContent) {
    OdDbBlockTableRecord* record = nullptr;
    OdString name;
    // If the block can't be opened the name stays empty, and the position and attributes are still
    // listed.
    if (oddbOpenObjectAs(record, m_block, OdDb::kForRead) == eOk) {
      name = record->getName();
      record->close();
    }
    host->print(fmt(L"  block \"%ls\" at %ls\n", name.c_str(), pointText(m_blockPosition).c_str()));
    for (const auto& [handle, attribute] : m_attributes) {
      // A multiline attribute is listed from its multiline contents, others from the plain string.
      OdString value = attribute->isMTextAttribute() ? attribute->mtextContents() : attribute->textString();
      host->print(fmt(L"    attribute %ls = \"%ls\"\n", attribute->tagConst(), value.c_str()));
    }
  }
}

// Turns a marker into a standalone entity that the caller owns: a clone of the text, or a
// multileader reduced to the one marked line. A marker that fits neither gives null.
OdDbEntity* OdDbMLeader::subentPtr(const OdDbFullSubentPath& path) const {
  OdGsMarker index = path.subentId().index();
  if (index == kContentMark && m_mtext && m_contentType == OdDbMLeaderStyle::kMTextContent)
    return static_cast<OdDbEntity*>(m_mtext->clone());
  // Line markers are the line index plus kLeaderLineMarkBase, so subtracting the base gives back
  // what findLine expects.
  const Line* line = findLine(static_cast<int>(index - kLeaderLineMarkBase));
  if (!line)
    return nullptr;
  auto* copy = new OdDbMLeader;
  copy->copyFrom(this);
  copy->m_contentType = OdDbMLeaderStyle::kNoneContent;
  // line points into this object, not into the copy, so erasing from the copy doesn't disturb the
  // comparison. Leaders that lose their lines remain, but draw nothing.
  for (Leader& leader : copy->m_leaders)
    leader.lines.erase(std::remove_if(leader.lines.begin(), leader.lines.end(),
                                      [&](const Line& l) { return l.index != line->index; }),
                       leader.lines.end());
  return copy;
}

OdResult OdDbMLeader::deleteSubentPaths(const OdDbFullSubentPathArray& paths) {
  bool removed = false;
  for (const OdDbFullSubentPath& path : paths) {
    if (path.subentId().index() == kContentMark)
      continue;
    int lineIndex = static_cast<int>(path.subentId().index() - kLeaderLineMarkBase);
    Leader* leader = nullptr;
    // A path naming a line that is already gone, such as a repeated one, is skipped without an
    // error.
    if (!findLine(lineIndex, &leader))
      continue;
    removeLeaderLine(lineIndex);
    // leader is still valid here, because removeLeaderLine erased only from its lines. It must not
    // be used after removeLeader, which destroys it.
    if (leader->lines.empty())
      removeLeader(leader->index);
    removed = true;
  }
  // One removed line is enough for eOk, even if other paths were skipped.
  return removed ? eOk : eInvalidInput;
}

bool OdDbMLeader::subWorldDraw(OdGiWorldDraw* draw) const {
  OdGiGeometry& geometry = draw->geometry();
  for (const Leader& leader : m_leaders)
    for (const Line& line : leader.lines) {
      // A polyline needs two points; a line with a single vertex can still show its dogleg below.
      if (m_leaderType != OdDbMLeaderStyle::kInvisibleLeader && line.vertices.size() > 1)
        geometry.polyline(static_cast<int>(line.vertices.size()), line.vertices.data());
      // The dogleg leads from the last vertex to the content, so it is drawn only if there is
      // content to reach.
      if (m_enableDogleg && !line.vertices.empty() && hasContent()) {
        OdGePoint3d landing[2] = {line.vertices.back(),
                                  line.vertices.back() + leader.doglegDirection * leader.doglegLength};
        geometry.polyline(2, landing);
      }
    }
  if (m_contentType == OdDbMLeaderStyle::kMTextContent && m_mtext)
    geometry.draw(m_mtext.get());
  if (m_contentType == OdDbMLeaderStyle::kBlockContent && !m_block.isNull()) {
    OdDbBlockTableRecord* record = nullptr;
    if (oddbOpenObjectAs(record, m_block, OdDb::kForRead) == eOk) {
      // Entities are drawn in block coordinates under this transform. The push must be matched by
      // the pop below on each path; skipped entities only continue the loop and so don't miss it.
      geometry.pushModelTransform(blockTransform());
      for (const OdDbObjectId& id : record->entityIds()) {
        OdDbEntity* entity = nullptr;
        if (id.isErased() || oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
          continue;
        geometry.draw(entity);
        entity->close();
      }
      geometry.popModelTransform();
      record->close();
    }
  }
  return true;
}

// Writes the fields in the exact order in which dwgInFields takes them. The stream holds no field
// names, so a field added or moved in one must be added or moved in the other, or all that follows
// is misread.
void OdDbMLeader::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  filer->wrSoftPointerId(m_style);
  // The counters are filed as well, so a reloaded object goes on numbering where it stopped and
  // doesn't reuse the index of a removed leader or line.
  filer->wrInt32(m_nextLeader);
  filer->wrInt32(m_nextLine);
  filer->wrInt32(static_cast<int32_t>(m_leaders.size()));
  for (const Leader& leader : m_leaders) {
    filer->wrInt32(leader.index);
    filer->wrVector3d(leader.doglegDirection);
    filer->wrDouble(leader.doglegLength);
    filer->wrInt32(static_cast<int32_t>(leader.lines.size()));
    for (const Line& line : leader.lines) {
      filer->wrInt32(line.index);
      odWriteField(filer, line.vertices);
    }
  }
  odWriteField(filer, m_leaderType);
  odWriteField(filer, m_leaderColor);
  filer->wrSoftPointerId(m_arrowSymbol);
  filer->wrDouble(m_arrowSize);
  filer->wrBool(m_enableDogleg);
  filer->wrBool(m_enableLanding);
  filer->wrDouble(m_doglegLength);
  filer->wrDouble(m_landingGap);
  filer->wrDouble(m_scale);
  odWriteField(filer, m_contentType);
  // The flag tells the reader whether text fields follow, as the text object may be absent.
  filer->wrBool(m_mtext != nullptr);
  if (m_mtext)
    m_mtext->dwgOutFields(filer);
  filer->wrPoint3d(m_textLocation);
  odWriteField(filer, m_textDirection);
  odWriteField(filer, m_textAlignment);
  for (auto attachment : m_attachment)
    odWriteField(filer, attachment);
  filer->wrPoint3d(m_toleranceLocation);
  filer->wrSoftPointerId(m_block);
  filer->wrPoint3d(m_blockPosition);
  filer->wrDouble(m_blockRotation);
  odWriteField(filer, m_blockScale);
  odWriteField(filer, m_blockConnection);
  filer->wrInt32(static_cast<int32_t>(m_attributes.size()));
  for (const auto& [handle, attribute] : m_attributes) {
    // The map key is written ahead of the attribute, since the reader needs it to file the value
    // under the right definition.
    filer->wrInt64(static_cast<int64_t>(static_cast<uint64_t>(handle)));
    attribute->dwgOutFields(filer);
  }
  filer->wrPoint3d(m_planeOrigin);
  filer->wrVector3d(m_planeNormal);
  filer->wrVector3d(m_planeXAxis);
}

OdResult OdDbMLeader::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_style = filer->rdSoftPointerId();
  m_nextLeader = filer->rdInt32();
  m_nextLine = filer->rdInt32();
  int32_t leaders = filer->rdInt32();
  // A negative count can only mean damaged data. Too large a count isn't caught here; with a
  // memory filer the reads throw eFileError once the bytes run out.
  if (leaders < 0)
    throw OdError(eFileError);
  // copyFrom reads into an object that may already have leaders, so the old ones must go first.
  m_leaders.clear();
  for (int32_t i = 0; i < leaders; ++i) {
    Leader leader;
    leader.index = filer->rdInt32();
    leader.doglegDirection = filer->rdVector3d();
    leader.doglegLength = filer->rdDouble();
    int32_t lines = filer->rdInt32();
    if (lines < 0)
      throw OdError(eFileError);
    for (int32_t j = 0; j < lines; ++j) {
      Line line;
      line.index = filer->rdInt32();
      odReadField(filer, line.vertices);
      leader.lines.push_back(std::move(line));
    }
    m_leaders.push_back(std::move(leader));
  }
  odReadField(filer, m_leaderType);
  odReadField(filer, m_leaderColor);
  m_arrowSymbol = filer->rdSoftPointerId();
  m_arrowSize = filer->rdDouble();
  m_enableDogleg = filer->rdBool();
  m_enableLanding = filer->rdBool();
  m_doglegLength = filer->rdDouble();
  m_landingGap = filer->rdDouble();
  m_scale = filer->rdDouble();
  odReadField(filer, m_contentType);
  // Dropped before the flag is read, so that a stream without text leaves none behind.
  m_mtext.reset();
  if (filer->rdBool()) {
    m_mtext = std::make_unique<OdDbMText>();
    result = m_mtext->dwgInFields(filer);
    // The stream position can't be trusted after a failed nested read, so reading stops instead of
    // going on to the next field.
    if (result != eOk)
      return result;
  }
  m_textLocation = filer->rdPoint3d();
  odReadField(filer, m_textDirection);
  odReadField(filer, m_textAlignment);
  for (auto& attachment : m_attachment)
    odReadField(filer, attachment);
  m_toleranceLocation = filer->rdPoint3d();
  m_block = filer->rdSoftPointerId();
  m_blockPosition = filer->rdPoint3d();
  m_blockRotation = filer->rdDouble();
  odReadField(filer, m_blockScale);
  odReadField(filer, m_blockConnection);
  int32_t attributes = filer->rdInt32();
  if (attributes < 0)
    throw OdError(eFileError);
  m_attributes.clear();
  for (int32_t i = 0; i < attributes; ++i) {
    auto handle = static_cast<OdDbHandle>(static_cast<uint64_t>(filer->rdInt64()));
    auto attribute = std::make_unique<OdDbAttribute>();
    result = attribute->dwgInFields(filer);
    if (result != eOk)
      return result;
    // Should a handle occur twice, the later attribute replaces the earlier one.
    m_attributes[handle] = std::move(attribute);
  }
  m_planeOrigin = filer->rdPoint3d();
  m_planeNormal = filer->rdVector3d();
  m_planeXAxis = filer->rdVector3d();
  return eOk;
}
