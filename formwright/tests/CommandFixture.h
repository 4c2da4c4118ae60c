// Runs modelling commands from scripted input in a fresh host session and
// reads back the solids they drew.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"
#include "win/Types.h"

struct MadeSolid {
  double volume = 0;
  OdGePoint3d centroid;
  OdGePoint3d min, max;
  int faces = 0;
  bool valid = false;
  OdDbShPrimitiveRecord record;
  bool recordHistory = false;
  bool showHistory = false;
};

class CommandFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static void run(const std::vector<const wchar_t*>& lines);
  static bool printed(const std::wstring& text) { return console().transcript().find(text) != std::wstring::npos; }
  static std::vector<MadeSolid> solids();
  // Appends the entity to model space and closes it.
  static OdDbObjectId addToModelSpace(OdDbEntity* entity);
  // The script text that picks the entity at a point ("#HANDLE@x,y,z").
  static std::wstring pickAt(const OdDbObjectId& id, const wchar_t* at);
  // The ids of the entities of model space that are of that class, in
  // drawing order.
  template <class T>
  static std::vector<OdDbObjectId> idsOf() {
    std::vector<OdDbObjectId> found;
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
    for (const OdDbObjectId& id : space->entityIds())
      if (!id.isErased() && id.objectClass() && id.objectClass()->isDerivedFrom(T::desc()))
        found.push_back(id);
    space->close();
    return found;
  }
  // The entity's filer image, to tell whether anything in it changed.
  static std::vector<uint8_t> imageOf(const OdDbObjectId& id);
  // How many entities model space holds that are not erased.
  static int liveEntities() { return static_cast<int>(idsOf<OdDbEntity>().size()); }
  // The areas of the surfaces or regions of that class in model space, in
  // drawing order.
  template <class T>
  static std::vector<double> areasOf() {
    std::vector<double> areas;
    for (const OdDbObjectId& id : idsOf<T>()) {
      T* surface = nullptr;
      oddbOpenObjectAs(surface, id, OdDb::kForRead);
      double area = 0;
      surface->getArea(area);
      areas.push_back(area);
      surface->close();
    }
    return areas;
  }
  // Calls visit with each entity of model space that opens, opened for
  // read, in drawing order.
  static void forEachEntity(const std::function<void(const OdDbObjectId&, OdDbEntity*)>& visit);
  // Erases everything in model space, for the next case of a table.
  static void clearDrawing();
  static short shortVar(const wchar_t* name);
  static void setShortVar(const wchar_t* name, short value);
  static void setPointVar(const wchar_t* name, double x, double y, double z);
  // Makes the host's current profile, whose registry key keeps the
  // commands' "don't show again" choices.
  static void makeCurrentProfile();
  // A value of the current profile's key (or of a key below it); 99 when
  // it can't be read.
  static DWORD profileValue(const wchar_t* name, const wchar_t* subKey = nullptr);
  static void setProfileValue(const wchar_t* name, DWORD value, const wchar_t* subKey = nullptr);
  // The scripted lines as one text, for failure messages.
  static std::string label(const std::vector<const wchar_t*>& lines);
  // Makes each modeller step that act reaches fail in turn, every run in a
  // fresh session: arrange builds the drawing, act runs the command with
  // the failure planned, check follows each run that reached its failure
  // (given the step's number). Returns how many steps act takes when none
  // fails.
  int failEachModellerStep(const std::function<void()>& arrange, const std::function<void()>& act,
                           const std::function<void(int step)>& check);

private:
  std::string m_home;
};

// One solid of the asked volume (skipped when negative) and extents, both
// within 1e-6 relative.
void expectSolid(const MadeSolid& solid, double volume, const OdGePoint3d& min, const OdGePoint3d& max,
                 const std::string& label);
