// How the solid benchmarks measure what they made: a solid through its
// mass properties, and a shape made directly the way those measure it.
#pragma once
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <TopoDS_Shape.hxx>
#include <benchmark/benchmark.h>

#include "oda/Db3dSolid.h"

// The volume from the solid's getMassProp.
inline double massPropVolume(const OdDb3dSolid& solid) {
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
  return volume;
}

// Measured as getMassProp measures a solid: its volume properties with
// their principal moments, and its tight bounding box.
inline double measuredVolume(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  benchmark::DoNotOptimize(props.PrincipalProperties());
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, false, false);
  benchmark::DoNotOptimize(box);
  return props.Mass();
}
