// Scale factors along the three axes.
#pragma once

class OdGeScale3d {
public:
  // Factors of 1 leave sizes unchanged.
  double sx = 1, sy = 1, sz = 1;

  OdGeScale3d() = default;
  // Explicit, so a bare number never turns into a scale unnoticed.
  explicit OdGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  OdGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  bool operator==(const OdGeScale3d& s) const { return sx == s.sx && sy == s.sy && sz == s.sz; }
};
