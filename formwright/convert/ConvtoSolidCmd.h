// CONVTOSOLID: closed curves and polylines with thickness, polylines with
// width and thickness, 2D solids, traces, closed surfaces and watertight
// meshes become 3D solids; the sources count as profiles for DELOBJ.
#pragma once
#include "convert/ConvertObjectsCmd.h"

class OdDbPolyline;

class CQvConvtosolidCmd : public CQvConvertObjectsCmd {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CONVTOSOLIDCMD"; }
  int commandFlags() const override { return 2; }

protected:
  OdDbObjectId convertObject(OdDbEntity* source) override;
  bool lastSelectedFirst() const override { return true; }
  bool sourcesAreProfiles() const override { return true; }
  bool failureExplained() const override { return m_explained; }

private:
  OdDbObjectId convertPolyline(OdDbPolyline* polyline);
  void explain(unsigned id, const wchar_t* text);
  // The solid the entity bounds or sweeps by its thickness, with history
  // recording as SOLIDHIST says.
  static OdDbObjectId solidFrom(OdDbEntity* source);
  // The rectangle of the width and thickness swept along the polyline.
  static OdDbObjectId sweptBand(OdDbPolyline* polyline, double width, double thickness);

  // An open-curve or variable-width message was printed in this run.
  bool m_explained = false;
};
