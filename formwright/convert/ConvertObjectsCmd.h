// What CONVTOSOLID and CONVTOSURFACE share: the mesh-conversion setting
// they announce, the selection, one result per source posted with its
// properties, DELOBJ on the sources and the count of what failed.
#pragma once
#include "oda/DbEntity.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvConvertObjectsCmd : public RxCommand {
public:
  int execute() override;

protected:
  // The result made from the source, posted (the null id for none).
  virtual OdDbObjectId convertObject(OdDbEntity* source) = 0;
  // Whether the command takes the selection from its last object back.
  virtual bool lastSelectedFirst() const = 0;
  // Whether DELOBJ treats the sources as profiles (else as paths).
  virtual bool sourcesAreProfiles() const = 0;
  // Whether the closing count of one failure is left to a message the
  // conversion printed already.
  virtual bool failureExplained() const { return false; }

  // Posts the result with the source's properties: its id, or the null id
  // (the result deleted) when it could not be posted.
  static OdDbObjectId postResult(OdDbEntity* result, const OdDbEntity* propertiesFrom);

  bool m_quiet = false;
  short m_smoothMeshConvert = 0;
  bool m_smooth = true;
  bool m_optimise = true;

private:
  void readSettings();
  void resolveSources(const OdArray<OdDbObjectId>& converted, const OdArray<OdDbObjectId>& created);
};
