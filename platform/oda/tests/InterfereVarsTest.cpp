// The drawing's interference settings: defaults, what is refused, and that
// they are filed with the drawing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbInterfereVars.h"

namespace {

// Looks the style up in the given drawing, because an id is good only for the database it comes
// from.
OdDbObjectId styleNamed(const OdDbDatabase& db, const wchar_t* name) {
  OdDbDictionary* styles = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(styles, db.getVisualStyleDictionaryId(), OdDb::kForRead), eOk);
  const OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

TEST(InterfereVars, DefaultsRefusalsAndFiling) {
  OdDbDatabase db;
  // Index 1 is red in the AutoCAD color index.
  EXPECT_EQ(oddbInterfereColor(&db).colorIndex(), 1);
  EXPECT_EQ(oddbInterfereObjVisStyle(&db), styleNamed(db, L"Realistic"));
  EXPECT_EQ(oddbInterfereVpVisStyle(&db), styleNamed(db, L"Wireframe"));

  OdCmColor none;
  // 256 stands for ByLayer, and 257 lies beyond it.
  none.setColorIndex(257);
  EXPECT_EQ(oddbSetInterfereColor(&db, none), eInvalidInput);
  EXPECT_EQ(oddbSetInterfereObjVisStyle(&db, db.getModelSpaceId()), eInvalidInput) << "no visual style";
  // Its Shaded style is a real one, so the refusal can only be about the drawing it belongs to.
  OdDbDatabase other;
  EXPECT_EQ(oddbSetInterfereVpVisStyle(&db, styleNamed(other, L"Shaded")), eInvalidInput) << "another drawing's";

  // The three new values differ from the defaults checked above, so a drawing that lost them on
  // saving could not pass.
  OdCmColor green;
  green.setRGB(0, 200, 0);
  ASSERT_EQ(oddbSetInterfereColor(&db, green), eOk);
  ASSERT_EQ(oddbSetInterfereObjVisStyle(&db, styleNamed(db, L"Conceptual")), eOk);
  ASSERT_EQ(oddbSetInterfereVpVisStyle(&db, styleNamed(db, L"Hidden")), eOk);
  char name[] = "/tmp/interfere-vars-XXXXXX";
  // mkstemp writes the unique name over the X's, so the array must be writable. It also creates
  // that file, while the drawing goes to the name with .dwg added; both are removed below.
  const int handle = mkstemp(name);
  ASSERT_GE(handle, 0);
  close(handle);
  const std::string path = std::string(name) + ".dwg";
  ASSERT_EQ(db.saveAs(OdString(std::wstring(path.begin(), path.end()).c_str())), eOk);
  // False leaves the database without its default contents, as reading a drawing into it requires.
  OdDbDatabase read(false);
  ASSERT_EQ(read.readDwgFile(OdString(std::wstring(path.begin(), path.end()).c_str())), eOk);
  std::remove(path.c_str());
  std::remove(name);
  EXPECT_EQ(oddbInterfereColor(&read), green);
  // The ids are looked up anew in the drawing that was read, as those of db mean nothing there.
  EXPECT_EQ(oddbInterfereObjVisStyle(&read), styleNamed(read, L"Conceptual"));
  EXPECT_EQ(oddbInterfereVpVisStyle(&read), styleNamed(read, L"Hidden"));
}

}  // namespace
