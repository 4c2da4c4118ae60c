#pragma once
#include "oda/OdString.h"

// folder and file name joined as one canonical path; an empty folder
// leaves the file name as it is (an absolute name stays absolute).
OdString dwxJoinCanonical(const OdString& folder, const OdString& fileName);
// Whether the file at path can be written: an existing file is opened for
// appending, a missing one is created and removed again.
bool dwxCanWrite(const OdString& path);
