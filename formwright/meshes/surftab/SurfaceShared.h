// What REVSURF, RULESURF and TABSURF share: the single pick, the density
// variables, merging of coincident points and posting of the two mesh
// forms.
#pragma once
#include <initializer_list>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/DbSubDMesh.h"

struct SurfacePick {
  OdDbObjectId id;  // null when the set came back empty
  OdGePoint3d point;
  OdGeVector3d direction;
};

// One object picked with the surfaces' single-pick mode: the host's status.
int pickSurfaceObject(const wchar_t* prompt, SurfacePick& pick);

// The host's ERRNO, or -1 when it can't be read.
short readErrno();

// A density or mesh-type variable, -1 when it can't be read.
short readShortVar(const wchar_t* name);
// Reads SURFTAB1 and MESHTYPE and prints the density line of the text
// (one %d). RTERROR when SURFTAB1 is below 1: the divisions divide by it.
int readRuledDensity(unsigned textId, const wchar_t* text, short& surfTab1, short& meshType);
// Appends a face (its vertex count, then its indices) to a face list.
void appendFace(OdInt32Array& faces, std::initializer_list<int32_t> corners);

// PICKADD at 0 for the life of the object.
class PickAddOff {
public:
  PickAddOff();
  ~PickAddOff();
  PickAddOff(const PickAddOff&) = delete;
  PickAddOff& operator=(const PickAddOff&) = delete;

private:
  short m_saved = 1;
};

// Points that meet another within 1e-8 become that one (the first match).
class MergedVertices {
public:
  int32_t indexOf(const OdGePoint3d& point);
  // The index of each point, in order.
  std::vector<int32_t> indicesOf(const std::vector<OdGePoint3d>& points);
  const OdGePoint3dArray& vertices() const { return m_vertices; }

private:
  OdGePoint3dArray m_vertices;
};

// Posts a polygon mesh of m by n vertices (row by row) with the closures
// asked. RTNORM, or RTERROR when nothing was posted.
int postPolygonMesh(const std::vector<OdGePoint3d>& points, int m, int n, bool mClosed, bool nClosed,
                    bool databaseDefaults);
// Posts a subdivision mesh of level 0. RTNORM, or RTERROR when the data
// makes no mesh or posting failed (nothing is then in the drawing).
int postSubDMesh(const OdGePoint3dArray& vertices, const OdInt32Array& faces);
