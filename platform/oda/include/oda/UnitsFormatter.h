// Lengths and angles as the drawing's unit settings show and read them.
//
// Linear units (LUNITS): 1 scientific ("1.5000E+03"), 2 decimal
// ("12.5000"), 3 engineering (feet and decimal inches, "1'-2.5000\""),
// 4 architectural (feet and fractional inches, "1'-2 1/2\""), 5 fractional
// ("14 1/2"). Values are in drawing units, inches for the feet forms. The
// precision counts decimals, or for the fractional forms the power of two of
// the smallest fraction (4: sixteenths).
//
// Angular units (AUNITS): 0 decimal degrees, 1 degrees/minutes/seconds
// ("45d30'15\""), 2 grads ("50.0000g"), 3 radians ("0.7854r"), 4
// surveyor's bearings ("N44d30'E"). Values are radians.
//
// Zero suppression (DIMZIN): bits 1 and 2 read as a number decide the zero
// feet and zero inches of the feet forms (0 both dropped, 1 both kept,
// 2 feet kept, 3 inches kept); 4 drops a leading zero ("0.5" as ".5");
// 8 drops trailing zeros of decimals.
//
// Reading accepts a plain number in every unit, read in that unit, besides
// the unit's own form; anything else, or a value that is not finite, is
// refused.
#pragma once
#include "oda/OdString.h"

class QVODA_API OdUnitsFormatter {
public:
  enum LinearUnits { kScientific = 1, kDecimal = 2, kEngineering = 3, kArchitectural = 4, kFractional = 5 };
  enum AngularUnits { kDegrees = 0, kDegMinSec = 1, kGrads = 2, kRadians = 3, kSurveyors = 4 };
  enum ZeroSuppression { kFeetInchesMask = 3, kNoLeadingZero = 4, kNoTrailingZeros = 8 };

  // Unknown units format as decimal.
  static OdString formatLinear(double value, int units, int precision, int dimzin);
  static OdString formatAngle(double radians, int units, int precision, int dimzin);
  static bool unformatLinear(const OdString& text, int units, double& value);
  static bool unformatAngle(const OdString& text, int units, double& radians);
};
