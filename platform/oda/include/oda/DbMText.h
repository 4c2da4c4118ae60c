// Multiline text: contents with format codes, wrapped to a width.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

namespace OdDb {
enum LineSpacingStyle : int32_t { kAtLeast = 1, kExactly = 2 };
}

#define ODDB_MTEXT_FIELDS(X)                                                     \
  X(OdGePoint3d, location, setLocation, OdGePoint3d())                           \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)                       \
  X(OdGeVector3d, direction, setDirection, OdGeVector3d::kXAxis)                 \
  X(double, width, setWidth, 0.0)                                                \
  X(double, textHeight, setTextHeight, 0.2)                                      \
  X(OdDbMText::AttachmentPoint, attachment, setAttachment, OdDbMText::kTopLeft)  \
  X(OdDbMText::FlowDirection, flowDirection, setFlowDirection, OdDbMText::kLtoR) \
  X(double, lineSpacingFactor, setLineSpacingFactor, 1.0)                        \
  X(OdDb::LineSpacingStyle, lineSpacingStyle, setLineSpacingStyle, OdDb::kAtLeast) \
  X(OdString, contentsText, setContents, OdString())                             \
  X(OdDbObjectId, textStyle, setTextStyle, OdDbObjectId())                       \
  X(bool, backgroundFillOn, setBackgroundFill, false)                            \
  X(OdCmColor, backgroundFillColor, setBackgroundFillColor, OdCmColor(256))      \
  X(double, backgroundScaleFactor, setBackgroundScaleFactor, 1.5)                \
  X(bool, useBackgroundColorOn, setUseBackgroundColor, false)                    \
  X(OdDbMText::ColumnType, columnType, setColumnType, OdDbMText::kNoColumns)     \
  X(bool, columnAutoHeight, setColumnAutoHeight, false)                          \
  X(int32_t, columnCount, setColumnCount, 0)                                     \
  X(double, columnWidth, setColumnWidth, 0.0)                                    \
  X(double, columnGutterWidth, setColumnGutterWidth, 0.0)                        \
  X(bool, columnFlowReversed, setColumnFlowReversed, false)                      \
  X(OdDbObjectId, textFieldId, setTextFieldId, OdDbObjectId())

class OdDbField;
class OdDbText;

// A run of MText with one look: its text (format codes read), where it
// starts and how it is drawn.
struct OdDbMTextFragment {
  OdString text;
  OdGePoint3d location;
  OdGeVector3d direction;
  OdGeVector3d normal;
  double capsHeight = 0;
  double widthFactor = 1;
  OdString font;
  bool bold = false, italic = false;
  bool underlined = false, overlined = false, strikethrough = false;
  OdCmEntityColor color;
  bool colorSet = false;  // the codes gave a colour, else the text's own
};
// Called for each fragment; 0 stops the walk.
typedef int (*OdDbMTextEnum)(OdDbMTextFragment* fragment, void* param);

class QVODA_API OdDbMText : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMText);

public:
  enum AttachmentPoint : int32_t {
    kTopLeft = 1, kTopCenter = 2, kTopRight = 3, kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
    kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
  };
  enum FlowDirection : int32_t { kLtoR = 1, kRtoL = 2, kTtoB = 3, kBtoT = 4, kByStyle = 5 };
  enum ColumnType : int32_t { kNoColumns = 0, kStaticColumns = 1, kDynamicColumns = 2 };

  ODDB_MTEXT_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // A copy of the contents, format codes included, that the caller
  // releases with odutDelBuffer.
  wchar_t* contents() const;
  // The contents without format codes: "\P" is a line break, "\~" a
  // blank, escaped characters and "%%d", "%%p", "%%c" their characters.
  OdString text() const;
  // The runs of the contents, line by line, laid out from the location
  // with a fixed advance (0.6 of the height a character).
  void explodeFragments(OdDbMTextEnum enumerator, void* param) const;

  // Fields: only "TEXT", the field an editor keeps the contents' codes in.
  // setField takes a field in a database (eInvalidInput otherwise, or for
  // another name); removeField drops the link, not the field.
  OdResult setField(const OdString& name, OdDbField* field);
  OdDbObjectId getField(const OdString& name) const;
  bool hasFields() const { return !m_textFieldId.isNull(); }
  OdResult removeField(const OdString& name);

  // One single-line text per fragment.
  OdResult explode(std::vector<OdDbEntity*>& entitySet) const override;

  // The angle of the direction in the text's plane.
  double rotation() const;
  void setRotation(double angle);

  // The stand-in lays no text out: the measures of laid-out text are 0 and
  // the bounding points none.
  double ascent() const { return 0.0; }
  double descent() const { return 0.0; }
  double actualHeight() const { return 0.0; }
  double actualWidth() const { return 0.0; }
  void getBoundingPoints(std::vector<OdGePoint3d>& points) const { points.clear(); }

  // eNotApplicable (value untouched) while the background fill is off.
  OdResult getBackgroundFillColor(OdCmColor& color) const;
  OdResult getBackgroundScaleFactor(double& factor) const;
  // Column settings; all but the type fail with eNotApplicable (value
  // untouched) for text without columns.
  OdResult getColumnType(ColumnType& type) const;
  OdResult getColumnAutoHeight(bool& autoHeight) const;
  OdResult getColumnCount(int& count) const;
  OdResult getColumnWidth(double& width) const;
  OdResult getColumnGutterWidth(double& width) const;
  OdResult getColumnFlowReversed(bool& reversed) const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
