// The name an object is filed under in the dictionary that owns it.
#pragma once
#include "oda/DbObject.h"
#include "oda/OdString.h"

// Empty when the owner is no dictionary or does not list the object.
OdString odDictionaryEntryName(const OdDbObject* object);
