// The text dump of a drawing database: an ordered list of lines, one
// property a line, indented by tabs. Every label, blank and digit of a line
// is part of the format that test runs compare.
#pragma once
#include <deque>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint2d.h"
#include "oda/GePoint3d.h"
#include "oda/GeScale3d.h"

class OdDbDatabase;

using DumpLines = std::deque<std::wstring>;
class OdDbEntity;
class OdDbBlockTableRecord;
class OdDbTextStyleTableRecord;
class OdDbLayerTableRecord;
class OdDbLinetypeTableRecord;
class OdDbUCSTableRecord;
class OdDbViewTableRecord;
class OdDbViewportTableRecord;
class OdDbDimStyleTableRecord;
class OdDbMlineStyle;
class OdDbSymbolTableRecord;
class OdDbDimension;

// One value of a line's format: "%d" takes an integer, "%f" a real, "%s" a
// text (a null text is written "(null)"), a point or vector (point text or
// 2D point text) or an object id (its handle text).
class DumpValue {
public:
  enum Kind { kInteger, kReal, kText, kPoint3d, kPoint2d, kHandle };

  template <class T, std::enable_if_t<std::is_integral<T>::value || std::is_enum<T>::value, int> = 0>
  DumpValue(T value) : m_kind(kInteger), m_integer(static_cast<long long>(value)) {}
  DumpValue(double value) : m_kind(kReal), m_real(value) {}
  DumpValue(const wchar_t* text) : m_kind(kText), m_text(text) {}
  DumpValue(const std::wstring& text) : m_kind(kText), m_text(text.c_str()) {}
  DumpValue(const OdGePoint3d& p) : m_kind(kPoint3d), m_xyz{p.x, p.y, p.z} {}
  DumpValue(const OdGeVector3d& v) : m_kind(kPoint3d), m_xyz{v.x, v.y, v.z} {}
  DumpValue(const OdGeScale3d& s) : m_kind(kPoint3d), m_xyz{s.sx, s.sy, s.sz} {}
  DumpValue(const OdGePoint2d& p) : m_kind(kPoint2d), m_xyz{p.x, p.y, 0} {}
  DumpValue(const OdGeVector2d& v) : m_kind(kPoint2d), m_xyz{v.x, v.y, 0} {}
  DumpValue(const OdDbObjectId& id) : m_kind(kHandle), m_integer(static_cast<long long>(id.getHandle())) {}

  // Appends the value as its conversion asks (d, f or s).
  void appendTo(std::wstring& out, wchar_t conversion) const;

private:
  void appendText(std::wstring& out) const;

  Kind m_kind;
  long long m_integer = 0;
  double m_real = 0;
  const wchar_t* m_text = nullptr;
  double m_xyz[3] = {0, 0, 0};
};

class CDwgExportImpl {
public:
  CDwgExportImpl() = default;
  virtual ~CDwgExportImpl();
  CDwgExportImpl(const CDwgExportImpl&) = delete;
  CDwgExportImpl& operator=(const CDwgExportImpl&) = delete;

  // Not owned; null until the command sets it.
  OdDbDatabase* database = nullptr;
  // The dump, each line ending in a line feed. A deque never moves the
  // lines already written as it grows.
  DumpLines lines;

  // The line writer: indentation, first, second, line feed; both texts are
  // emptied for their next use.
  void addLine(std::wstring& first, std::wstring& second, int indentation);
  // Formats the line's text with its values and writes it.
  void line(int depth, const wchar_t* format, std::initializer_list<DumpValue> values = {});

  // Value formats.
  static const wchar_t* lineWeightName(int value);
  static const wchar_t* booleanText(int value);
  static std::wstring point3dText(const OdGePoint3d& p);
  static std::wstring point3dText(const OdGeVector3d& v) { return point3dText(OdGePoint3d(v.x, v.y, v.z)); }
  static std::wstring point3dText(const OdGeScale3d& s) { return point3dText(OdGePoint3d(s.sx, s.sy, s.sz)); }
  static std::wstring point2dText(const OdGePoint2d& p);
  static std::wstring point2dText(const OdGeVector2d& v) { return point2dText(OdGePoint2d(v.x, v.y)); }
  static std::wstring handleText(const OdDbObjectId& id);
  // A heading line of the label alone, then "Handle : " and the id's
  // handle text one deeper.
  void idLines(int depth, const wchar_t* label, const OdDbObjectId& id);
  // A heading line of the label alone, then the colour index text one
  // deeper.
  void colorLines(int depth, const wchar_t* label, const OdCmColor& color);

  // The walk (what is dumped, in which order, and the frames).
  void dumpLayerTable();
  void dumpTextStyleTable();
  void dumpLinetypeTable();
  void dumpDimStyleTable();
  void dumpMlineStyles();
  void dumpUcsTable();
  void dumpViewTable();
  void dumpViewportTable();
  void dumpBlockTable();
  void dumpBlockEntities(OdDbBlockTableRecord* record);
  void dumpEntityCommon(OdDbEntity* entity);
  void dumpEntity(OdDbEntity* entity);
  // Every step of the EXPORTTXT walk in order.
  void dumpDatabase();

  // Records.
  void dumpTextStyleTableRecord(OdDbTextStyleTableRecord* record);
  void dumpLayerTableRecord(OdDbLayerTableRecord* record);
  void dumpLinetypeTableRecord(OdDbLinetypeTableRecord* record);
  void dumpUcsTableRecord(OdDbUCSTableRecord* record);
  void dumpViewTableRecord(OdDbViewTableRecord* record);
  void dumpViewportTableRecord(OdDbViewportTableRecord* record);
  void dumpDimStyleTableRecord(OdDbDimStyleTableRecord* record);
  void dumpMlineStyle(OdDbMlineStyle* style);
  void dumpBlockTableRecord(OdDbBlockTableRecord* record);

  // Entities, by the class the dispatcher matched.
  void dumpArc(OdDbEntity* entity);
  void dumpCircle(OdDbEntity* entity);
  void dumpLine(OdDbEntity* entity);
  void dumpRay(OdDbEntity* entity);
  void dumpXline(OdDbEntity* entity);
  void dumpEllipse(OdDbEntity* entity);
  void dumpLeader(OdDbEntity* entity);
  void dumpPolyline(OdDbEntity* entity);
  void dump3dPolyline(OdDbEntity* entity);
  void dumpSpline(OdDbEntity* entity);
  void dumpMline(OdDbEntity* entity);
  void dumpText(OdDbEntity* entity);
  void dumpMText(OdDbEntity* entity);
  void dumpHatch(OdDbEntity* entity);
  void dumpRasterImage(OdDbEntity* entity);
  void dumpPoint(OdDbEntity* entity);
  void dumpPolyFaceMesh(OdDbEntity* entity);
  void dumpPolygonMesh(OdDbEntity* entity);
  void dumpShape(OdDbEntity* entity);
  void dumpSolid(OdDbEntity* entity);
  void dumpTrace(OdDbEntity* entity);
  void dumpFace(OdDbEntity* entity);
  void dump3dSolid(OdDbEntity* entity);
  void dumpRegion(OdDbEntity* entity);
  void dumpFcf(OdDbEntity* entity);
  void dumpViewport(OdDbEntity* entity);
  void dumpLight(OdDbEntity* entity);
  void dumpDimension(OdDbEntity* entity);
  void dumpAttributeDefinition(OdDbEntity* entity);
  void dumpAttribute(OdDbEntity* entity);
  void dumpBlockReference(OdDbEntity* entity);
  void dumpProxyEntity(OdDbEntity* entity);
  void dumpOle2Frame(OdDbEntity* entity);

  void dumpDimensionCommon(OdDbDimension* dimension);
  void dumpDimensionVariables(OdDbDimension* dimension);
  void dump2LineAngularDimension(OdDbDimension* dimension);
  void dump3PointAngularDimension(OdDbDimension* dimension);
  void dumpAlignedDimension(OdDbDimension* dimension);
  void dumpDiametricDimension(OdDbDimension* dimension);
  void dumpOrdinateDimension(OdDbDimension* dimension);
  void dumpRadialDimension(OdDbDimension* dimension);
  void dumpRotatedDimension(OdDbDimension* dimension);

private:
  // The working texts of addLine.
  std::wstring m_first, m_second;
};
