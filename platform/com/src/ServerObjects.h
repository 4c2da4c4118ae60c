// The objects of the spreadsheet server: application, workbooks,
// workbook, worksheets, worksheet, range, font and interior, each a
// dispatch object over the shared workbook model.
#pragma once
#include "com/Automation.h"

namespace qvcom {

// A new application object with one reference; null when out of memory.
IDispatch* createApplication();

}  // namespace qvcom
