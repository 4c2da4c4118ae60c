// A fresh host session per test, with the transcript and inputs emptied.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "host/Console.h"
#include "host/Host.h"
#include "host/SysVars.h"
#include "oda/DbDatabase.h"
#include "verbhub3d/RxCmdManager.h"

// Base class for tests that need a running host. Its static helpers reach the console, the working
// database and the system variables, so they are of use only between SetUp and TearDown.
class HostSession : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearTranscript();
    console().clearInputs();
  }
  void TearDown() override {
    // Released while the host still runs, since a manager removes its commands from the host only
    // as long as the main window exists.
    RxCmdManager::releaseInstance();
    QvHost::instance().shutDown();
  }

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static void inputs(std::initializer_list<const wchar_t*> lines) {
    for (const wchar_t* line : lines)
      console().pushInput(line);
  }
  static OdDbDatabase* database() { return oddbHostApplicationServices()->workingDatabase(); }

  static short shortVar(const wchar_t* name) {
    resbuf rb{};
    qvedGetVar(name, &rb);
    return rb.resval.rint;
  }
  static void setShortVar(const wchar_t* name, short value) {
    resbuf rb{};
    // restype tells the host which member of resval holds the value, so it must match the
    // variable's type.
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    qvedSetVar(name, &rb);
  }
  static void setViewDir(double x, double y, double z) {
    resbuf rb{};
    rb.restype = RT3DPOINT;
    rb.resval.rpoint[0] = x;
    rb.resval.rpoint[1] = y;
    rb.resval.rpoint[2] = z;
    qvedSetVar(L"VIEWDIR", &rb);
  }
  // Entities of model space that are not erased.
  static int liveEntities() {
    OdDbBlockTableRecord* space = nullptr;
    // Needs model space not to be open for write elsewhere.
    oddbOpenObjectAs(space, database()->getModelSpaceId(), OdDb::kForRead);
    int count = 0;
    // Erased entities keep their ids in the list, so they are skipped one by one.
    for (const auto& id : space->entityIds())
      count += id.isErased() ? 0 : 1;
    space->close();
    return count;
  }
};
