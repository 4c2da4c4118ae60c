// The headers that most files include, parsed once per target instead of
// once per file (see qv_precompile_headers in QvTargets.cmake). Every file of
// the target sees them first; a file that includes one of them itself gets
// nothing more than the build time back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The drawing SDK stand-in, for the targets that build on it.
#if __has_include(<oda/DbDatabase.h>)
#include <oda/Db3dSolid.h>
#include <oda/DbDatabase.h>
#endif

// OpenCASCADE, for the targets that call it (the solid modeller and the
// benchmarks that compare with it).
#if __has_include(<Standard_Failure.hxx>)
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#endif
