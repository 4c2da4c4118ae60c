/*
 * Keeps three interference settings, a colour and two visual styles, in one xrecord in the
 * database's named objects dictionary. Getters read the record through readVars and fall back to
 * defaults for what is absent. Setters check their argument, read the current values, change one
 * and have writeVars store all three again. No state is held between calls, so the record is the
 * only copy.
 */
#include "oda/DbInterfereVars.h"

#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbVisualStyle.h"
#include "oda/DbXrecord.h"
#include "oda/RxClass.h"

namespace {

const wchar_t kRecordName[] = L"QV_INTERFERE_VARS";
const int16_t kColorCode = 70, kObjectStyleCode = 330, kViewportStyleCode = 331;

struct InterfereVars {
  OdCmColor color = OdCmColor(1);
  OdDbObjectId objectStyle, viewportStyle;
};

bool validColor(const OdCmColor& color) {
  // An indexed colour must lie in 1 to 255; otherwise only kByColor, ByLayer and ByBlock pass.
  if (color.colorMethod() == OdCmEntityColor::kByACI)
    return color.colorIndex() >= 1 && color.colorIndex() <= 255;
  return color.colorMethod() == OdCmEntityColor::kByColor || color.isByLayer() || color.isByBlock();
}

InterfereVars readVars(const OdDbDatabase* database) {
  InterfereVars vars;
  OdDbDictionary* named = nullptr;
  if (!database || oddbOpenObjectAs(named, database->getNamedObjectsDictionaryId(), OdDb::kForRead) != eOk)
    return vars;
  OdDbObject* object = nullptr;
  if (named->getAt(kRecordName, object, OdDb::kForRead) == eOk) {
    if (auto* record = odrxCast<OdDbXrecord>(object)) {
      for (const OdDbXrecordItem& item : record->items()) {
        if (item.code == kColorCode) {
          OdCmColor color;
          color.setColor(static_cast<uint32_t>(item.number));
          // A stored colour that fails the check is dropped and the earlier value stays; if the
          // code repeats, the last valid colour wins.
          if (validColor(color))
            vars.color = color;
        } else if (item.code == kObjectStyleCode) {
          vars.objectStyle = item.reference;
        } else if (item.code == kViewportStyleCode) {
          vars.viewportStyle = item.reference;
        }
      }
    }
    // getAt opened the object, so it is closed even when it turns out not to be an xrecord.
    object->close();
  }
  named->close();
  return vars;
}

OdResult writeVars(OdDbDatabase* database, const InterfereVars& vars) {
  OdDbDictionary* named = nullptr;
  const OdResult opened = oddbOpenObjectAs(named, database->getNamedObjectsDictionaryId(), OdDb::kForWrite);
  if (opened != eOk)
    return opened;
  std::vector<OdDbXrecordItem> items(3);
  items[0].code = kColorCode;
  items[0].number = static_cast<int32_t>(vars.color.color());
  items[1].code = kObjectStyleCode;
  items[1].reference = vars.objectStyle;
  items[2].code = kViewportStyleCode;
  items[2].reference = vars.viewportStyle;
  OdDbObject* object = nullptr;
  OdResult result = named->getAt(kRecordName, object, OdDb::kForWrite);
  if (result == eOk) {
    auto* record = odrxCast<OdDbXrecord>(object);
    // An object of another class under this name is left as it is and reported as eInvalidInput.
    result = record ? record->setItems(items) : eInvalidInput;
    object->close();
  } else {
    auto* record = new OdDbXrecord;
    result = record->setItems(items);
    named->setAt(kRecordName, record);
    record->close();
  }
  named->close();
  return result;
}

OdDbObjectId styleOrNamed(const OdDbDatabase* database, const OdDbObjectId& style, const wchar_t* name) {
  // An unset or erased style is replaced by a lookup by name, which lets the getters answer before
  // anything was stored.
  if (style.isValid() && !style.isErased())
    return style;
  OdDbDictionary* styles = nullptr;
  if (!database || oddbOpenObjectAs(styles, database->getVisualStyleDictionaryId(), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  const OdDbObjectId named = styles->getAt(name);
  styles->close();
  return named;
}

bool isVisualStyleOf(const OdDbDatabase* database, const OdDbObjectId& style) {
  return style.isValid() && !style.isErased() && style.database() == database && style.objectClass() &&
         style.objectClass()->isDerivedFrom(OdDbVisualStyle::desc());
}

}  // namespace

OdCmColor oddbInterfereColor(const OdDbDatabase* database) {
  return readVars(database).color;
}

OdDbObjectId oddbInterfereObjVisStyle(const OdDbDatabase* database) {
  return styleOrNamed(database, readVars(database).objectStyle, L"Realistic");
}

OdDbObjectId oddbInterfereVpVisStyle(const OdDbDatabase* database) {
  return styleOrNamed(database, readVars(database).viewportStyle, L"Wireframe");
}

OdResult oddbSetInterfereColor(OdDbDatabase* database, const OdCmColor& color) {
  if (!database || !validColor(color))
    return eInvalidInput;
  // writeVars replaces the whole item list, so the other two settings must be read first. readVars
  // has also closed the dictionary again before it is opened for write.
  InterfereVars vars = readVars(database);
  vars.color = color;
  return writeVars(database, vars);
}

OdResult oddbSetInterfereObjVisStyle(OdDbDatabase* database, const OdDbObjectId& style) {
  if (!database || !isVisualStyleOf(database, style))
    return eInvalidInput;
  // The raw stored ids are carried over, not the getter's named fallback, so an unset viewport
  // style stays unset.
  InterfereVars vars = readVars(database);
  vars.objectStyle = style;
  return writeVars(database, vars);
}

OdResult oddbSetInterfereVpVisStyle(OdDbDatabase* database, const OdDbObjectId& style) {
  if (!database || !isVisualStyleOf(database, style))
    return eInvalidInput;
  InterfereVars vars = readVars(database);
  vars.viewportStyle = style;
  return writeVars(database, vars);
}
