// The member ids of the spreadsheet program's automation interface that
// the server answers, and their names for by-name calls and the call log.
#pragma once
#include "com/Automation.h"

namespace qvcom {

enum : DISPID {
  kIdValue = 6,
  kIdColor = 99,
  kIdBold = 96,
  kIdItalic = 101,
  kIdSize = 104,
  kIdStrikethrough = 105,
  kIdUnderline = 106,
  kIdName = 110,
  kIdCount = 118,
  kIdWidth = 122,
  kIdHeight = 123,
  kIdInterior = 129,
  kIdOrientation = 134,
  kIdHorizontalAlignment = 136,
  kIdVerticalAlignment = 137,
  kIdText = 138,
  kIdFont = 146,
  kIdItem = 170,
  kIdAdd = 181,
  kIdNumberFormat = 193,
  kIdAutoFit = 237,
  kIdCells = 238,
  kIdColumns = 241,
  kIdEntireColumn = 246,
  kIdRows = 258,
  kIdClose = 277,
  kIdSave = 283,
  kIdSaveAs = 284,
  kIdProtectContents = 292,
  kIdProtectDrawingObjects = 293,
  kIdProtectScenarios = 294,
  kIdSaved = 298,
  kIdQuit = 302,
  kIdActivate = 304,
  kIdDisplayAlerts = 343,
  kIdUsedRange = 412,
  kIdWorksheets = 494,
  kIdVisible = 558,
  kIdWorkbooks = 572,
  kIdFreezePanes = 650,
  kIdSplitRow = 660,
  kIdOpen = 682,
  kIdActiveWindow = 759,
  kIdProtectionMode = 1159,
  kIdMergeArea = 1385,
  // The later numbers of Open and SaveAs, which take more arguments.
  kIdOpenEx = 1923,
  kIdSaveAsEx = 1925,
};

// The member's name; null for an id the server does not know.
const wchar_t* memberName(DISPID id);
DISPID memberId(const wchar_t* name);

}  // namespace qvcom
