/*
 * Each drag step measures a signed height in sampler(), and update() passes it with the preview to
 * the callback. The callback can then call regenerate() to rebuild the trial objects that
 * subWorldDraw() draws. run() has to come first, since it stores the preview, callback, base point
 * and keywords that the other steps read.
 */
#include "extrude/ExtrudeJig.h"

#include <cmath>

#include "core/ResString.h"
#include "extrude/ExtrudeSurfaces.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db3dSolid.h"
#include "oda/GiWorldDraw.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

int CQvExtrudeEntity::regenerate(double height, OdDbSweepOptions options) {
  const unsigned count = m_trialObjects.size();
  if (count == 0 || m_profiles.size() != count || m_directions.size() != count)
    return 3;
  int rebuilt = 0;
  for (unsigned j = 0; j < count; ++j) {
    OdDbEntity* trial = m_trialObjects[j];
    if (!trial)
      continue;
    // A negative height turns the sweep round: direction (0,0,1) at height -5 gives (0,0,-5).
    const OdGeVector3d v = m_directions[j] * height;
    OdResult result = eInvalidInput;
    if (auto* solid = odrxCast<OdDb3dSolid>(trial))
      result = solid->createExtrudedSolid(m_profiles[j], v, options);
    else
      result = extrudeSurface(trial, m_profiles[j], v, options);
    if (result == eOk)
      ++rebuilt;
  }
  return rebuilt > 0 ? 0 : 3;
}

bool CQvExtrudeEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  if (!draw)
    return true;
  for (OdDbEntity* trial : m_trialObjects)
    if (trial)
      draw->geometry().draw(trial);
  return true;
}

int ExtrudeJig::run(CQvExtrudeEntity* preview, Callback callback, const wchar_t* prompt, const wchar_t* keywords,
                    const OdGePoint3d& basePoint) {
  if (!preview || !callback)
    return kOther;
  m_preview = preview;
  m_callback = std::move(callback);
  m_basePoint = basePoint;
  m_keywords = keywords ? keywords : L"";
  for (;;) {
    setDispPrompt(prompt);
    const int status = drag();
    if (status != kNormal || std::fabs(m_height) >= 1e-6)
      return status;
    qvutPrintf(L"%s", loadResString(2929, L"\n值必须为 非零。\n").text());
  }
}

QvEdJig::DragStatus ExtrudeJig::sampler() {
  if (!m_active)
    return kCancel;
  const OdGeVector3d ucsN = ucsXDir().crossProduct(ucsYDir());
  OdGeVector3d viewDir;
  if (tvutads::getVar(L"VIEWDIR", viewDir) != RTNORM)
    return kOther;
  // VIEWDIR comes in UCS coordinates; it is converted as a vector, so the UCS origin doesn't shift
  // it.
  qvdbUcs2Wcs(&viewDir.x, &viewDir.x, true);
  const bool plan = viewDir.isParallelTo(ucsN);
  setKeywordList(m_keywords.c_str());
  int controls = kAccept3dCoordinates | kNoZeroResponseAccepted;
  if (plan)
    controls |= 0x2000;
  if (m_acceptEmpty)
    controls |= kNullResponseAccepted;
  setUserInputControls(controls);
  double distance = 0;
  OdGePoint3d point;
  bool picked = false;
  const DragStatus status = acquireDistEx(distance, m_basePoint, point, picked);
  if (status != kNormal)
    return status;
  // Seen along the UCS normal, a picked point says nothing about height, so the plain distance is
  // taken, as it is for an answer without a pick.
  const double next = plan || !picked ? distance : CTvThrDimenComnFun::calculateHeight(m_basePoint, point);
  if (std::fabs(next - m_height) < 1e-10)
    return kNoChange;
  m_height = next;
  return kNormal;
}

bool ExtrudeJig::update() {
  // The callback never gets zero, which would leave no sweep vector: 0 becomes 1e-5, while
  // m_height keeps the measured value for run() to judge.
  const double h = std::fabs(m_height) < 1e-10 ? 1e-5 : m_height;
  m_callback(m_preview, h);
  return true;
}
