/*
 * Finds the object that a control-vertex command will edit and manages its control-vertex display.
 * selectCvTarget() yields an id of a suitable class on an unlocked layer; prepareCvTarget() keeps
 * it or, after confirmSplineConversion(), swaps the curve for a new spline. The functions pass ids
 * rather than open objects, and each closes what it opens, so callers can open the target again
 * straight away.
 */
#include "cv/CvTarget.h"

#include "core/OpenObject.h"
#include "core/ProfileValues.h"
#include "core/ResString.h"
#include "core/SplineConversion.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbHelix.h"
#include "oda/DbLeader.h"
#include "oda/DbLine.h"
#include "oda/DbNurbSurface.h"
#include "oda/RxClass.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "sharedkit/tvutads.h"
#include "win/Window.h"

namespace {

const wchar_t kConversionWarning[] = L"CvaddShowConvToSplineWaringDialog";
const wchar_t kDialogOptions[] = L"Dialogs\\Options";

bool isCvTargetClass(OdRxClass* kind) {
  if (!kind)
    return false;
  // The surface is tested first because it is no curve. Leaders, construction lines and rays are
  // curves by class but are turned down.
  if (kind->isDerivedFrom(OdDbNurbSurface::desc()))
    return true;
  return kind->isDerivedFrom(OdDbCurve::desc()) && !kind->isDerivedFrom(OdDbLeader::desc()) &&
         !kind->isDerivedFrom(OdDbXline::desc()) && !kind->isDerivedFrom(OdDbRay::desc());
}

// The single object of the pick-first set, or the null id.
OdDbObjectId singlePreselected() {
  short pickFirst = 0;
  tvutads::getVar(L"PICKFIRST", pickFirst);
  if (pickFirst == 0) {
    qvedSSSetFirst(nullptr, nullptr);
    return OdDbObjectId();
  }
  ads_name implied;
  if (qvedSSGet(L"I", nullptr, nullptr, nullptr, implied) != RTNORM)
    return OdDbObjectId();
  int32_t length = 0;
  OdDbObjectId id;
  ads_name name;
  // Only a set of exactly one object counts; with two or more the id stays null and the user is
  // asked. The set is freed in either case.
  if (qvedSSLength(implied, &length) == RTNORM && length == 1 && qvedSSName(implied, 0, name) == RTNORM)
    oddbGetObjectId(id, name);
  qvedSSFree(implied);
  return id;
}

}  // namespace

// Checks the pre-selected object first, then keeps asking until a pick passes, the user cancels or
// the picked name gives no id. id is written only on RTNORM.
int selectCvTarget(const wchar_t* prompt, OdDbObjectId& id) {
  OdDbObjectId candidate = singlePreselected();
  bool fromPickFirst = candidate.isValid();
  for (;;) {
    if (candidate.isValid()) {
      if (!isCvTargetClass(candidate.objectClass())) {
        // An unsuitable pre-selection is dropped silently, as the user has not answered this
        // prompt yet. The locked-layer message appears for both sources.
        if (!fromPickFirst)
          qvutPrintf(L"%s", loadResString(8122, L"\n对象类型无效。").text());
      } else if (tvutads::isObjLocked(candidate, 1)) {
        qvutPrintf(L"%s", fillText(loadResString(5907, L"\n%d 个在锁定的图层上。").text(), {L"1"}).c_str());
      } else {
        id = candidate;
        return RTNORM;
      }
    }
    qvedSSSetFirst(nullptr, nullptr);
    qvedInitGet(1, nullptr);
    ads_name picked;
    qv_point point = {0, 0, 0};
    const int status = qvedEntSel(prompt, picked, point);
    fromPickFirst = false;
    // Clearing the candidate makes a pick that hit nothing ask again, instead of testing the
    // previous object once more.
    candidate = OdDbObjectId();
    if (status == RTCAN)
      return RTCAN;
    if (status == RTNORM && oddbGetObjectId(candidate, picked) != eOk)
      return RTERROR;
  }
}

// Opens for write because a converted curve is erased here. The result is read from targetId
// itself, so the id must come in null for a failed conversion to show as RTERROR.
int prepareCvTarget(const OdDbObjectId& picked, OdDbObjectId& targetId) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, picked, OdDb::kForWrite) != eOk)
    return RTERROR;
  if (entity->isKindOf(OdDbNurbSurface::desc()) ||
      (entity->isKindOf(OdDbSpline::desc()) && !entity->isKindOf(OdDbHelix::desc()))) {
    targetId = picked;
  } else if (confirmSplineConversion(entity) == RTNORM) {
    OdDbEntity* spline = convertPolylineToSpline(entity);
    const OdDbObjectId posted = spline ? tvutads::postToDb(spline, nullptr, nullptr, true) : OdDbObjectId();
    // The curve goes only once its spline is in the drawing.
    if (posted.isValid()) {
      targetId = posted;
      entity->erase(true);
    }
  }
  entity->close();
  return targetId.isValid() ? RTNORM : RTERROR;
}

int confirmSplineConversion(const OdDbEntity* entity) {
  if (!entity || !entity->isKindOf(OdDbCurve::desc()) ||
      (entity->isKindOf(OdDbSpline::desc()) && !entity->isKindOf(OdDbHelix::desc())))
    return RTERROR;
  // A program can't answer a dialog, so its call goes ahead without one.
  if (tvutads::isCalledLispOrArx())
    return RTNORM;
  unsigned long setting = 0;
  readConvWarningSetting(setting);
  if (setting == 1)
    return RTNORM;
  CQvUiTaskDialog notice;
  notice.SetWindowTitle(loadResString(8189, L"曲面建模 - 转换为样条曲线").text());
  notice.SetMainInstruction(
      fillText(loadResString(8188, L"%s将转换为样条曲线对象。").text(), {curveTypeName(entity)}).c_str());
  notice.SetVerificationCheckboxText(loadResString(8190, L"不再显示此消息").text());
  notice.SetOptions(25);
  notice.SetCommonButtons(TDCBF_OK_BUTTON);
  // The tick is saved only when the dialog is closed with OK. The conversion goes ahead either
  // way, since this is a notice and not a question.
  if (notice.DoModal(GetActiveWindow()) == IDOK && notice.GetVerificationCheckboxState())
    writeConvWarningSetting(1);
  return RTNORM;
}

std::wstring curveTypeName(const OdDbEntity* entity) {
  // The table stores the desc functions, not their results, so each class is looked up at the time
  // of the call. Both polyline classes share one name.
  static const struct {
    OdRxClass* (*kind)();
    unsigned id;
    const wchar_t* text;
  } kNames[] = {
      {&OdDbLine::desc, 8195, L"直线"},         {&OdDbArc::desc, 8196, L"圆弧"},
      {&OdDbCircle::desc, 8197, L"圆"},          {&OdDbEllipse::desc, 8198, L"椭圆"},
      {&OdDb3dPolyline::desc, 8199, L"三维多段线"}, {&OdDbPolyline::desc, 8200, L"多段线"},
      {&OdDb2dPolyline::desc, 8200, L"多段线"},   {&OdDbHelix::desc, 8203, L"helix"},
  };
  if (!entity)
    return L"";
  for (const auto& name : kNames)
    if (entity->isKindOf(name.kind()))
      return loadResString(name.id, name.text).text();
  return L"";
}

void readConvWarningSetting(unsigned long& value) {
  value = profileValue(kConversionWarning, kDialogOptions);
}

void writeConvWarningSetting(unsigned long value) {
  // Any value but 0 is stored as 1, because confirmSplineConversion() compares the setting with
  // exactly 1.
  setProfileValue(kConversionWarning, value != 0 ? 1 : 0, kDialogOptions);
}

bool isCvShown(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  bool shown = false;
  if (auto* spline = odrxCast<OdDbSpline>(entity))
    shown = spline->cvFrame();
  else if (auto* surface = odrxCast<OdDbNurbSurface>(entity))
    isShowCVHull(surface, shown);
  entity->close();
  return shown;
}

bool setCvShown(const OdDbObjectId& id, bool show) {
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, id, OdDb::kForWrite) != eOk)
    return false;
  if (auto* spline = odrxCast<OdDbSpline>(entity)) {
    // The flag is set only when it differs, so an object already in the wanted state is not
    // changed.
    if (spline->cvFrame() != show)
      spline->setCvFrame(show);
  } else if (auto* surface = odrxCast<OdDbNurbSurface>(entity)) {
    if (surface->isShowCVHull() != show)
      setShowCVHull(surface, show);
  }
  entity->close();
  return true;
}
