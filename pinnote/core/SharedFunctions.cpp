/*
 * Small helpers that the multileader commands and dialogs call independently of each other; they
 * keep no state between calls. Those that open database objects close them again before returning.
 * The block and style helpers that need a drawing take the current document's at the time of the
 * call. The texts shown or built into names come from pinnoteText with a built-in default.
 */
#include "core/SharedFunctions.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "core/ResText.h"
#include "host/DocManager.h"
#include "host/EntGet.h"
#include "host/UiDialog.h"
#include "host/Ucs.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbObjectIterator.h"
#include "sharedkit/QvMessageDlg.h"
#include "sharedkit/tvutads.h"

namespace {

// Null when there is no document manager or no current document; callers test for it.
OdDbDatabase* currentDatabase() {
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* document = documents ? documents->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

}  // namespace

bool isEntityOnLockedLayer(const OdDbObjectId& entity) {
  return tvutads::isObjLocked(entity, 0);
}

bool blockHasVariableAttributes(const OdDbObjectId& block) {
  OdDbBlockTableRecord* record = nullptr;
  if (!block.isValid() || oddbOpenObjectAs(record, block, OdDb::kForRead) != eOk)
    return false;
  bool found = false;
  for (const OdDbObjectId& id : record->entityIds()) {
    OdDbAttributeDefinition* definition = nullptr;
    // An entity that does not open as an attribute definition is passed over. The first definition
    // that is not constant settles the answer and ends the loop.
    if (id.isErased() || oddbOpenObjectAs(definition, id, OdDb::kForRead) != eOk)
      continue;
    found = !definition->isConstant();
    definition->close();
    if (found)
      break;
  }
  record->close();
  return found;
}

OdString getBlockRecordName(const OdDbObjectId& id) {
  OdDbBlockTableRecord* record = nullptr;
  if (!id.isValid() || oddbOpenObjectAs(record, id, OdDb::kForRead) != eOk)
    return OdString();
  OdString name = record->getName();
  record->close();
  return name;
}

// Takes over the record in both outcomes, so the caller must not use the pointer afterwards; to
// change the record again, open it by its id.
bool addBlockRecord(OdDbBlockTableRecord* record, OdDbObjectId& id) {
  OdDbDatabase* database = currentDatabase();
  OdDbBlockTable* blocks = nullptr;
  if (!record || !database || database->getSymbolTable(blocks, OdDb::kForWrite) != eOk) {
    delete record;
    return false;
  }
  id = blocks->add(record);
  blocks->close();
  if (id.isNull()) {
    delete record;
    return false;
  }
  record->close();
  return true;
}

// Tries names until the dictionary lacks one. With "X", "副本 X" and "副本 (2) X" taken, the passes
// test those three and settle on "副本 (3) X". A wanted name that already holds the copy mark gets a
// number at once, without a second mark.
bool makeUniqueMLeaderStyleName(const OdString& wanted, OdString& unique) {
  if (wanted.isEmpty())
    return false;
  std::wstring result = wanted.str(), base = wanted.str();
  int counter = 2;
  for (;;) {
    OdDbDatabase* database = currentDatabase();
    OdDbDictionary* styles = nullptr;
    if (!database ||
        oddbOpenObjectAs(styles, database->getMLeaderStyleDictionaryId(false), OdDb::kForRead) != eOk)
      break;
    bool taken = styles->has(result);
    styles->close();
    if (!taken)
      break;
    std::wstring copy = pinnoteText(22859, L"副本 ").str();
    size_t at = result.find(copy);
    if (at == std::wstring::npos) {
      result = copy + result;
      base = result;
    } else {
      wchar_t number[128];
      swprintf(number, 128, L"(%d) ", counter++);
      // Starting from base again replaces the last number instead of piling up "(3) (2) ". The
      // position found in result also fits base, as the number goes in behind the mark.
      result = base;
      result.insert(at + copy.size(), number);
    }
  }
  unique = result;
  return true;
}

bool hasInvalidNameChars(const OdString& name) {
  return name.str().find_first_of(L"\\<>/?\":;*|,=`") != std::wstring::npos;
}

int showInvalidNameCharsMessage() {
  CQvMessageDlg message(nullptr, nullptr);
  message.SetTitle(pinnoteText(22860, L"多重引线样式 - 不支持的字符"));
  message.AddText(pinnoteText(22861, L"名称 包含不支持的字符。"), 1, 1);
  // The characters listed here have to match the set tested in hasInvalidNameChars.
  message.AddText(pinnoteText(22862, L"不支持以下字符：\n    \\ < > / ? \" : ; * | , = `"), 1, 0);
  message.SetOKEnable(0);
  message.SetCancelText(pinnoteText(22863, L"关闭(&C)"));
  message.SetWindowSize(QdUiGetCtrlDPISize(450), QdUiGetCtrlDPISize(160));
  return static_cast<int>(message.DoModal());
}

int showEmptyNameMessage(const OdString& title) {
  CQvMessageDlg message(nullptr, nullptr);
  message.SetTitle(title);
  message.AddText(pinnoteText(22864, L"名称 必须至少有一个字符长。"), 1, 1);
  message.SetOKEnable(0);
  message.SetCancelText(pinnoteText(22863, L"关闭(&C)"));
  message.SetWindowSize(QdUiGetCtrlDPISize(500), QdUiGetCtrlDPISize(110));
  message.SetDrawIcon(0, 1);
  return static_cast<int>(message.DoModal());
}

OdGePoint3d snapToAngleIncrement(double increment, const OdGePoint3d& base, const OdGePoint3d& point) {
  qv_point wcsBase = {base.x, base.y, base.z}, wcsPoint = {point.x, point.y, point.z};
  qv_point ucsBase, ucsPoint;
  qvdbWcs2Ucs(wcsBase, ucsBase, false);
  qvdbWcs2Ucs(wcsPoint, ucsPoint, false);
  // The base's elevation replaces the point's own, with an increment of 0 too.
  qv_point result = {ucsPoint[0], ucsPoint[1], ucsBase[2]};
  if (increment != 0) {
    double distance = std::hypot(ucsPoint[0] - ucsBase[0], ucsPoint[1] - ucsBase[1]);
    double steps = qvutAngle(ucsBase, ucsPoint) / increment;
    double lower = std::floor(steps), upper = std::ceil(steps);
    // With an increment of 45 degrees, a direction of 50 gives 1.11 steps and goes down to 45,
    // while 80 gives 1.78 and goes up to 90. At 67.5 both sides are 0.5 away and the strict
    // comparison keeps the lower, 45.
    double chosen = steps - lower > upper - steps ? upper : lower;
    qvutPolar(ucsBase, chosen * increment, distance, result);
    result[2] = ucsBase[2];
  }
  qv_point back;
  qvdbUcs2Wcs(result, back, false);
  return OdGePoint3d(back[0], back[1], back[2]);
}

bool entityDataPoint(const OdDbObjectId& entity, int code, OdGePoint3d& point) {
  ads_name name;
  if (oddbGetAdsName(name, entity) != eOk)
    return false;
  resbuf* data = qvdbEntGet(name);
  const resbuf* group = qvhostFindGroup(data, code);
  // The group found lies inside the list, so its point is copied before the list is released.
  if (group)
    point.set(group->resval.rpoint[0], group->resval.rpoint[1], group->resval.rpoint[2]);
  odutRelRb(data);
  return group != nullptr;
}
