// What the two pyramid drags share: the base and height prompts and their
// keywords, the remembered sizes, and the frame maths that does not depend
// on what the drag previews or posts.
#pragma once
#include <functional>
#include <string>

#include "oda/GeMatrix3d.h"

// The side count remembered last (4 when none or fewer than 3 are); RTERROR
// without a store.
int loadPyramidSideCount();
// The first prompt of a pyramid: the base centre, or after Edge the first
// edge point (centreMode cleared); Sides runs askSides and asks again. The
// point comes back in world coordinates, LASTPOINT holding it as entered.
int getPyramidBasePoint(bool& centreMode, OdGePoint3d& point, const std::function<int()>& askSides);
// Asks for 3 to 32 sides, showing shownCount as the default, until it gets
// them: RTNORM with count set, RTNONE when Enter keeps the default, or what
// ended the input. With endLisp a refused answer also ends a calling LISP.
int askPyramidSideCount(const std::wstring& shownCount, bool endLisp, short& count);
// The current UCS axes, of unit length.
void ucsAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z);
// "text <value>: " with the remembered value, or "text: " without one.
std::wstring appendDefaultPrompt(unsigned id, const wchar_t* text, double value, bool hasValue);

// Half the inner angle at a corner of the regular base with this many sides.
double pyramidHalfAngle(short sides);
// The opening line naming the side count and how the base meets its circle.
std::wstring pyramidSidesBanner(const std::wstring& count, bool circumscribed);
// The keyword that switches the base to the other way of meeting its circle.
std::wstring baseRadiusKeywords(bool circumscribed);
std::wstring baseRadiusPrompt(bool circumscribed, double defRadius, bool hasDefRadius);
// The height keywords and prompt; Top is offered until a top radius is given.
std::wstring pyramidHeightKeywords(bool withTop);
std::wstring pyramidHeightPrompt(bool withTop, double defHeight, bool hasDefHeight);
std::wstring topRadiusPrompt(double defTopRadius);
// A height this small makes a flat pyramid and is refused.
bool isTooSmallHeight(double height);
// The frame at mid height over the base centre, its Z axis flipped for a
// negative height, keeping the base frame's turn.
OdGeMatrix3d raisedFrame(const OdGeMatrix3d& baseFrame, const OdGePoint3d& baseCentre, double height);
// The centre of a base whose first edge leaves edgeStart along inPlane.
OdGePoint3d edgeBaseCentre(const OdGePoint3d& edgeStart, const OdGeVector3d& inPlane, double halfAngle,
                           double radius, const OdGeVector3d& z);
// Remembers the sizes and the circle mode for the next pyramid.
void savePyramidSizes(double height, double radius, double topRadius, bool circumscribed);

// What both pyramid drags ask for and remember between their stages.
struct PyramidStageState {
  OdGePoint3d baseCentre;
  bool centreMode = true;
  bool circumscribed = true;
  std::wstring keywords;
  OdGeMatrix3d baseFrame;
  OdGeMatrix3d finalFrame;
  double radius = 0;
  double topRadius = 0;
  double height = 0.0001;
  short sides = 4;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  double defHeight = 0;
  double defRadius = 0;
  double defTopRadius = 0;
  bool hasDefHeight = false;
  bool hasDefRadius = false;
  double previousHeight = 0;
  double halfAngle = 0;
  double edgeLength = 0;

  void setHalfAngle() { halfAngle = pyramidHalfAngle(sides); }
};
