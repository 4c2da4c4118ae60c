// A scratch repository for each test and a drawing made through the
// platform: layers, lines, a face and a solid box.
#pragma once
#include <gtest/gtest.h>
#include <git2.h>

#include <cstdlib>
#include <string>

#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "sheafcore/IDwx.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/repository.h"

// Gives each test a new repository under its own temporary root and removes it afterwards. A
// derived fixture must call SetUp before its own work and TearDown after it, since paths and
// libgit2 are usable only in between.
class DwxScratchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // libgit2 counts these calls, and TearDown makes the matching shutdown.
    git_libgit2_init();
    // mkdtemp writes the final name over the X characters, so this must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sheafcore-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    gRepository* repository = gRepositoryInit(wide("work").c_str(), false);
    ASSERT_NE(repository, nullptr);
    // Only the handle is released; the repository stays on disk for the test.
    gRepositoryFree(repository);
  }
  void TearDown() override {
    // An empty name gives the root itself, so the whole tree goes.
    gDirRemove(wide("").c_str(), true, true);
    git_libgit2_shutdown();
  }

  std::wstring wide(const std::string& relative) const {
    std::string narrow = relative.empty() ? root : root + "/" + relative;
    // Widens byte by byte, which is right only for ASCII paths such as those used here.
    return std::wstring(narrow.begin(), narrow.end());
  }
  // The repository's working folder, ending with a separator as save wants.
  std::wstring folder() const { return wide("work/"); }

  std::string root;
};

// Handles of the things the sample drawing holds.
struct SampleDrawing {
  OdDbDatabase* database;
  OdDbObjectId walls, line, face, solid;
};

inline SampleDrawing makeSampleDrawing() {
  SampleDrawing sample{new OdDbDatabase, {}, {}, {}, {}};
  OdDbDatabase* db = sample.database;
  OdDbLayerTable* layers = nullptr;
  oddbOpenObjectAs(layers, db->getLayerTableId(), OdDb::kForWrite);
  auto* walls = new OdDbLayerTableRecord;
  walls->setName(L"Walls");
  walls->setColorIndex(3);
  walls->setLineWeight(OdDb::kLnWt035);
  // The id exists once the layer is in the table and stays valid after the close; the pointer must
  // not be used beyond it.
  sample.walls = layers->add(walls);
  walls->close();
  layers->close();

  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForWrite);
  auto* line = new OdDbLine;
  line->setStartPoint(OdGePoint3d(1, 2, 3));
  // Tests compare against this end point to show that the line was left alone.
  line->setEndPoint(OdGePoint3d(4, 5, 6));
  sample.line = space->appendOdDbEntity(line);
  line->setLayer(sample.walls);
  line->setColorIndex(1);
  line->close();
  auto* face = new OdDbFace;
  for (int i = 0; i < 4; ++i)
    face->setVertexAt(i, OdGePoint3d(i, i * 2, 0));
  sample.face = space->appendOdDbEntity(face);
  face->close();
  auto* solid = new OdDb3dSolid;
  solid->createBox(2, 3, 4);
  sample.solid = space->appendOdDbEntity(solid);
  solid->close();
  space->close();
  return sample;
}
