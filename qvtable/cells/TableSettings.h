// The Insert Table dialog's remembered values in the host profile, the
// drawing's current table style, table styles by name with the text sizes
// of the current style's cell styles, shown cell-style names, integers of
// the global-variable store and texts of an object's automation wrapper.
#pragma once
#include <map>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"

namespace TableCellUtil {

// "ColumnWidth" (exactly) as a real, other names as integers, under the
// profile's "Dialogs\AcTable:Table"; loading keeps the value when nothing
// is stored (or the key does not open).
void saveColumnWidth(const wchar_t* name, double value);
void loadColumnWidth(const wchar_t* name, double& value);

OdDbObjectId getCurTableStyleId();
OdString getCurTableStyleName();

// Text height and the six margins of a cell style.
struct SCellStyleMetrics {
  double textHeight = 0;
  double horizontalSpacing = 0, verticalSpacing = 0;
  double top = 0, bottom = 0, left = 0, right = 0;
};

class TableStyleNameMap {
public:
  // The drawing's table styles by name, read once.
  void load();
  // The style whose name equals the name ignoring case; null when none.
  OdDbObjectId findByName(const OdString& name);
  void getStylesWithTemplate(OdStringArray& names);
  // Re-reads the metrics of the current table style's cell styles.
  void loadCellStyleMetrics();
  const std::map<OdString, SCellStyleMetrics>& metrics() const { return m_metrics; }

private:
  std::map<OdString, OdDbObjectId> m_styles;
  std::map<OdString, SCellStyleMetrics> m_metrics;
};

// A row height for lines of text in a cell style of the current table
// style: height x 4 / 3 x lines + 2 x top margin; 6 x lines + 3 for a
// style that is not there.
double estimateTextSize(TableStyleNameMap& styles, const OdString& cellStyle, int lines);
// "_TITLE", "_HEADER" or "_DATA" for their shown names; others unchanged.
OdString getCellStyleDisplayName(const OdString& name);
// The integer kept under the name, -1 for "IOPMPropertyExpand_nIndex"
// and 1 for others that are not kept; 0 without the store.
int getGlobalVarIndex(const wchar_t* name);
// The object's description from its automation wrapper, into a buffer of
// 260 characters (longer texts are cut, always terminated).
bool getObjectComName(const OdDbObjectId& id, wchar_t* buffer);
constexpr size_t kObjectComNameSize = 260;

}  // namespace TableCellUtil
