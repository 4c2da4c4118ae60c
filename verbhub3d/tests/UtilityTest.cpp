/*
 * Tests shared helpers for drawing modes, heights, projections, mesh levels, layers, resources,
 * stored settings and typed expressions inside a host session. The helpers answer through return
 * values, system variables and console text, so a test sets host state or queues input, calls the
 * helper, and checks the result together with what changed. The settings tests need more than the
 * plain session: their fixture points QV_HOME at a fresh temporary folder for each test and
 * removes it afterwards.
 */
#include <stdlib.h>

#include <cmath>

#include "Fixture.h"
#include "host/DocManager.h"
#include "host/Host.h"
#include "sharedkit/EdRegistry.h"
#include "oda/DbLine.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ResourceHandle.h"
#include "verbhub3d/SubLayerCommon.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Utility = HostSession;
using Fun = CTvThrDimenComnFun;

TEST_F(Utility, OrthoOrPolarIsSuspendedAndResumed) {
  struct Case {
    short ortho, autosnap;
    int closed;
    short orthoAfter, autosnapAfter;
  };
  // The code from closeOrthoOrSnap has to be handed to resumeOrthoOrSnap, which undoes that
  // change. Ortho on gives 1 and sets ORTHOMODE to 0; otherwise bit 8 of AUTOSNAP is cleared, 63 -
  // 8 = 55, and the code is 8; with neither set it is 0 and nothing changes.
  for (const Case& c : {Case{1, 63, 1, 0, 63}, Case{0, 63, 8, 0, 55}, Case{0, 55, 0, 0, 55}}) {
    setShortVar(L"ORTHOMODE", c.ortho);
    setShortVar(L"AUTOSNAP", c.autosnap);
    EXPECT_EQ(Fun::closeOrthoOrSnap(), c.closed);
    EXPECT_EQ(shortVar(L"ORTHOMODE"), c.orthoAfter);
    EXPECT_EQ(shortVar(L"AUTOSNAP"), c.autosnapAfter);
    EXPECT_EQ(Fun::resumeOrthoOrSnap(c.closed), RTNORM);
    EXPECT_EQ(shortVar(L"ORTHOMODE"), c.ortho);
    EXPECT_EQ(shortVar(L"AUTOSNAP"), c.autosnap);
  }
}

TEST_F(Utility, HeightIsPlainDistanceInPlanViewAndMeasuredInTheViewOtherwise) {
  OdGePoint3d base;
  EXPECT_DOUBLE_EQ(Fun::calculateHeight(base, OdGePoint3d(0, 0, -5)), 5.0);

  // With a tilted view the height gets a sign: -5 where the plan view gave 5. For the point (3, 0)
  // below, the view line is (3 + t, -t, t); it meets the upright plane x = y at t = -1.5, hence
  // the height -1.5.
  setViewDir(1, -1, 1);
  EXPECT_FALSE(Fun::isViewdirParallelUcsZ());
  EXPECT_DOUBLE_EQ(Fun::calculateHeight(base, OdGePoint3d(0, 0, -5)), -5.0);
  // On the base plane (within 1e-9) the height is read where the view line
  // through the point meets the upright plane facing the viewer.
  EXPECT_NEAR(Fun::calculateHeight(base, OdGePoint3d(3, 0, 1e-10)), -1.5, 1e-9);
}

TEST_F(Utility, ProjectionsFollowTheUcsAndTheView) {
  OdGePoint3d base(0, 0, 2);
  EXPECT_TRUE(Fun::getPrjInXYPlane(base, OdGePoint3d(1, 2, 7)).isEqualTo(OdGePoint3d(1, 2, 2)));
  EXPECT_TRUE(Fun::getPtInBasePtPlane(base, OdGePoint3d(1, 2, 7)).isEqualTo(OdGePoint3d(1, 2, 2)));
  double dx = 0, dy = 0;
  Fun::calXYAxisLength(OdGePoint3d(4, 6, 1), OdGePoint3d(1, 2, 0), dx, dy);
  EXPECT_DOUBLE_EQ(dx, 3.0);
  EXPECT_DOUBLE_EQ(dy, 4.0);
  EXPECT_DOUBLE_EQ(Fun::calDistanceToXYPlane(OdGePoint3d(5, 5, -1), base), 3.0);
  EXPECT_TRUE(Fun::isOnTheSamelineOf3p(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(3, 3, 3)));
  EXPECT_FALSE(Fun::isOnTheSamelineOf3p(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(3, 3, 4)));
}

TEST_F(Utility, MeshSmoothLevelIsCheckedAgainstTheMaximum) {
  EXPECT_FALSE(Fun::isRightMeshSmoothLevel(-1, false));
  EXPECT_TRUE(console().transcript().empty());
  EXPECT_TRUE(Fun::isRightMeshSmoothLevel(4, true));
  EXPECT_FALSE(Fun::isRightMeshSmoothLevel(5, true));
  EXPECT_EQ(console().transcript(), L"\n无法创建 SUBDMESH 对象。");
}

TEST_F(Utility, EntityWithoutExtentsReportsTheInvertedHugeBox) {
  OdDbEntity* entity = new OdDbEntity;
  OdGePoint3d min, max;
  // True is returned although the entity has no geometry, so a caller has to compare min with max
  // to see that the box is empty.
  EXPECT_TRUE(Fun::getBoundBox(entity, min, max));
  EXPECT_EQ(min.x, 1e20);
  EXPECT_EQ(max.x, -1e20);
  Fun::deleteOrCloseEntity(entity, false);
  EXPECT_EQ(entity, nullptr);
}

TEST_F(Utility, LayersAreCreatedFoundAndLockedAndLockedEntitiesRefused) {
  OdDbObjectId walls = CQvSubLayerCommon::createNewLayer(L"Walls");
  ASSERT_FALSE(walls.isNull());
  EXPECT_EQ(CQvSubLayerCommon::GetLayerObjectId(L"WALLS"), walls);
  // Layer names that differ just in case are one name: creating it again gives a null id, while
  // the lookup above finds the existing layer.
  EXPECT_TRUE(CQvSubLayerCommon::createNewLayer(L"walls").isNull());
  EXPECT_FALSE(CQvSubLayerCommon::getLinetypeIdByName(L"CONTINUOUS").isNull());

  auto* line = new OdDbLine;
  line->setLayer(walls);
  OdDbEntity* entity = line;
  OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  EXPECT_EQ(CQvSubLayerCommon::getEntityLayerId(id), walls);
  EXPECT_TRUE(Fun::isObjectCouldGetInfo(id));

  EXPECT_EQ(CQvSubLayerCommon::lockOrUnlockLayer(walls, true), 1);
  EXPECT_EQ(CQvSubLayerCommon::isLayerLocked(walls), 1);
  EXPECT_FALSE(Fun::isObjectCouldGetInfo(id));
  EXPECT_NE(console().transcript().find(L"\n该对象在锁定的图层上。"), std::wstring::npos);
  EXPECT_EQ(CQvSubLayerCommon::lockOrUnlockLayer(OdDbObjectId(), true), 0);
  // The id is valid but names a line, not a layer, so the result is 0, as for a null id.
  EXPECT_EQ(CQvSubLayerCommon::lockOrUnlockLayer(id, true), 0);
}

TEST_F(Utility, ResourceModuleBesideTheUtilityLibraryIsLoadedOnce) {
  HINSTANCE resources = g_ResourceHandle();
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(g_ResourceHandle(), resources);
  EXPECT_EQ(std::wstring(ResText(999999, L"fallback").text()), L"fallback");
}

}  // namespace

namespace {

class SetupRegistry : public HostSession {
protected:
  void SetUp() override {
    HostSession::SetUp();
    char folder[] = "/tmp/qv-home-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_home = folder;
    setenv("QV_HOME", folder, 1);
  }
  void TearDown() override {
    std::system(("rm -rf " + m_home).c_str());
    unsetenv("QV_HOME");
    HostSession::TearDown();
  }

private:
  std::string m_home;
};

TEST_F(SetupRegistry, FlagsAreWrittenAsZeroOrOneAndReadBack) {
  DWORD value = 7;
  EXPECT_EQ(Fun::ReadCurSetupParamFromReg(L"Software\\Qv\\Setup", L"Flag", value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, 7u);
  CQvEdRegistry key;
  // Just 1 is stored as set: 5 comes back as 0. Coming after 1, it also shows that the read really
  // overwrites the variable.
  for (int written : {1, 5, 0}) {
    ASSERT_EQ(Fun::WriteCurSetupParamToReg(key, L"Software\\Qv\\Setup", L"Flag", written), 0);
    ASSERT_EQ(Fun::ReadCurSetupParamFromReg(L"Software\\Qv\\Setup", L"Flag", value), 0);
    EXPECT_EQ(value, written == 1 ? 1u : 0u) << written;
  }
  value = 7;
  // The key exists by now, so a missing value reads as success and leaves the variable alone,
  // whereas the missing key gave ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(Fun::ReadCurSetupParamFromReg(L"Software\\Qv\\Setup", L"Other", value), 0);
  EXPECT_EQ(value, 7u);
}

TEST_F(SetupRegistry, CurrentProfileKeyFollowsTheProfilesValue) {
  std::wstring path = L"unchanged";
  EXPECT_NE(Fun::GetCurrentRegistryPath(path), 0);
  EXPECT_EQ(path, L"unchanged");

  std::wstring profiles = std::wstring(qvrxProductKey()) + L"\\Profiles";
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, profiles.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const wchar_t name[] = L"<<Unnamed Profile>>";
  // The value whose name is a single space holds the current profile's name. sizeof counts bytes
  // with the closing null, as REG_SZ data needs.
  RegSetValueExW(key, L" ", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
  RegCloseKey(key);
  ASSERT_EQ(Fun::GetCurrentRegistryPath(path), 0);
  EXPECT_EQ(path, profiles + L"\\<<Unnamed Profile>>");
}

}  // namespace

namespace {

TEST_F(Utility, ExpressionIsAskedUntilItEvaluatesAndCompassLettersAreRefused) {
  // The first call uses up four lines: e, W and the unfinished 2*(3+ are refused, then 2 * 7.5 =
  // 15. That leaves sqrt(16) for the second call and makes three messages in the transcript.
  inputs({L"e", L"W", L"2*(3+", L"2*(3+4.5)", L"sqrt(16)"});
  double value = 0;
  ASSERT_EQ(Fun::calExpress(value), RTNORM);
  EXPECT_DOUBLE_EQ(value, 15.0);
  ASSERT_EQ(Fun::calExpress(value), RTNORM);
  EXPECT_DOUBLE_EQ(value, 4.0);
  const std::wstring message = L"\n语法不正确或变量未定义。请重新输入表达式或值。";
  size_t count = 0;
  for (size_t at = console().transcript().find(message); at != std::wstring::npos;
       at = console().transcript().find(message, at + 1))
    ++count;
  EXPECT_EQ(count, 3u);

  inputs({L""});
  value = 7;
  EXPECT_EQ(Fun::calExpress(value), RTNONE);
  EXPECT_EQ(value, 7.0);
  inputs({L"^C"});
  EXPECT_EQ(Fun::calExpress(value), RTCAN);
}

}  // namespace
