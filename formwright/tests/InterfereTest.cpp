// -INTERFERE and the interference set: common volumes of solids (also those
// nested in blocks), the counts and messages, stepping through the results,
// keeping or erasing the interference objects.
#include "CommandFixture.h"
#include "host/Views.h"
#include "host/ViewZoom.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDictionary.h"
#include "oda/DbVisualStyle.h"
#include "oda/ModellerFaults.h"
#include "sections/InterfereDialogs.h"
#include "sections/SubInterfereCmd.h"
#include "oda/DbBlockReference.h"
#include "oda/DbInterfereVars.h"
#include "oda/DbSymbolTable.h"
#include "sections/InterfereSet.h"

namespace {

// Places solids with known overlaps in the working drawing, checks them through -INTERFERE,
// INTERFERE with its dialogs, or a CInterfereSet directly, and measures the solids that remain.
// Results are told from input by id: otherVolumes leaves out the ids a test added itself, so every
// other solid in model space counts as a result. A CInterfereSet is used in a fixed order, first
// the check, then addSolids, then stepping, then eraseSolids; stepping before the solids are
// added, or erasing them twice, returns 2.
OdDbDatabase* drawing() {
  return oddbHostApplicationServices()->workingDatabase();
}

class Interfere : public CommandFixture {
protected:
  // A solid cube of that size with its lowest corner at the point.
  static OdDb3dSolid* cube(double size, const OdGePoint3d& corner) {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(size, size, size), eOk);
    // createBox centres the box on the origin, so half the size is added to the corner. A unit
    // cube for corner (0.5,0,0) moves by (1,0.5,0.5) and spans x 0.5 to 1.5.
    solid->transformBy(OdGeMatrix3d::translation(corner - OdGePoint3d(-size / 2, -size / 2, -size / 2)));
    return solid;
  }
  static OdDbObjectId addCube(double size, const OdGePoint3d& corner) {
    return addToModelSpace(cube(size, corner));
  }

  // Makes a block from new entities and returns its id for use in references. The record joins the
  // block table first and stays open until the last entity is appended; the block then owns the
  // entities, so callers must not delete them.
  static OdDbObjectId addBlock(const wchar_t* name, const std::vector<OdDbEntity*>& entities) {
    auto* block = new OdDbBlockTableRecord;
    block->setName(name);
    OdDbBlockTable* blocks = nullptr;
    EXPECT_EQ(drawing()->getSymbolTable(blocks, OdDb::kForWrite), eOk);
    const OdDbObjectId id = blocks->add(block);
    blocks->close();
    for (OdDbEntity* entity : entities) {
      block->appendOdDbEntity(entity);
      entity->close();
    }
    block->close();
    return id;
  }
  // The reference is not in the drawing yet; the caller passes it to addBlock, for nesting, or to
  // addToModelSpace.
  static OdDbBlockReference* reference(const OdDbObjectId& block, const OdGePoint3d& at) {
    auto* made = new OdDbBlockReference;
    made->setBlockTableRecord(block);
    made->setPosition(at);
    return made;
  }

  // -INTERFERE with the first set picked, Enter for the second, then the
  // answers of the result steps.
  static void interfere(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& answers) {
    std::wstring script = L"-INTERFERE\n";
    for (const OdDbObjectId& id : ids)
      script += pickAt(id, L"0,0,0") + L"\n";
    // The first empty line ends the first set and the second one answers the prompt for the second
    // set, so the picked solids are checked against each other.
    console().pushScript(script + L"\n\n");
    run(answers);
  }

  // Volumes of the visible solids of model space other than those given.
  static std::vector<double> otherVolumes(const std::vector<OdDbObjectId>& known) {
    std::vector<double> volumes;
    forEachEntity([&](const OdDbObjectId& id, OdDbEntity* entity) {
      auto* solid = odrxCast<OdDb3dSolid>(entity);
      if (!solid || std::find(known.begin(), known.end(), id) != known.end())
        return;
      // getMassProp fills all of these; only the volume is used.
      double volume = 0, moments[3], products[3], principal[3], radii[3];
      OdGePoint3d centroid;
      OdGeVector3d axes[3];
      OdGeExtents3d extents;
      solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
      volumes.push_back(volume);
    });
    return volumes;
  }
};

TEST_F(Interfere, OverlappingCubesGiveTheirCommonVolume) {
  const OdDbObjectId a = addCube(1, OdGePoint3d(0, 0, 0)), b = addCube(1, OdGePoint3d(0.5, 0, 0));
  OdCmColor current;
  current.setColorIndex(3);
  drawing()->setCecolor(current);
  interfere({a, b}, {L"Y"});
  EXPECT_TRUE(printed(L"\n互相比较 2 个对象。"));
  // Both cubes belong to the first set and the second is empty. They share x 0.5 to 1, which makes
  // one pair with a volume of 0.5 x 1 x 1.
  EXPECT_TRUE(printed(L"\n干涉对象 (第一组): 2\n         (第二组): 0\n干涉点对: 1\n"));
  EXPECT_FALSE(printed(L"是否缩放干涉对象对")) << "one result asks no more";
  const auto kept = otherVolumes({a, b});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NEAR(kept[0], 0.5, 1e-9);
  forEachEntity([&](const OdDbObjectId& id, OdDbEntity* entity) {
    if (id != a && id != b) {
      EXPECT_EQ(entity->colorIndex(), 3) << "kept objects take the current colour";
    }
  });

  // Enter at the question erases them.
  clearDrawing();
  const OdDbObjectId c = addCube(1, OdGePoint3d(0, 0, 0)), d = addCube(1, OdGePoint3d(0.5, 0, 0));
  // Two live entities afterwards are the two input cubes, so no result object is left behind.
  interfere({c, d}, {L""});
  EXPECT_TRUE(otherVolumes({c, d}).empty());
  EXPECT_EQ(liveEntities(), 2);
}

TEST_F(Interfere, NothingToCheck) {
  // Touching cubes share the face at x 1 but no volume, and a single cube has nothing to be
  // compared with. A check that fails in the modeller reports the same message as one that finds
  // nothing.
  const struct {
    const char* label;
    std::vector<OdGePoint3d> corners;
    bool modellerFails;
    const wchar_t* message;
  } cases[] = {
      {"touching cubes", {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)}, false, L"\n对象未干涉\n"},
      {"one cube", {OdGePoint3d(0, 0, 0)}, false, L"\n第一组中仅选定了一个对象\n"},
      {"overlapping cubes, the check fails", {OdGePoint3d(0, 0, 0), OdGePoint3d(0.5, 0, 0)}, true,
       L"\n对象未干涉\n"},
  };
  for (const auto& c : cases) {
    clearDrawing();
    console().clearTranscript();
    std::vector<OdDbObjectId> ids;
    for (const OdGePoint3d& corner : c.corners)
      ids.push_back(addCube(1, corner));
    // The fault is switched on after the cubes are built and off right after the command, so it
    // affects neither the setup nor the next case.
    odFailModellerSteps(c.modellerFails);
    interfere(ids, {});
    odFailModellerSteps(false);
    EXPECT_TRUE(printed(c.message)) << c.label;
    EXPECT_EQ(liveEntities(), static_cast<int>(ids.size())) << c.label;
  }
}

TEST_F(Interfere, SolidsNestedTwiceTakePartAtTheirWorldPlaces) {
  // Block Cube holds a unit cube at the origin; block Pair places it at
  // x 0 and x 3; the reference of Pair sits at y 10. A 4 x 0.5 x 1 bar at
  // y 10 cuts both nested cubes.
  const OdDbObjectId cubeBlock = addBlock(L"Cube", {cube(1, OdGePoint3d())});
  const OdDbObjectId pairBlock = addBlock(L"Pair", {reference(cubeBlock, OdGePoint3d(0, 0, 0)),
                                                     reference(cubeBlock, OdGePoint3d(3, 0, 0))});
  const OdDbObjectId pair = addToModelSpace(reference(pairBlock, OdGePoint3d(0, 10, 0)));
  auto* bar = new OdDb3dSolid;
  ASSERT_EQ(bar->createBox(4, 0.5, 1), eOk);
  // The bar spans x 0 to 4 and y 10 to 10.5, so it takes half of each nested cube, 1 x 0.5 x 1 =
  // 0.5. A cube left at its place inside the block would miss it.
  bar->transformBy(OdGeMatrix3d::translation(OdGeVector3d(2, 10.25, 0.5)));
  const OdDbObjectId barId = addToModelSpace(bar);
  // Two results bring further questions after the Y that keeps them; Enter answers the next one
  // and X leaves.
  interfere({pair, barId}, {L"Y", L"", L"X"});
  // The reference counts as the two cubes inside it, which with the bar makes three.
  EXPECT_TRUE(printed(L"\n互相比较 3 个对象。"));
  EXPECT_TRUE(printed(L"干涉点对: 2\n"));
  const auto kept = otherVolumes({barId});
  ASSERT_EQ(kept.size(), 2u) << "the invisible copies are gone, the two objects stay";
  EXPECT_NEAR(kept[0], 0.5, 1e-9);
  EXPECT_NEAR(kept[1], 0.5, 1e-9);
}

TEST_F(Interfere, ANestedPickCopiesTheSolidForTheCheck) {
  const OdDbObjectId cubeBlock = addBlock(L"Cube", {cube(1, OdGePoint3d())});
  const OdDbObjectId pairBlock = addBlock(L"Pair", {reference(cubeBlock, OdGePoint3d(0, 0, 0)),
                                                     reference(cubeBlock, OdGePoint3d(3, 0, 0))});
  const OdDbObjectId pair = addToModelSpace(reference(pairBlock, OdGePoint3d(0, 10, 0)));
  std::vector<OdDbObjectId> pairContents;
  OdDbBlockTableRecord* block = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(block, pairBlock, OdDb::kForRead), eOk);
  // The ids come in the order the references were appended, so index 1 is the one at x 3.
  pairContents = block->entityIds();
  block->close();
  ASSERT_EQ(oddbOpenObjectAs(block, cubeBlock, OdDb::kForRead), eOk);
  const OdDbObjectId cubeId = block->entityIds().front();
  block->close();
  auto* bar = new OdDb3dSolid;
  ASSERT_EQ(bar->createBox(4, 0.5, 1), eOk);
  bar->transformBy(OdGeMatrix3d::translation(OdGeVector3d(2, 10.25, 0.5)));
  const OdDbObjectId barId = addToModelSpace(bar);
  // The cube through the second reference only (x 3..4), then the bar.
  auto handle = [](const OdDbObjectId& id) {
    const std::wstring pick = pickAt(id, L"");
    return pick.substr(0, pick.size() - 1);
  };
  // The path runs from the outermost reference down to the cube and ends with a world point on
  // that cube, x 3 to 4 and y 10 to 11.
  const std::wstring nested = handle(pair) + L">" + handle(pairContents[1]) + L">" + pickAt(cubeId, L"3.5,10.5,0.5");
  // N turns to nested picking and the empty line after the path ends it. The bar then joins the
  // same set; the next two empty lines end that set and skip the second, and Y keeps the result.
  console().pushScript(L"-INTERFERE\nN\n" + nested + L"\n\n" + pickAt(barId, L"0,0,0") + L"\n\n\nY\n");
  run({});
  EXPECT_TRUE(printed(L"找到 1 个"));
  // Only the cube reached through the picked reference takes part; picking the whole reference
  // would have made it three objects.
  EXPECT_TRUE(printed(L"\n互相比较 2 个对象。"));
  EXPECT_TRUE(printed(L"干涉点对: 1\n"));
  const auto kept = otherVolumes({barId});
  ASSERT_EQ(kept.size(), 1u) << "the nested copy is gone, the object stays";
  EXPECT_NEAR(kept[0], 0.5, 1e-9);
}

TEST_F(Interfere, SteppingWithZoomShowsAllBetweenTheEnds) {
  // A long bar crossed by three cubes: three results.
  auto* bar = new OdDb3dSolid;
  ASSERT_EQ(bar->createBox(10, 1, 1), eOk);
  bar->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0.5, 0.5)));
  OdArray<OdDbObjectId> ids;
  ids.append(addToModelSpace(bar));
  // The cubes stand clear of each other and each overlaps the bar in y 0.5 to 1, so there are
  // exactly three pairs.
  for (double x : {1.0, 4.0, 7.0})
    ids.append(addCube(1, OdGePoint3d(x, 0.5, 0)));
  CInterfereSet set;
  ASSERT_EQ(set.checkOneSet(ids), 0);
  ASSERT_EQ(set.results().length(), 3u);
  EXPECT_EQ(set.step(1, true), 2) << "nothing added yet";
  OdArray<OdDbObjectId> added;
  ASSERT_TRUE(set.addSolids(added));
  EXPECT_EQ(added.length(), 3u);
  const int before = qvhostPropagatedViewChanges();
  std::vector<int> forward;
  for (int i = 0; i < 5; ++i) {
    set.step(1, true);
    forward.push_back(set.currentIndex());
  }
  // With zoom, index -1 lies between the last and the first result and stands for all of them. The
  // set starts there, so the first step leads to 0.
  EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, -1, 0}));
  // Every zooming step changes the view once, including the one that shows all.
  EXPECT_EQ(qvhostPropagatedViewChanges(), before + 5);
  std::vector<int> backward;
  for (int i = 0; i < 3; ++i) {
    set.step(-1, false);
    backward.push_back(set.currentIndex());
  }
  // Starting from 0, a step back goes straight to 2 and passes over the -1 that zooming would stop
  // at.
  EXPECT_EQ(backward, (std::vector<int>{2, 1, 0})) << "without zoom the index wraps";
  EXPECT_EQ(set.eraseSolids(), 0);
  // The bar and the three cubes remain.
  EXPECT_EQ(liveEntities(), 4);
  EXPECT_EQ(set.eraseSolids(), 2);
}

TEST_F(Interfere, ALockedCurrentLayerStaysLocked) {
  OdDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(layer, drawing()->getCLAYER(), OdDb::kForWrite), eOk);
  // The results have to be added to this layer and erased from it although it is locked. The lock
  // is therefore looked at after each of the two steps.
  layer->setIsLocked(true);
  layer->close();
  OdArray<OdDbObjectId> ids;
  ids.append(addCube(1, OdGePoint3d()));
  ids.append(addCube(1, OdGePoint3d(0.5, 0.5, 0)));
  OdCmColor blue;
  blue.setColorIndex(5);
  ASSERT_EQ(oddbSetInterfereColor(drawing(), blue), eOk);
  CInterfereSet set;
  ASSERT_EQ(set.checkOneSet(ids), 0);
  OdArray<OdDbObjectId> added;
  ASSERT_TRUE(set.addSolids(added));
  OdDbEntity* object = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(object, added[0], OdDb::kForRead), eOk);
  // Solids added by the set carry the drawing's interference colour; it is the kept ones that take
  // the current colour.
  EXPECT_EQ(object->colorIndex(), 5);
  object->close();
  ASSERT_EQ(oddbOpenObjectAs(layer, drawing()->getCLAYER(), OdDb::kForRead), eOk);
  EXPECT_TRUE(layer->isLocked());
  layer->close();
  EXPECT_EQ(set.eraseSolids(), 0);
  ASSERT_EQ(oddbOpenObjectAs(layer, drawing()->getCLAYER(), OdDb::kForRead), eOk);
  EXPECT_TRUE(layer->isLocked());
  layer->close();
}

OdDbObjectId styleNamed(const wchar_t* name) {
  OdDbDictionary* styles = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(styles, drawing()->getVisualStyleDictionaryId(), OdDb::kForRead), eOk);
  const OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

// Returns an empty name if the style cannot be opened, so a comparison with a real name fails
// instead of reading a null record.
std::wstring currentStyleName() {
  OdDbObjectId style;
  qvdbGetViewportVisualStyle(style);
  OdDbVisualStyle* record = nullptr;
  if (oddbOpenObjectAs(record, style, OdDb::kForRead) != eOk)
    return std::wstring();
  const std::wstring name = record->name().c_str();
  record->close();
  return name;
}

// INTERFERE on two overlapping cubes with the check dialog run by act.
class InterfereDialog : public Interfere {
protected:
  // Adds a fresh pair of cubes on each call and stores them in a and b, so expectations after the
  // call refer to the latest pair. The driver is removed again before returning because act
  // usually captures locals of the test by reference.
  void check(const std::function<void(CDialog&)>& act) {
    a = addCube(1, OdGePoint3d(0, 0, 0));
    b = addCube(1, OdGePoint3d(0.5, 0, 0));
    qvmfc::setDialogDriver(CInterfereCheckDlg::kTemplateId, act);
    console().pushScript(L"INTERFERE\n" + pickAt(a, L"0,0,0") + L"\n" + pickAt(b, L"0,0,0") + L"\n\n\n");
    run({});
    qvmfc::setDialogDriver(CInterfereCheckDlg::kTemplateId, nullptr);
  }
  OdDbObjectId a, b;
};

TEST_F(InterfereDialog, CloseKeepsOrErasesAsTheBoxSaysAndEscapeErases) {
  OdCmColor current(4);
  drawing()->setCecolor(current);
  // The viewport must start in the 2D style, or the change to Wireframe while the dialog is open,
  // and the way back, would not show.
  ASSERT_EQ(qvdbSetViewportVisualStyle(styleNamed(L"2dWireframe")), RTNORM);
  std::wstring during;
  std::wstring compared, position;
  check([&](CDialog& dialog) {
    during = currentStyleName();
    compared = dialog.GetDlgItemText(CInterfereCheckDlg::kCompared);
    // The position is read only after this click, which steps to the first and only pair.
    qvmfc::clickControl(dialog, L"7203");
    position = dialog.GetDlgItemText(CInterfereCheckDlg::kPosition);
    // This clears the box that erases the results on closing. It starts out set, as the later case
    // shows where Close alone erases them.
    qvmfc::clickControl(dialog, L"7201");
    qvmfc::clickControl(dialog, L"1");
  });
  EXPECT_EQ(during, L"Wireframe");
  EXPECT_EQ(currentStyleName(), L"2dWireframe");
  EXPECT_EQ(compared, L"互相比较 2 个对象。");
  EXPECT_EQ(position, L"第 1 个，共 1 个");
  const auto kept = otherVolumes({a, b});
  ASSERT_EQ(kept.size(), 1u);
  forEachEntity([&](const OdDbObjectId& id, OdDbEntity* entity) {
    if (id != a && id != b) {
      EXPECT_EQ(entity->colorIndex(), 4);
    }
  });

  // Control 1 is the OK button and 2 is what Escape sends; both must leave just the two cubes.
  const struct {
    const char* label;
    std::vector<const wchar_t*> clicks;
  } erasing[] = {{"Close with the box set", {L"1"}}, {"Escape", {L"2"}}};
  for (const auto& c : erasing) {
    clearDrawing();
    check([&](CDialog& dialog) {
      for (const wchar_t* control : c.clicks)
        qvmfc::clickControl(dialog, control);
    });
    EXPECT_TRUE(otherVolumes({a, b}).empty()) << c.label;
    EXPECT_EQ(liveEntities(), 2) << c.label;
  }
}

TEST_F(InterfereDialog, TheZoomChoiceIsKeptAcrossRuns) {
  makeCurrentProfile();
  // 99 is read back for a value that is not stored, so it cannot be confused with a stored 0 or 1.
  EXPECT_EQ(profileValue(L"ZoomToInterferingPairs", kInterfereRegistryKey), 99u) << "nothing stored before a run";
  bool zoomShown = false;
  check([&](CDialog& dialog) {
    zoomShown = dialog.IsDlgButtonChecked(CInterfereCheckDlg::kZoomToPair) == BST_CHECKED;
    // The box starts checked, so one click turns zooming off. The highlight choice is not touched
    // and is stored as 1.
    qvmfc::clickControl(dialog, L"7204");
    qvmfc::clickControl(dialog, L"1");
  });
  EXPECT_TRUE(zoomShown) << "a first run zooms";
  EXPECT_EQ(profileValue(L"ZoomToInterferingPairs", kInterfereRegistryKey), 0u);
  EXPECT_EQ(profileValue(L"HighlightInterferingPairs", kInterfereRegistryKey), 1u);
  clearDrawing();
  // The second run changes nothing before closing, so the unchecked box can only come from the
  // stored value.
  check([&](CDialog& dialog) {
    zoomShown = dialog.IsDlgButtonChecked(CInterfereCheckDlg::kZoomToPair) == BST_CHECKED;
    qvmfc::clickControl(dialog, L"1");
  });
  EXPECT_FALSE(zoomShown);
}

TEST_F(Interfere, TheSettingsDialogWritesTheColourAtOnce) {
  const OdDbObjectId a = addCube(1, OdGePoint3d());
  std::wstring objectStyle, tip;
  qvmfc::setDialogDriver(CInterfereSettingDlg::kTemplateId, [&](CDialog& dialog) {
    // The cast holds because the driver is registered for this dialog's template alone.
    auto& settings = static_cast<CInterfereSettingDlg&>(dialog);
    objectStyle = dialog.GetDlgItemText(CInterfereSettingDlg::kObjectStyles);
    tip = settings.toolTips().toolText(dialog.GetDlgItem(CInterfereSettingDlg::kColors));
    qvmfc::selectItem(dialog, L"7222", 6);  // blue, after ByLayer, ByBlock and four colours
    qvmfc::clickControl(dialog, L"1");
  });
  // Settings during the first selection, then Escape: the colour stays set.
  console().pushScript(L"INTERFERE\nS\n" + pickAt(a, L"0,0,0") + L"\n^C\n");
  run({});
  qvmfc::setDialogDriver(CInterfereSettingDlg::kTemplateId, nullptr);
  EXPECT_EQ(objectStyle, L"真实");
  EXPECT_EQ(tip, L"为干涉对象指定颜色 (INTERFERECOLOR)。");
  // The colour is read from the drawing after the command was cancelled, so closing the settings
  // dialog must already have written it. Item 6 follows ByLayer, ByBlock and colours 1 to 4, which
  // makes it colour 5.
  EXPECT_EQ(oddbInterfereColor(drawing()).colorIndex(), 5);
}

}  // namespace
