// What the transform and view command tests share: the handle pick of an
// entity, the unit cube they move, turn, scale and mirror, and how often a
// text was printed.
#pragma once
#include <cstddef>
#include <string>

#include "host/Console.h"

#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"

// The script text that picks the entity ("#HANDLE").
inline std::wstring handleOf(const OdDbObjectId& id) {
  wchar_t text[32];
  id.getHandle().getIntoAsciiBuffer(text, 32);
  return std::wstring(L"#") + text;
}

// A new cube from (0,0,0) to (1,1,1), not yet in a drawing.
inline OdDb3dSolid* newUnitCube() {
  auto* cube = new OdDb3dSolid;
  cube->createBox(1, 1, 1);
  cube->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.5, 0.5, 0.5)));
  return cube;
}

// How often the text stands in the command line's transcript.
inline size_t timesPrinted(const std::wstring& text) {
  size_t count = 0;
  const std::wstring& all = QvHostConsole::instance().transcript();
  for (size_t at = all.find(text); at != std::wstring::npos; at = all.find(text, at + 1))
    ++count;
  return count;
}
