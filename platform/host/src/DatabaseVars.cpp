/*
 * Reads and writes a few system variables directly on the working database. The database refers to
 * its styles by object id while callers use names, so reading opens the style to get its name and
 * writing looks the name up first. Objects opened here are closed before the helper returns.
 * isDatabaseVar tells whether a name belongs here, and its list must agree with the branches of
 * the getter.
 */
#include "DatabaseVars.h"

#include <cwchar>

#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbMLeaderStyle.h"
#include "oda/DbTableStyle.h"

namespace qvhost {

namespace {

// Case is ignored. A null name matches nothing, so it ends in RTERROR in both the getter and the
// setter.
bool is(const wchar_t* name, const wchar_t* variable) {
  return name && wcscasecmp(name, variable) == 0;
}

OdDbDatabase* working() {
  return oddbHostApplicationServices()->workingDatabase();
}

// A style that can't be opened gives an empty name, and getDatabaseVar still reports RTNORM.
OdString tableStyleName(OdDbDatabase* database) {
  OdDbTableStyle* style = nullptr;
  if (oddbOpenObjectAs(style, database->tablestyle(), OdDb::kForRead) != eOk)
    return OdString();
  // The name is taken into a local because the style must not be used after close.
  OdString name = style->getName();
  style->close();
  return name;
}

OdString textStyleName(OdDbDatabase* database) {
  OdDbSymbolTableRecord* style = nullptr;
  if (oddbOpenObjectAs(style, database->textstyle(), OdDb::kForRead) != eOk)
    return OdString();
  OdString name = style->getName();
  style->close();
  return name;
}

// A null id means the style was not found, which setDatabaseVar turns into RTERROR.
OdDbObjectId tableStyleNamed(OdDbDatabase* database, const wchar_t* name) {
  OdDbDictionary* styles = nullptr;
  if (oddbOpenObjectAs(styles, database->getTableStyleDictionaryId(false), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

OdString mleaderStyleName(OdDbDatabase* database) {
  OdDbMLeaderStyle* style = nullptr;
  if (oddbOpenObjectAs(style, database->mleaderstyle(), OdDb::kForRead) != eOk)
    return OdString();
  OdString name = style->getName();
  style->close();
  return name;
}

OdDbObjectId mleaderStyleNamed(OdDbDatabase* database, const wchar_t* name) {
  OdDbDictionary* styles = nullptr;
  if (oddbOpenObjectAs(styles, database->getMLeaderStyleDictionaryId(false), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

// Text styles are in a symbol table, not a dictionary like the other two kinds, so this opens the
// table through the database.
OdDbObjectId textStyleNamed(OdDbDatabase* database, const wchar_t* name) {
  OdDbTextStyleTable* styles = nullptr;
  if (database->getSymbolTable(styles, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

void setShort(resbuf* result, int value) {
  result->restype = RTSHORT;
  result->resval.rint = static_cast<short>(value);
}

void setText(resbuf* result, const OdString& text) {
  result->restype = RTSTR;
  // A heap copy, since text may be a temporary that ends with the call. Whoever owns the resbuf
  // must free it.
  result->resval.rstring = wcsdup(text.c_str());
}

}  // namespace

bool isDatabaseVar(const wchar_t* name) {
  // DWGTITLED is listed although it can't be set, because the list serves reading too.
  for (const wchar_t* variable : {L"CTABLESTYLE", L"CMLEADERSTYLE", L"TEXTSTYLE", L"CELWEIGHT", L"MEASUREMENT", L"DWGTITLED"})
    if (is(name, variable))
      return true;
  return false;
}

int getDatabaseVar(const wchar_t* name, resbuf* result) {
  OdDbDatabase* database = working();
  if (!database || !result)
    return RTERROR;
  if (is(name, L"CTABLESTYLE"))
    setText(result, tableStyleName(database));
  else if (is(name, L"CMLEADERSTYLE"))
    setText(result, mleaderStyleName(database));
  else if (is(name, L"TEXTSTYLE"))
    setText(result, textStyleName(database));
  else if (is(name, L"CELWEIGHT"))
    setShort(result, database->getCELWEIGHT());
  else if (is(name, L"MEASUREMENT"))
    setShort(result, database->getMEASUREMENT());
  else if (is(name, L"DWGTITLED"))
    setShort(result, database->getFilename().isEmpty() ? 0 : 1);
  else
    return RTERROR;
  return RTNORM;
}

int setDatabaseVar(const wchar_t* name, const resbuf* value) {
  OdDbDatabase* database = working();
  if (!database || !value)
    return RTERROR;
  // A string value with a null pointer does not count as text, so the name lookups get a real
  // string.
  bool text = value->restype == RTSTR && value->resval.rstring;
  bool number = value->restype == RTSHORT || value->restype == RTLONG;
  // This has meaning only when number is true, so the branches test number before they use it.
  int integer = value->restype == RTSHORT ? value->resval.rint : value->resval.rlong;
  // Name and kind are tested together: a known name with the wrong kind of value matches no later
  // branch and reaches the RTERROR at the end.
  if (is(name, L"CTABLESTYLE") && text) {
    OdDbObjectId style = tableStyleNamed(database, value->resval.rstring);
    // An unknown style name leaves the current style in place.
    if (style.isNull())
      return RTERROR;
    database->setTablestyle(style);
  } else if (is(name, L"CMLEADERSTYLE") && text) {
    OdDbObjectId style = mleaderStyleNamed(database, value->resval.rstring);
    if (style.isNull())
      return RTERROR;
    database->setMLeaderstyle(style);
  } else if (is(name, L"TEXTSTYLE") && text) {
    OdDbObjectId style = textStyleNamed(database, value->resval.rstring);
    if (style.isNull())
      return RTERROR;
    database->setTextstyle(style);
  } else if (is(name, L"CELWEIGHT") && number && integer >= -3 && integer <= 211) {
    // The range is checked before the cast to the enum: 211 is passed on, 212 gets RTERROR.
    database->setCELWEIGHT(static_cast<OdDb::LineWeight>(integer));
  } else if (is(name, L"MEASUREMENT") && number && (integer == 0 || integer == 1)) {
    database->setMEASUREMENT(static_cast<int16_t>(integer));
  } else {
    // Unknown names, wrong kinds, numbers out of range and DWGTITLED end here with nothing
    // changed.
    return RTERROR;
  }
  return RTNORM;
}

}  // namespace qvhost
