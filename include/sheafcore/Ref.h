// The reference data of a DWX drawing as its users see it: the tree of
// referenced drawings with their rules, and the layer overrides by key.
#pragma once
#include <cstdint>
#include <variant>

#include "oda/GeMatrix3d.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"
#include "sheafcore/Export.h"

// One entity filter of a rule. The plug-in's rule editor gives the fields
// their meaning; here they are stored, copied and filed.
struct QvRefFilter {
  using Value = std::variant<std::monostate, int32_t, double, bool, OdString>;

  OdString type;
  OdString rxType;
  OdString display;
  OdString displayValue;
  int32_t pType = 0;  // which kind of value the filter holds
  int32_t operatorCode = 5;
  int32_t id = 0;
  int32_t element = 0;
  // By pType: int32 for 1, 8, 19-21; double for 7, 9, 22; bool for 23;
  // text for 2-4, 13-18, 24; none for any other.
  Value value;
};

// One layer override. Fields other than the layer name are stored in a file
// only when their flag bit is set.
struct QvLayerRecord {
  enum Flags : int32_t { kOff = 0x1, kColor = 0x2, kLineType = 0x4, kLineWeight = 0x8, kPlot = 0x10 };

  int32_t flags = 0;
  OdString layer;
  bool off = false;
  OdString color;
  OdString lineType;
  int32_t lineWeight = 0;
  bool plot = true;
};

typedef OdArray<QvRefFilter> QvRefFilterArray;
typedef OdArray<QvLayerRecord> QvLayerRecordArray;

class IRef;

// The references at one level of the tree.
class IRefMgr {
public:
  // Null when a reference of that name (compared without case) exists.
  virtual IRef* add(const wchar_t* name) = 0;
  // Deletes the reference and everything nested in it.
  virtual void remove(IRef* reference) = 0;
  virtual int count() const = 0;
  // Resolves a reference path ("|A|B") from this level down; null when
  // the path is malformed or names no reference.
  virtual IRef* find(const OdString& path) const = 0;
  // REQUIRES: 0 <= index < count().
  virtual IRef* at(int index) const = 0;
  virtual ~IRefMgr() = default;
};

class IRule {
public:
  virtual OdArray<OdGePoint3d>& boundary() = 0;
  virtual OdGeMatrix3d& matrix() = 0;
  virtual QvRefFilterArray& filters() = 0;

protected:
  ~IRule() = default;
};

// One referenced drawing.
class IRef {
public:
  // Copies paths, transform, flags and rule (not the name or the mark);
  // recursive also copies the nested references by name.
  virtual void copyFrom(const IRef* source, bool recursive) = 0;
  virtual IRef* parent() const = 0;
  virtual const OdString& name() const = 0;
  virtual OdString fullPath() const = 0;
  // relative: the path is given relative to the drawing's folder rather
  // than in the stored form (relative to the drawing's own directory).
  virtual void setDrawingPath(const wchar_t* path, bool relative) = 0;
  virtual OdString drawingPath(bool relative) const = 0;
  virtual void setRulePath(const wchar_t* path, bool relative) = 0;
  virtual OdString rulePath(bool relative) const = 0;
  virtual void setTransform(const OdGeMatrix3d& transform) = 0;
  virtual const OdGeMatrix3d& transform() const = 0;
  virtual void setLoaded(bool loaded) = 0;
  virtual bool isLoaded() const = 0;
  virtual void setExpanded(bool expanded) = 0;
  virtual bool isExpanded() const = 0;
  // Marks this reference and every reference nested in it.
  virtual void setMark(bool mark) = 0;
  virtual bool isMarked() const = 0;
  virtual IRefMgr* refMgr() const = 0;
  virtual IRule* rule() const = 0;
  virtual ~IRef() = default;
};

class ILayerMgr {
public:
  // False, with layers untouched, when the key is absent.
  virtual bool get(const OdString& key, QvLayerRecordArray& layers) const = 0;
  virtual void set(const OdString& key, const QvLayerRecordArray& layers) = 0;

protected:
  ~ILayerMgr() = default;
};

// Splits "|A|B|C" into "A" and "|B|C". False, outputs untouched, for a
// text that is not a reference path; rest is left alone for "|A".
SHEAFCORE_API bool qvSplitRefPath(const OdString& path, OdString& first, OdString& rest);
