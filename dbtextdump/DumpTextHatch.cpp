// Single-line text, multiline text and hatches.
#include <cfloat>
#include <cmath>
#include <vector>

#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbHatch.h"
#include "oda/DbMText.h"
#include "oda/DbText.h"

// Writes the properties of text, multiline text and hatch entities as labelled lines of the dump.
// Each routine takes a generic entity, casts it to its own class and passes one getter after
// another to line(), whose first argument sets the level of the line. Where a getter returns a
// status and fills an argument, the call runs inside the status line and the filled value is
// written by the lines after it, so their order matters. Two hatch values are first narrowed to
// what a float can hold.
void CDwgExportImpl::dumpText(OdDbEntity* entity) {
  auto* t = static_cast<OdDbText*>(entity);
  // The cast is unchecked, so callers must pass an OdDbText or a class derived from it. dumpEntity
  // meets this by testing the class before it calls through the dispatch table.
  line(2, L"AcGeVector3d normal() : %s", {t->normal()});
  line(2, L"double thickness(): %f", {t->thickness()});
  line(2, L"AcGePoint3d alignmentPoint() : %s", {t->alignmentPoint()});
  line(2, L"bool castShadows() : %s", {booleanText(t->castShadows())});
  line(2, L"double height() : %f", {t->height()});
  line(2, L"AcDb::TextHorzMode horizontalMode() : %d", {t->horizontalMode()});
  line(2, L"AcDb::TextHorzMode verticalMode() : %d", {t->verticalMode()});
  // These three flags go out under %d, while castShadows and receiveShadows go through
  // booleanText, so the dump shows the two kinds differently.
  line(2, L"Adesk::Boolean isDefaultAlignment() : %d", {t->isDefaultAlignment()});
  line(2, L"Adesk::Boolean isMirroredInX() : %d", {t->isMirroredInX()});
  line(2, L"Adesk::Boolean isMirroredInY() : %d", {t->isMirroredInY()});
  line(2, L"double oblique() : %f", {t->oblique()});
  line(2, L"AcGePoint3d position() : %s", {t->position()});
  line(2, L"bool receiveShadows() : %s", {booleanText(t->receiveShadows())});
  line(2, L"double rotation() : %f", {t->rotation()});
  line(2, L"double widthFactor() : %f", {t->widthFactor()});
  // The pointer from c_str() needs its string only until the call ends; a temporary returned by
  // textString() lives to the end of the full expression, which covers the call.
  line(2, L"const ACHAR * textString() : %s", {t->textString().c_str()});
  idLines(2, L"ObjectId textStyleId :", t->textStyle());
}

// Getters that report a status fill a local declared just before them. Its starting value is what
// the value line shows when the getter leaves the argument untouched.
void CDwgExportImpl::dumpMText(OdDbEntity* entity) {
  auto* m = static_cast<OdDbMText*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {m->normal()});
  line(2, L"bool backgroundFillOn() : %s", {booleanText(m->backgroundFillOn())});
  line(2, L"bool useBackgroundColorOn() : %s", {booleanText(m->useBackgroundColorOn())});
  line(2, L"double width() : %f", {m->width()});
  line(2, L"double ascent() : %f", {m->ascent()});
  line(2, L"double descent() : %f", {m->descent()});
  line(2, L"AttachmentPoint AttachPt() : %d", {m->attachment()});
  {
    // contents() returns the text instead of filling an argument, so the result is assigned
    // through the reference that out() yields. The braces limit the holder to this one line; the
    // pointer from get() must not be kept beyond them.
    OwnedText contents;
    contents.out() = m->contents();
    line(2, L"TCHAR* contents : %s", {contents.get()});
  }
  line(2, L"AcGeVector3d direction() : %s", {m->direction()});
  line(2, L"FlowDirection flowDirection() : %d", {m->flowDirection()});
  line(2, L"double lineSpacingFactor() : %f", {m->lineSpacingFactor()});
  line(2, L"AcDb::LineSpacingStyle lineSpacingStyle() : %d", {m->lineSpacingStyle()});
  line(2, L"AcGePoint3d location() : %s", {m->location()});
  line(2, L"double rotation() : %f", {m->rotation()});
  line(2, L"double textHeight() : %f", {m->textHeight()});
  idLines(2, L"ObjectId textStyleId :", m->textStyle());
  OdCmColor fill;
  // The index line below is written whatever the status is, so the status has to be read first to
  // know whether the colour counts.
  line(2, L"Acad::ErrorStatus getBackgroundFillColor() : %d", {m->getBackgroundFillColor(fill)});
  line(3, L"icolorIndex : %d", {fill.colorIndex()});
  double factor = 0.0;
  line(2, L"Acad::ErrorStatus getBackgroundScaleFactor() : %d", {m->getBackgroundScaleFactor(factor)});
  line(3, L"BackgroundScaleFactor : %f", {factor});
  line(3, L"double actualHeight() : %f", {m->actualHeight()});
  line(3, L"double actualWidth() : %f", {m->actualWidth()});
  std::vector<OdGePoint3d> bounds;
  m->getBoundingPoints(bounds);
  // Numbering starts at 0, and an empty vector writes no line at all.
  for (size_t i = 0; i < bounds.size(); ++i)
    line(2, L"AcGePoint3d BoundingPoints[%d] : %s", {i, bounds[i]});
  OdDbMText::ColumnType type = OdDbMText::kNoColumns;
  line(2, L"Acad::ErrorStatus getColumnType() : %d", {m->getColumnType(type)});
  line(3, L"AcDbMText::ColumnType ColumnType: %d", {type});
  bool autoHeight = false;
  line(2, L"Acad::ErrorStatus getColumnAutoHeight() : %d", {m->getColumnAutoHeight(autoHeight)});
  line(2, L"bool ColumnAutoHeight : %s", {booleanText(autoHeight)});
  // Starting at -1 keeps an untouched count apart from a real count of 0.
  int count = -1;
  line(2, L"Acad::ErrorStatus getColumnCount() : %d", {m->getColumnCount(count)});
  line(2, L"int ColumnCount : %d", {count});
  double columnWidth = 0.0;
  line(2, L"Acad::ErrorStatus getColumnWidth() : %d", {m->getColumnWidth(columnWidth)});
  line(2, L"double ColumnWidth : %f", {columnWidth});
  double gutter = 0.0;
  line(2, L"Acad::ErrorStatus getColumnGutterWidth() : %d", {m->getColumnGutterWidth(gutter)});
  line(2, L"double ColumnGutterWidth : %f", {gutter});
  bool reversed = false;
  line(2, L"Acad::ErrorStatus getColumnFlowReversed() : %d", {m->getColumnFlowReversed(reversed)});
  line(2, L"bool ColumnFlowReversed : %s", {booleanText(reversed)});
}

namespace {
// The value as a float holds it: out of range it becomes infinite, as the
// processor rounds it, instead of undefined.
double asFloat(double value) {
  // FLT_MAX is about 3.4e38, so 1e39 leaves here as positive infinity and never reaches the cast.
  if (value > FLT_MAX)
    return HUGE_VAL;
  // The mirror case: -1e39 becomes negative infinity.
  if (value < -FLT_MAX)
    return -HUGE_VAL;
  // Going through float drops the digits it can't hold: 16777217 comes back as 16777216. A NaN
  // fails both comparisons above and arrives here too.
  return static_cast<float>(value);
}
}  // namespace

// Properties come first, then three lines for each hatch line. Boundary loops are only counted,
// not listed.
void CDwgExportImpl::dumpHatch(OdDbEntity* entity) {
  auto* h = static_cast<OdDbHatch*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {h->normal()});
  line(2, L"bool associative() : %s", {booleanText(h->associative())});
  line(2, L"double elevation() : %f", {h->elevation()});
  line(2, L"AcDbHatch::HatchStyle hatchStyle() : %d", {h->hatchStyle()});
  line(2, L"double patternScale() : %f", {h->patternScale()});
  line(2, L"double patternAngle() : %f", {h->patternAngle()});
  line(2, L"double patternSpace() : %f", {h->patternSpace()});
  line(2, L"bool patternDouble() : %s", {booleanText(h->patternDouble())});
  line(2, L"const ACHAR * patternName() : %s", {h->patternName()});
  line(2, L"AcDbHatch::HatchPatternType patternType() : %d", {h->patternType()});
  // Kept in a local because the same count is printed here and bounds the loop at the end.
  const int hatchLines = h->numHatchLines();
  line(2, L"int numHatchLines() : %d", {hatchLines});
  line(2, L"int numLoops() : %d", {h->numLoops()});
  line(2, L"AcDbHatch::HatchObjectType hatchObjectType() : %d", {h->hatchObjectType()});
  line(2, L"AcDbHatch::GradientPatternType gradientType() : %d", {h->gradientType()});
  line(2, L"const ACHAR * gradientName() : %s", {h->gradientName()});
  line(2, L"double gradientAngle() : %f", {h->gradientAngle()});
  line(2, L"Adesk::Boolean getGradientOneColorMode() : %d", {h->getGradientOneColorMode()});
  line(2, L"float getShadeTintValue() : %f", {asFloat(h->getShadeTintValue())});
  line(2, L"float gradientShift() : %f", {asFloat(h->gradientShift())});
  double area = 0.0;
  line(2, L"Acad::ErrorStatus getArea() : %d", {h->getArea(area)});
  line(3, L"double Area : %f", {area});
  line(2, L"AcGePoint2d originPoint() : %s", {h->originPoint()});
  line(2, L"bool isSolidFill() : %s", {booleanText(h->isSolidFill())});
  line(2, L"int numPatternDefinitions() : %d", {h->numPatternDefinitions()});
  OdGePoint2d start, end;
  // The getter runs while the status line is built, so start and end are filled before the two
  // point lines read them. A count of 0 skips the loop.
  for (int i = 0; i < hatchLines; ++i) {
    line(2, L"Acad::ErrorStatus getHatchLineDataAt() : %d", {h->getHatchLineDataAt(i, start, end)});
    line(3, L"AcGePoint2d startPt %d : %s", {i, start});
    line(3, L"AcGePoint2d endPt %d : %s", {i, end});
  }
}
