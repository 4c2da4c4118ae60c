// Opening a database object as a given class, with the drawing library's
// result codes as integers.
#pragma once
#include "oda/DbObject.h"

// 0 with the object open (the caller closes it); 16 for a null id; 46 when
// it is of another class (nothing stays open); the open's error, or the
// code of an error thrown while opening, otherwise. object is null unless 0.
template <class T>
int openObjectAs(T*& object, const OdDbObjectId& id, OdDb::OpenMode mode) {
  object = nullptr;
  if (id.isNull())
    return eNullObjectId;
  try {
    return oddbOpenObjectAs(object, id, mode);
  } catch (const OdError& error) {
    object = nullptr;
    return error.code();
  }
}
