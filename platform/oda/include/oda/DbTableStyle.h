// Table styles: the named cell styles a table's cells follow, the
// direction of the rows and the starting table new tables may copy. The
// drawing keeps them in its "ACAD_TABLESTYLE" dictionary, where "Standard"
// holds the three built-in cell styles "_TITLE", "_HEADER" and "_DATA".
#pragma once
#include <memory>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbEntity.h"
#include "oda/OdArray.h"
#include "oda/TableTypes.h"
#include "oda/Value.h"

// One cell style's properties (defined in the library).
struct OdTableCellStyle;

class QVODA_API OdDbTableStyle : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbTableStyle);

public:
  // With the three built-in cell styles.
  OdDbTableStyle();
  ~OdDbTableStyle() override;

  // The name the style is filed under in its dictionary, else its own.
  OdString getName() const;
  void setName(const OdString& name);
  OdString description() const { return m_description; }
  void setDescription(const OdString& text);
  OdDb::FlowDirection flowDirection() const { return m_flow; }
  void setFlowDirection(OdDb::FlowDirection flow);
  // Gives the cell styles the drawing's "Standard" text style.
  void setDatabaseDefaults(OdDbDatabase* database);

  // Cell styles by name (names are compared ignoring case; a name the
  // style does not have reads as "_DATA").
  void getCellStyles(OdStringArray& names) const;
  bool hasCellStyle(const OdString& name) const;
  // A new cell style with the built-in data properties, or a copy of
  // another; the empty name when the name is empty or taken.
  OdString createCellStyle(const OdString& name);
  OdString createCellStyle(const OdString& name, const OdString& fromCellStyle);

  OdDb::CellClass cellClass(const OdString& cellStyle) const;
  void setCellClass(OdDb::CellClass cellClass, const OdString& cellStyle);
  double textHeight(const OdString& cellStyle) const;
  void setTextHeight(double height, const OdString& cellStyle);
  OdDbObjectId textStyle(const OdString& cellStyle) const;
  void setTextStyle(const OdDbObjectId& textStyle, const OdString& cellStyle);
  OdCmColor color(const OdString& cellStyle) const;
  void setColor(const OdCmColor& color, const OdString& cellStyle);
  OdCmColor backgroundColor(const OdString& cellStyle) const;
  void setBackgroundColor(const OdCmColor& color, const OdString& cellStyle);
  OdDb::CellAlignment alignment(const OdString& cellStyle) const;
  void setAlignment(OdDb::CellAlignment alignment, const OdString& cellStyle);
  double margin(OdDb::CellMargin margin, const OdString& cellStyle) const;
  void setMargin(OdDb::CellMargin margin, double value, const OdString& cellStyle);
  bool isMergeAllEnabled(const OdString& cellStyle) const;
  void enableMergeAll(bool enable, const OdString& cellStyle);
  double rotation(const OdString& cellStyle) const;
  void setRotation(double rotation, const OdString& cellStyle);
  void getDataType(OdValue::DataType& dataType, OdValue::UnitType& unitType, const OdString& cellStyle) const;
  void setDataType(OdValue::DataType dataType, OdValue::UnitType unitType, const OdString& cellStyle);
  OdString format(const OdString& cellStyle) const;
  void setFormat(const OdString& format, const OdString& cellStyle);
  // One edge kind (a single GridLineType); the setters take several.
  OdDb::Visibility gridVisibility(OdDb::GridLineType edge, const OdString& cellStyle) const;
  void setGridVisibility(OdDb::Visibility visibility, int edges, const OdString& cellStyle);
  OdDb::LineWeight gridLineWeight(OdDb::GridLineType edge, const OdString& cellStyle) const;
  void setGridLineWeight(OdDb::LineWeight lineWeight, int edges, const OdString& cellStyle);
  OdCmColor gridColor(OdDb::GridLineType edge, const OdString& cellStyle) const;
  void setGridColor(const OdCmColor& color, int edges, const OdString& cellStyle);

  // The starting table (an OdDbTableTemplate the style owns), or null.
  OdDbObjectId getTemplate() const { return m_template; }
  void setTemplate(const OdDbObjectId& templateId);

  // The style's record of a cell style (the "_DATA" one for a name it does
  // not have). Lives as long as the style and its cell styles.
  const OdTableCellStyle& cellStyleRecord(const OdString& cellStyle) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdTableCellStyle* find(const OdString& cellStyle) const;
  OdTableCellStyle& writable(const OdString& cellStyle);

  OdString m_name;
  OdString m_description;
  OdDb::FlowDirection m_flow = OdDb::kTtoB;
  OdDbObjectId m_template;
  std::vector<std::unique_ptr<OdTableCellStyle>> m_cellStyles;
};

// The style of the built-in defaults, for tables without a style: not in
// any database.
QVODA_API const OdDbTableStyle& odDefaultTableStyle();
