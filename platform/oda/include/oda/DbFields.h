// Plain data fields of the database classes. A class lists its fields once,
// as an X-macro of (type, getter, setter, initial value) rows; the list
// declares each field with its getter and setter (the setter checks write
// access and files undo state) and, in the class's source, writes and reads
// the fields through the filer in list order:
//
//   #define ODDB_POINT_FIELDS(X) X(OdGePoint3d, position, setPosition, OdGePoint3d())
//   class OdDbPoint : public OdDbEntity { ODDB_POINT_FIELDS(ODDB_DECLARE_FIELD) ... };
//   ... dwgOutFields: ODDB_POINT_FIELDS(ODDB_WRITE_FIELD)  dwgInFields: ODDB_POINT_FIELDS(ODDB_READ_FIELD)
#pragma once
#include <type_traits>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbFiler.h"
#include "oda/OdError.h"
#include "oda/GePoint2d.h"
#include "oda/GeScale3d.h"

#define ODDB_DECLARE_FIELD(Type, Getter, Setter, Initial) \
public:                                                   \
  Type Getter() const { return m_##Getter; }              \
  void Setter(const Type& value) {                        \
    assertWriteEnabled();                                 \
    m_##Getter = value;                                   \
  }                                                       \
                                                          \
private:                                                  \
  Type m_##Getter = Initial;

#define ODDB_WRITE_FIELD(Type, Getter, Setter, Initial) odWriteField(filer, m_##Getter);
#define ODDB_READ_FIELD(Type, Getter, Setter, Initial) odReadField(filer, m_##Getter);

inline void odWriteField(OdDbDwgFiler* f, bool v) { f->wrBool(v); }
inline void odWriteField(OdDbDwgFiler* f, int8_t v) { f->wrInt16(v); }
inline void odWriteField(OdDbDwgFiler* f, uint8_t v) { f->wrInt16(v); }
inline void odWriteField(OdDbDwgFiler* f, int16_t v) { f->wrInt16(v); }
inline void odWriteField(OdDbDwgFiler* f, uint16_t v) { f->wrInt32(v); }
inline void odWriteField(OdDbDwgFiler* f, int32_t v) { f->wrInt32(v); }
inline void odWriteField(OdDbDwgFiler* f, double v) { f->wrDouble(v); }
inline void odWriteField(OdDbDwgFiler* f, float v) { f->wrDouble(v); }
inline void odWriteField(OdDbDwgFiler* f, const OdString& v) { f->wrString(v); }
inline void odWriteField(OdDbDwgFiler* f, const OdDbObjectId& v) { f->wrSoftPointerId(v); }
inline void odWriteField(OdDbDwgFiler* f, const OdGePoint3d& v) { f->wrPoint3d(v); }
inline void odWriteField(OdDbDwgFiler* f, const OdGeVector3d& v) { f->wrVector3d(v); }
inline void odWriteField(OdDbDwgFiler* f, const OdGePoint2d& v) {
  f->wrDouble(v.x);
  f->wrDouble(v.y);
}
inline void odWriteField(OdDbDwgFiler* f, const OdGeVector2d& v) {
  f->wrDouble(v.x);
  f->wrDouble(v.y);
}
inline void odWriteField(OdDbDwgFiler* f, const OdGeScale3d& v) {
  f->wrDouble(v.sx);
  f->wrDouble(v.sy);
  f->wrDouble(v.sz);
}
inline void odWriteField(OdDbDwgFiler* f, const OdCmEntityColor& v) {
  f->wrInt32(v.colorMethod());
  f->wrInt16(v.colorIndex());
  f->wrInt32(static_cast<int32_t>(v.rgb()));
}
template <class E, class = std::enable_if_t<std::is_enum<E>::value>>
void odWriteField(OdDbDwgFiler* f, E v) {
  f->wrInt32(static_cast<int32_t>(v));
}
template <class T>
void odWriteField(OdDbDwgFiler* f, const std::vector<T>& items) {
  f->wrInt32(static_cast<int32_t>(items.size()));
  for (const T& item : items)
    odWriteField(f, item);
}

inline void odReadField(OdDbDwgFiler* f, bool& v) { v = f->rdBool(); }
inline void odReadField(OdDbDwgFiler* f, int8_t& v) { v = static_cast<int8_t>(f->rdInt16()); }
inline void odReadField(OdDbDwgFiler* f, uint8_t& v) { v = static_cast<uint8_t>(f->rdInt16()); }
inline void odReadField(OdDbDwgFiler* f, int16_t& v) { v = f->rdInt16(); }
inline void odReadField(OdDbDwgFiler* f, uint16_t& v) { v = static_cast<uint16_t>(f->rdInt32()); }
inline void odReadField(OdDbDwgFiler* f, int32_t& v) { v = f->rdInt32(); }
inline void odReadField(OdDbDwgFiler* f, double& v) { v = f->rdDouble(); }
inline void odReadField(OdDbDwgFiler* f, float& v) { v = static_cast<float>(f->rdDouble()); }
inline void odReadField(OdDbDwgFiler* f, OdString& v) { v = f->rdString(); }
inline void odReadField(OdDbDwgFiler* f, OdDbObjectId& v) { v = f->rdSoftPointerId(); }
inline void odReadField(OdDbDwgFiler* f, OdGePoint3d& v) { v = f->rdPoint3d(); }
inline void odReadField(OdDbDwgFiler* f, OdGeVector3d& v) { v = f->rdVector3d(); }
inline void odReadField(OdDbDwgFiler* f, OdGePoint2d& v) {
  v.x = f->rdDouble();
  v.y = f->rdDouble();
}
inline void odReadField(OdDbDwgFiler* f, OdGeVector2d& v) {
  v.x = f->rdDouble();
  v.y = f->rdDouble();
}
inline void odReadField(OdDbDwgFiler* f, OdGeScale3d& v) {
  v.sx = f->rdDouble();
  v.sy = f->rdDouble();
  v.sz = f->rdDouble();
}
inline void odReadField(OdDbDwgFiler* f, OdCmEntityColor& v) {
  int32_t method = f->rdInt32();
  int16_t index = f->rdInt16();
  auto rgb = static_cast<uint32_t>(f->rdInt32());
  v.setColorIndex(index);
  if (method == OdCmEntityColor::kByColor)
    v.setRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}
template <class E, class = std::enable_if_t<std::is_enum<E>::value>>
void odReadField(OdDbDwgFiler* f, E& v) {
  v = static_cast<E>(f->rdInt32());
}
// Items are read one by one, so a damaged count ends in a filer error at
// the end of the data instead of a huge allocation.
template <class T>
void odReadField(OdDbDwgFiler* f, std::vector<T>& items) {
  int32_t count = f->rdInt32();
  if (count < 0)
    throw OdError(eFileError);
  items.clear();
  for (int32_t i = 0; i < count; ++i) {
    T item{};
    odReadField(f, item);
    items.push_back(item);
  }
}
