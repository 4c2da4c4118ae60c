// The question THICKEN asks about the meshes in its selection: filter them
// out, or convert them into smooth or faceted surfaces that are then
// thickened. The conversion replaces each mesh whose surface was posted
// (DELOBJ permitting); a mesh that fails ends the conversion there.
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

class OdDbSubDMesh;

class CQvThickenDlg {
public:
  // The meshes stay open for write and the caller's.
  explicit CQvThickenDlg(const std::vector<OdDbSubDMesh*>& meshes) : m_meshes(meshes) {}
  virtual ~CQvThickenDlg() = default;

  // 1 when the user chose (filterChosen() tells whether to filter), 2 when
  // the dialog ended otherwise.
  int runMeshQuestion();
  bool filterChosen() const { return m_filterChosen; }
  // The posted surfaces the meshes became.
  const OdArray<OdDbObjectId>& convertedIds() const { return m_convertedIds; }

private:
  void convert(bool smooth);

  std::vector<OdDbSubDMesh*> m_meshes;
  OdArray<OdDbObjectId> m_convertedIds;
  bool m_filterChosen = false;
};
