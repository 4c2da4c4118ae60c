/*
 * Runs a conversion over a selection: it reads the mesh setting, gathers the ids, has the derived
 * class convert each source it can open for read, and collects the ids of converted sources and of
 * results. After the last one the delete setting decides whether the converted sources go, and the
 * failures are counted. Derived classes supply the conversion and can post through postResult,
 * which passes on the source's properties.
 */
#include "convert/ConvertObjectsCmd.h"

#include <string>

#include "core/DefObjSetting.h"
#include "core/InputFunctions.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "sharedkit/SelectSet.h"
#include "sharedkit/tvutads.h"

void CQvConvertObjectsCmd::readSettings() {
  m_quiet = tvutads::isCalledLispOrArx();
  tvutads::getVar(L"SMOOTHMESHCONVERT", m_smoothMeshConvert);
  // 0 is smooth and optimised, 1 smooth only, 2 optimised only, 3 neither. A value outside 0 to 3
  // prints no message but still sets both flags: 4 acts like 2.
  m_smooth = m_smoothMeshConvert < 2;
  m_optimise = m_smoothMeshConvert % 2 == 0;
  static const struct {
    unsigned id;
    const wchar_t* text;
  } kSettings[4] = {
      {7901, L"\nMesh conversion set to: Smooth and optimized.\n"},
      {7902, L"\nMesh conversion set to: Smooth and not optimized.\n"},
      {7903, L"\nMesh conversion set to: Faceted and optimized.\n"},
      {7904, L"\nMesh conversion set to: Faceted and not optimized.\n"},
  };
  if (m_smoothMeshConvert >= 0 && m_smoothMeshConvert < 4)
    qvutPrintf(L"%s", loadResString(kSettings[m_smoothMeshConvert].id, kSettings[m_smoothMeshConvert].text).text());
}

int CQvConvertObjectsCmd::execute() {
  readSettings();
  RxSelectSet selection;
  selection.setFilterLockedLayer(true, true);
  if (selection.userSelect() != RTNORM)
    return RTNORM;
  OdArray<OdDbObjectId> ids;
  for (int i = 0; i < selection.length(); ++i) {
    OdDbObjectId id;
    if (selection.objectIdAt(i, id))
      ids.append(id);
  }
  if (ids.isEmpty())
    return RTNORM;
  OdArray<OdDbObjectId> converted, created;
  const int count = static_cast<int>(ids.size());
  for (int k = 0; k < count; ++k) {
    // With three ids in reverse order, k = 0 takes index 2 and k = 2 takes index 0.
    const OdDbObjectId& id = ids[static_cast<unsigned>(lastSelectedFirst() ? count - 1 - k : k)];
    OdDbEntity* source = nullptr;
    if (openObjectAs(source, id, OdDb::kForRead) != eOk)
      continue;
    const OdDbObjectId made = convertObject(source);
    source->close();
    if (made.isValid()) {
      created.append(made);
      converted.append(id);
    }
  }
  if (!converted.isEmpty() && !created.isEmpty())
    resolveSources(converted, created);
  // Sources that couldn't be opened count as failures too: 5 ids with 3 converted leave 2.
  const int failed = count - static_cast<int>(converted.size());
  if (failed == 1 && !failureExplained())
    qvutPrintf(L"%s", loadResString(7905, L"\nObject cannot be converted.").text());
  else if (failed > 1)
    qvutPrintf(L"%s",
               fillText(loadResString(7906, L"\n%d objects cannot be converted.").text(), {std::to_wstring(failed)})
                   .c_str());
  return RTNORM;
}

void CQvConvertObjectsCmd::resolveSources(const OdArray<OdDbObjectId>& converted,
                                          const OdArray<OdDbObjectId>& created) {
  sDefObjSetting setting;
  setting.setQuiet(m_quiet);
  // Sources that are paths here never count as associative.
  setting.init(sourcesAreProfiles(), !sourcesAreProfiles(), sourcesAreProfiles());
  bool deleteProfiles = false, deletePaths = false, deleteOthers = false;
  // Anything but RTNORM undoes the run: the new objects go and the sources stay.
  if (setting.resolve(deleteProfiles, deletePaths, deleteOthers) != RTNORM)
    eraseEntities(created);
  else if (sourcesAreProfiles() ? deleteProfiles : deletePaths)
    eraseEntities(converted);
}

OdDbObjectId CQvConvertObjectsCmd::postResult(OdDbEntity* result, const OdDbEntity* propertiesFrom) {
  if (!result)
    return OdDbObjectId();
  result->setPropertiesFrom(propertiesFrom);
  return tvutads::postToDb(result, nullptr, nullptr, true);
}
