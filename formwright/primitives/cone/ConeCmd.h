// CONE and CYLINDER: right circular or elliptical cones, frusta and
// cylinders, their base given in one of six ways.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvConeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"ConeCmd"; }
  int execute() override;
};

class CCylinderCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CylinderCmd"; }
  int execute() override;
};

// The whole input of both commands (and of MESH's cone and cylinder).
class CTvConeCmdImpl {
public:
  virtual ~CTvConeCmdImpl() = default;
  virtual int run();
  int runOption();
  void setCylinder(int cylinder) { isCylinder = cylinder; }
  void setMesh() { isMesh = 1; }

  int isCylinder = 0;
  int isMesh = 0;
};

// The Elliptical option.
class CTVConeJigEllipse {
public:
  CTVConeJigEllipse(int cylinder, int mesh) : isCylinder(cylinder), isMesh(mesh) {}
  virtual ~CTVConeJigEllipse() = default;
  virtual int run();

  int isCylinder;
  int isMesh;
};
