// Texts: single-line text, attribute definitions and attributes, multiline
// text and shapes.
#include <cmath>

#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbAttribute.h"
#include "oda/DbMText.h"
#include "oda/DbShape.h"
#include "oda/OdBuffer.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbText, OdDbEntity, odNewBuiltin<OdDbText>, L"AcDbText", L"TEXT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbAttributeDefinition, OdDbText, odNewBuiltin<OdDbAttributeDefinition>,
                           L"AcDbAttributeDefinition", L"ATTDEF")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbAttribute, OdDbText, odNewBuiltin<OdDbAttribute>, L"AcDbAttribute", L"ATTRIB")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbMText, OdDbEntity, odNewBuiltin<OdDbMText>, L"AcDbMText", L"MTEXT")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShape, OdDbEntity, odNewBuiltin<OdDbShape>, L"AcDbShape", L"SHAPE")

OdResult OdDbText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_position, m_normal, plane, planarity);
}

// Text has a single height, so a transform that stretches or skews it can't be expressed; it is
// refused before anything changes.
OdResult OdDbText::transformBy(const OdGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  // The rotation is an angle within the plane of the text, so it can't be transformed directly. It
  // is turned into a world direction, using the old m_normal, which must therefore not be replaced
  // before this point.
  OdGeVector3d baseline(std::cos(m_rotation), std::sin(m_rotation), 0);
  baseline.transformBy(OdGeMatrix3d::planeToWorld(m_normal)).transformBy(transform);
  OdGeVector3d normal = m_normal;
  normal.transformBy(transform).normalize();
  assertWriteEnabled();
  m_position.transformBy(transform);
  m_alignmentPoint.transformBy(transform);
  m_normal = normal;
  OdGeVector3d x = normal.perpVector(), y = normal.crossProduct(x);
  // Measures the moved baseline against the axes of the new plane. If x and y are the world axes,
  // text at rotation 0 turned a quarter about Z has the baseline (0, 1, 0), and atan2(1, 0) gives
  // pi / 2. The baseline may be scaled, since atan2 depends only on the ratio.
  m_rotation = std::atan2(baseline.dotProduct(y), baseline.dotProduct(x));
  m_height *= transform.scale();
  m_thickness *= transform.scale();
  // A negative determinant means the transform mirrors. The flag is flipped, not set, so a second
  // mirroring cancels the first.
  if (transform.det() < 0)
    m_isMirroredInX = !m_isMirroredInX;
  return eOk;
}

ODDB_DEFINE_FILING(OdDbText, OdDbEntity, ODDB_TEXT_FIELDS)

namespace {
// The multiline form of an attribute or its definition, placed like it.
OdDbMText* multilineOf(const OdDbText& text, const OdString& contents) {
  // Empty contents mean there is no multiline form, and the callers pass the null on. Otherwise
  // the result is a new object outside the database that the caller has to delete or add.
  if (contents.isEmpty())
    return nullptr;
  auto* mtext = new OdDbMText;
  mtext->setLocation(text.position());
  mtext->setNormal(text.normal());
  mtext->setTextHeight(text.height());
  // Has to follow setNormal, because OdDbMText::setRotation turns the angle into a direction along
  // the axes of the normal it has at that time.
  mtext->setRotation(text.rotation());
  mtext->setTextStyle(text.textStyle());
  mtext->setContents(contents);
  return mtext;
}
}  // namespace

wchar_t* OdDbAttributeDefinition::tag() const {
  return odutNewBuffer(m_tagText);
}

wchar_t* OdDbAttributeDefinition::prompt() const {
  return odutNewBuffer(m_promptText);
}

OdDbMText* OdDbAttributeDefinition::getMTextAttributeDefinition() const {
  return multilineOf(*this, m_mtextContents);
}

void OdDbAttributeDefinition::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbText::dwgOutFields(filer);
  // The shared attribute fields come first and those of the definition after them; dwgInFields
  // reads in the same order.
  ODDB_ATTRIBUTE_FIELDS(ODDB_WRITE_FIELD)
  ODDB_ATTDEF_FIELDS(ODDB_WRITE_FIELD)
}

OdResult OdDbAttributeDefinition::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbText::dwgInFields(filer);
  ODDB_ATTRIBUTE_FIELDS(ODDB_READ_FIELD)
  ODDB_ATTDEF_FIELDS(ODDB_READ_FIELD)
  return result;
}

wchar_t* OdDbAttribute::tag() const {
  return odutNewBuffer(m_tagText);
}

OdDbMText* OdDbAttribute::getMTextAttribute() const {
  return multilineOf(*this, m_mtextContents);
}

ODDB_DEFINE_FILING(OdDbAttribute, OdDbText, ODDB_ATTRIBUTE_FIELDS)

wchar_t* OdDbMText::contents() const {
  return odutNewBuffer(m_contentsText);
}

// No angle is stored: it is worked out from m_direction against the x and y axes of the text's
// plane. Since atan2 gives negative angles for the lower half, a full turn is added there; a
// direction along minus y gives -pi / 2 and is returned as 3 pi / 2.
double OdDbMText::rotation() const {
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  OdGeMatrix3d::planeToWorld(m_normal).getCoordSystem(origin, xAxis, yAxis, zAxis);
  double angle = std::atan2(m_direction.dotProduct(yAxis), m_direction.dotProduct(xAxis));
  return angle < 0 ? angle + 2 * M_PI : angle;
}

// The reverse of rotation: the angle becomes a direction in the plane of the present normal. Whole
// turns are lost, so 5 pi / 2 reads back as pi / 2.
void OdDbMText::setRotation(double angle) {
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis, zAxis;
  OdGeMatrix3d::planeToWorld(m_normal).getCoordSystem(origin, xAxis, yAxis, zAxis);
  setDirection(xAxis * std::cos(angle) + yAxis * std::sin(angle));
}

// With the fill off the caller's color is left as it was, so the result must be checked before
// using it. The scale factor follows the same rule.
OdResult OdDbMText::getBackgroundFillColor(OdCmColor& color) const {
  if (!m_backgroundFillOn)
    return eNotApplicable;
  color = m_backgroundFillColor;
  return eOk;
}

OdResult OdDbMText::getBackgroundScaleFactor(double& factor) const {
  if (!m_backgroundFillOn)
    return eNotApplicable;
  factor = m_backgroundScaleFactor;
  return eOk;
}

// Succeeds for kNoColumns too, so a caller can ask this first to learn whether the other column
// getters apply.
OdResult OdDbMText::getColumnType(ColumnType& type) const {
  type = m_columnType;
  return eOk;
}

namespace {
// The shared rule of the column getters below: with kNoColumns they return eNotApplicable and
// leave the output untouched, whatever the member holds.
template <class T>
OdResult columnSetting(OdDbMText::ColumnType type, const T& setting, T& out) {
  if (type == OdDbMText::kNoColumns)
    return eNotApplicable;
  out = setting;
  return eOk;
}
}  // namespace

OdResult OdDbMText::getColumnAutoHeight(bool& autoHeight) const {
  return columnSetting(m_columnType, m_columnAutoHeight, autoHeight);
}

OdResult OdDbMText::getColumnCount(int& count) const {
  return columnSetting(m_columnType, m_columnCount, count);
}

OdResult OdDbMText::getColumnWidth(double& width) const {
  return columnSetting(m_columnType, m_columnWidth, width);
}

OdResult OdDbMText::getColumnGutterWidth(double& width) const {
  return columnSetting(m_columnType, m_columnGutterWidth, width);
}

OdResult OdDbMText::getColumnFlowReversed(bool& reversed) const {
  return columnSetting(m_columnType, m_columnFlowReversed, reversed);
}

// The plane passes through m_location and takes its direction from m_normal, so it doesn't depend
// on the contents or the rotation.
OdResult OdDbMText::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_location, m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbMText, OdDbEntity, ODDB_MTEXT_FIELDS)
ODDB_DEFINE_FILING(OdDbShape, OdDbEntity, ODDB_SHAPE_FIELDS)
