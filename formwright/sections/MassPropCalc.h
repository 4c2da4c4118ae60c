// The mass-property calculators behind MASSPROP: the combined area
// properties of coplanar regions and the combined mass properties of solids
// (density 1), in the current UCS, each formatted as the report's texts.
#pragma once
#include <string>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/GePlane.h"
#include "oda/OdArray.h"

// Diagonalises the symmetric n x n matrix a (n is 2 or 3) by Jacobi
// rotations: a ends with the eigenvalues on its diagonal, the columns of v
// are their eigenvectors.
void jacobiDiagonalise(int n, double a[3][3], double v[3][3]);

// The report's value texts: decimal in the current precision, scientific
// where the decimal text runs longer than 16 characters; DIMZIN is 0 while
// they are made and back as it was after.
std::vector<std::wstring> massPropTexts(const std::vector<double>& values);

class CQvMasspropBase {
public:
  virtual ~CQvMasspropBase() = default;
  // Measures, prints the screen report of each valid layout and the count
  // of objects that could not be measured (failCount). 5000 and nothing
  // printed when nothing could be measured, else 0.
  virtual int report(bool imperial, int& failCount) = 0;
  // The same layouts, as lines for a file (after report).
  virtual std::vector<std::wstring> fileLines(bool imperial) const = 0;
};

enum MassPropFlags { kOffPlaneValid = 1, kInPlaneValid = 2, kSolidValid = 4 };

struct OffPlaneRegionProps {
  double area = 0, perimeter = 0;
  double min[3] = {1e20, 1e20, 1e20}, max[3] = {-1e20, -1e20, -1e20};
  double centroid[3] = {0, 0, 0};
};

struct InPlaneRegionProps {
  double area = 0, perimeter = 0;
  double centroid[2] = {0, 0};
  double moments[2] = {0, 0};
  double product = 0;
  double principal[2] = {0, 0};
  double axes[2][2] = {{0, 0}, {0, 0}};
  double radii[2] = {0, 0};
  double low[2] = {1.7976931348623157e308, 1.7976931348623157e308};
  double high[2] = {-1.7976931348623157e308, -1.7976931348623157e308};
};

struct SolidProps {
  double volume = 0;
  double centroid[3] = {0, 0, 0};
  double moments[3] = {0, 0, 0};   // Ixx, Iyy, Izz
  double products[3] = {0, 0, 0};  // XY, YZ, ZX
  double principal[3] = {0, 0, 0};
  double axes[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  double radii[3] = {0, 0, 0};
  double min[3] = {1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308};
  double max[3] = {-1.7976931348623157e308, -1.7976931348623157e308, -1.7976931348623157e308};
};

class CQvRegionMassprop : public CQvMasspropBase {
public:
  CQvRegionMassprop(const OdArray<OdDbObjectId>& regionIds, const OdGePlane& referencePlane);
  int report(bool imperial, int& failCount) override;
  std::vector<std::wstring> fileLines(bool imperial) const override;
  // Measures without printing; the number of regions that failed.
  int compute();
  int flags() const { return m_flags; }
  const OffPlaneRegionProps& offPlane() const { return m_offPlane; }
  const InPlaneRegionProps& inPlane() const { return m_inPlane; }

private:
  int computeInPlane(const OdGeMatrix3d& ucs);
  int computeOffPlane(const OdGeMatrix3d& ucs);
  void formatTexts();

  int m_flags = 0;
  OdArray<OdDbObjectId> m_ids;
  OdGePlane m_plane;
  OffPlaneRegionProps m_offPlane;
  InPlaneRegionProps m_inPlane;
  std::vector<std::wstring> m_offPlaneTexts, m_inPlaneTexts;
};

class CQvSolidMassprop : public CQvMasspropBase {
public:
  explicit CQvSolidMassprop(const OdArray<OdDbObjectId>& solidIds);
  int report(bool imperial, int& failCount) override;
  std::vector<std::wstring> fileLines(bool imperial) const override;
  int compute();
  int flags() const { return m_flags; }
  const SolidProps& props() const { return m_props; }

private:
  int m_flags = 0;
  OdArray<OdDbObjectId> m_ids;
  SolidProps m_props;
  std::vector<std::wstring> m_texts;
};
