/*
 * Holds the one table that links member ids with their names and searches it from start to end in
 * either direction. By-name calls use memberId, while logging and the failing-member switch use
 * memberName.
 */
#include "DispatchIds.h"

#include <cwctype>

namespace qvcom {
namespace {

struct Member {
  DISPID id;
  const wchar_t* name;
};

// Open and SaveAs appear twice. A search by name returns the first entry, so the earlier ids, 682
// and 284, must stay above the later ones; a search by id gives the same name for both numbers.
const Member kMembers[] = {
  {kIdValue, L"Value"},
  {kIdColor, L"Color"},
  {kIdBold, L"Bold"},
  {kIdItalic, L"Italic"},
  {kIdSize, L"Size"},
  {kIdStrikethrough, L"Strikethrough"},
  {kIdUnderline, L"Underline"},
  {kIdName, L"Name"},
  {kIdCount, L"Count"},
  {kIdWidth, L"Width"},
  {kIdHeight, L"Height"},
  {kIdInterior, L"Interior"},
  {kIdOrientation, L"Orientation"},
  {kIdHorizontalAlignment, L"HorizontalAlignment"},
  {kIdVerticalAlignment, L"VerticalAlignment"},
  {kIdText, L"Text"},
  {kIdFont, L"Font"},
  {kIdItem, L"Item"},
  {kIdCells, L"Cells"},
  {kIdColumns, L"Columns"},
  {kIdRows, L"Rows"},
  {kIdClose, L"Close"},
  {kIdSave, L"Save"},
  {kIdSaveAs, L"SaveAs"},
  {kIdProtectContents, L"ProtectContents"},
  {kIdProtectDrawingObjects, L"ProtectDrawingObjects"},
  {kIdProtectScenarios, L"ProtectScenarios"},
  {kIdSaved, L"Saved"},
  {kIdQuit, L"Quit"},
  {kIdDisplayAlerts, L"DisplayAlerts"},
  {kIdUsedRange, L"UsedRange"},
  {kIdWorksheets, L"Worksheets"},
  {kIdVisible, L"Visible"},
  {kIdWorkbooks, L"Workbooks"},
  {kIdOpen, L"Open"},
  {kIdProtectionMode, L"ProtectionMode"},
  {kIdMergeArea, L"MergeArea"},
  {kIdAdd, L"Add"},
  {kIdNumberFormat, L"NumberFormat"},
  {kIdAutoFit, L"AutoFit"},
  {kIdEntireColumn, L"EntireColumn"},
  {kIdActivate, L"Activate"},
  {kIdFreezePanes, L"FreezePanes"},
  {kIdSplitRow, L"SplitRow"},
  {kIdActiveWindow, L"ActiveWindow"},
  {kIdOpenEx, L"Open"},
  {kIdSaveAsEx, L"SaveAs"},
};

bool sameIgnoringCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towlower(*a) != std::towlower(*b))
      return false;
  // Equal only when both strings ended together: Save against SaveAs stops at the end of Save and
  // differs.
  return *a == *b;
}

}  // namespace

const wchar_t* memberName(DISPID id) {
  for (const Member& member : kMembers)
    if (member.id == id)
      return member.name;
  // The default member 0, for one, has no entry and so no name.
  return nullptr;
}

DISPID memberId(const wchar_t* name) {
  if (name)
    for (const Member& member : kMembers)
      if (sameIgnoringCase(member.name, name))
        return member.id;
  return -1;
}

}  // namespace qvcom
