// SPHERE, and DISH and DOME, which post the lower or upper half of a
// sphere cut by the UCS XY plane through its centre.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvSphereCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SphereCmd"; }
  int execute() override;
};

class CQvDishCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DishCmd"; }
  int execute() override;
};

class CQvDomeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DomeCmd"; }
  int execute() override;
};

// The radius (or, without the keyword, the diameter halved) asked from the
// UCS centre; a radius under 1e-6 is refused and asked again.
int getHalfSphereRadius(const qv_point center, const wchar_t* prompt, double& radius, bool withKeyword);
// Posts the half of the sphere below (dish) or above (dome) the UCS XY
// plane through the UCS centre.
int makeHalfSphere(bool isDome, double radius, const qv_point center);
