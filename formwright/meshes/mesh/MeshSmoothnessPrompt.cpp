/*
 * Asks for the smoothness level until it gets a valid number, Enter, a cancel or the keyword that
 * opens the division dialog. The level shown comes from the global-variable store if there is one,
 * and a new level is written back there.
 */
#include <cmath>
#include <string>

#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "meshes/mesh/MeshOptionsDialog.h"
#include "meshes/mesh/MeshSetDialog.h"
#include "oda/OdString.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ResourceHandle.h"

int promptMeshSmoothness(double& level) {
  short maximum = 0;
  tvutads::getVar(L"SMOOTHMESHMAXLEV", maximum);
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (store)
    store->get(g_KeyMeshSmoothApp, level);
  // The prompt shows whole levels, so a stored 2.7 appears as 2; Enter still leaves the unrounded
  // value in level.
  const std::wstring prompt = fillText(loadResString(3530, L"\n指定平滑度或[镶嵌(T)] <%d>: ").text(),
                                       {std::to_wstring(static_cast<long long>(std::trunc(level)))});
  for (;;) {
    qvedInitGet(4, loadKwResString(30013, L"Tessellation _Tessellation").text());
    int value = 0;
    // The read accepts up to 32767 so that the check against SMOOTHMESHMAXLEV happens below, where
    // the message can name the real limit.
    const int result = acedGetIntInRange(prompt.c_str(), 0, 32767, value);
    if (result == RTCAN || result == RTNONE)
      return result;
    if (result == RTNORM) {
      if (value > maximum || value < 0) {
        qvedPrompt(loadResString(3533, L"\n超出最大平滑度。").text());
        qvedPrompt(fillText(loadResString(3531, L"\n值必须介于 0 到 %d 之间").text(), {std::to_wstring(maximum)})
                       .c_str());
        continue;
      }
      level = value;
      if (store && !std::isnan(level)) {
        store->reg(1, g_KeyMeshSmoothApp);
        store->set(g_KeyMeshSmoothApp, level);
      }
      return RTNORM;
    }
    if (result == RTKWORD) {
      wchar_t keyword[133] = {};
      const int input = qvedGetInput(keyword, 133);
      if (input == RTNORM && OdString(keyword).iCompare(L"Tessellation") == 0) {
        CQvMeshSetDilog dialog(qvedGetQvadFrame(), g_ResourceHandle());
        // The dialog's OK leaves level as it was on entry or as the store gave it.
        return dialog.DoModal() == IDOK ? RTNORM : RTERROR;
      }
      return input;
    }
  }
}
