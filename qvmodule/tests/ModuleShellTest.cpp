/*
 * Drives two small plug-in modules through the host and checks what loading, messages and
 * unloading do to commands, runtime classes, LISP function codes and the module object. The
 * fixture starts the host before a test and, after it, unloads both modules before the host shuts
 * down. Tests that call a module's exports take a library reference of their own, so the probe
 * addresses stay valid whatever the host does with its own reference. The module object test works
 * on the bare library without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Host.h"
#include "host/Lisp.h"
#include "oda/RxClass.h"
#include "oda/RxDynamicLinker.h"
#include "qvmodule/ModuleObject.h"

namespace {

// GetProcAddress gives an untyped pointer, so these signatures have to match the functions the
// test modules export.
typedef int (*EntryPoint)(unsigned, void*);
typedef int (*Probe)();

class ModuleShell : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    QvHostConsole::instance().clearTranscript();
  }
  // The unload results are ignored, because a test may have unloaded its module already or have
  // loaded just one of the two.
  void TearDown() override {
    odrxDynamicLinker()->unloadModule(L"shelltest.qmx");
    odrxDynamicLinker()->unloadModule(L"shelltest_acrx.qmx");
    QvHost::instance().shutDown();
  }

  // A second reference to a loaded module, so that its exports can be
  // called; the caller frees it.
  static HMODULE reference(const wchar_t* name) { return LoadLibraryW(name); }
};

TEST_F(ModuleShell, LoadedModuleRunsItsCommandFromAScriptAndTakesItAwayAtUnload) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"shelltest.qmx"));
  const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(L"HELLO");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->group, OdString(L"SHELLTEST"));

  // The command is given once by its plain name and once with an underscore, so its message has to
  // appear twice. The second search starts at first + 1 so that it cannot find the first message
  // again.
  QvHostConsole::instance().pushScript(L"hello\n_HELLO\n");
  QvHost::instance().runScript();
  const std::wstring& transcript = QvHostConsole::instance().transcript();
  size_t first = transcript.find(L"Hello from the test module.");
  ASSERT_NE(first, std::wstring::npos);
  EXPECT_NE(transcript.find(L"Hello from the test module.", first + 1), std::wstring::npos);

  ASSERT_TRUE(QvHost::instance().unloadModule(L"shelltest.qmx"));
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"HELLO"), nullptr);
  EXPECT_EQ(odrxDynamicLinker()->getModule(L"shelltest.qmx"), nullptr);
}

TEST_F(ModuleShell, CustomClassesLiveWhileTheModuleIsLoadedAndTheDerivedOneGoesFirst) {
  // Two classes are registered, yet the generation may rise by just one: the hierarchy is rebuilt
  // once per load, not once per class.
  unsigned generation = odrxClassHierarchyGeneration();
  ASSERT_TRUE(QvHost::instance().loadModule(L"shelltest.qmx"));
  EXPECT_EQ(odrxClassHierarchyGeneration(), generation + 1);
  OdRxClass* derived = odrxGetClass(L"ShellDerived");
  ASSERT_NE(derived, nullptr);
  EXPECT_TRUE(derived->isDerivedFrom(odrxGetClass(L"ShellBase")));

  // The base is listed first; deleting it while the derived class still
  // refers to it would throw out of the unload.
  ASSERT_TRUE(QvHost::instance().unloadModule(L"shelltest.qmx"));
  EXPECT_EQ(odrxGetClass(L"ShellDerived"), nullptr);
  EXPECT_EQ(odrxGetClass(L"ShellBase"), nullptr);
}

TEST_F(ModuleShell, EachMessageReachesItsOperationAndUnknownOnesReachNone) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"shelltest.qmx"));
  HMODULE module = reference(L"shelltest.qmx");
  auto entry = reinterpret_cast<EntryPoint>(GetProcAddress(module, "qvrxEntryPoint"));
  auto lastCall = reinterpret_cast<Probe>(GetProcAddress(module, "probeLastCall"));
  ASSERT_TRUE(entry && lastCall);

  // The module's initComponents writes 16 to the probe. Message 16 leaving it at 15 therefore
  // shows both that no operation ran and that the components were not initialised again.
  EXPECT_EQ(entry(0, nullptr), 0);
  EXPECT_EQ(lastCall(), 0);
  EXPECT_EQ(entry(15, nullptr), 0);
  EXPECT_EQ(lastCall(), 15);
  EXPECT_EQ(entry(16, nullptr), 0);
  EXPECT_EQ(lastCall(), 15);
  FreeLibrary(module);
}

TEST_F(ModuleShell, LispFunctionsAreNumberedWithoutTheNullEntries) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"shelltest.qmx"));
  HMODULE module = reference(L"shelltest.qmx");
  auto entry = reinterpret_cast<EntryPoint>(GetProcAddress(module, "qvrxEntryPoint"));
  auto lastCall = reinterpret_cast<Probe>(GetProcAddress(module, "probeLastCall"));

  // The table holds shell-one, a null and shell-two, and the codes come out as 0 and 1, not 0 and
  // 2. With code 1 set, message 5 runs lispTwo, which records 101; after message 4 both names look
  // up as -1.
  entry(3, nullptr);
  EXPECT_EQ(qvhostDefunCode(L"shell-one"), 0);
  EXPECT_EQ(qvhostDefunCode(L"shell-two"), 1);
  qvhostSetFunCode(1);
  entry(5, nullptr);
  EXPECT_EQ(lastCall(), 101);
  entry(4, nullptr);
  EXPECT_EQ(qvhostDefunCode(L"shell-one"), -1);
  EXPECT_EQ(qvhostDefunCode(L"shell-two"), -1);
  qvhostSetFunCode(-1);
  FreeLibrary(module);
}

TEST_F(ModuleShell, ModuleWithEmptyTablesAndTheOlderEntryNameIsStartedAndStopped) {
  unsigned generation = odrxClassHierarchyGeneration();
  OdRxModule* loaded = odrxDynamicLinker()->loadModule(L"shelltest_acrx.qmx");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(odrxClassHierarchyGeneration(), generation);
  EXPECT_FALSE(odrxDynamicLinker()->isApplicationLocked(loaded));
  EXPECT_TRUE(odrxDynamicLinker()->isAppMDIAware(loaded));

  // This reference is taken before the unload, since the probe is called after it.
  HMODULE module = reference(L"shelltest_acrx.qmx");
  auto messages = reinterpret_cast<Probe>(GetProcAddress(module, "probeMessages"));
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(L"shelltest_acrx.qmx"));
  // The module appends each message as a decimal digit: 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12. So
  // exactly messages 1 and 2 arrived, in that order.
  EXPECT_EQ(messages(), 12);
  FreeLibrary(module);
}

TEST(ModuleObject, IsOnePerModuleCountsReferencesAndIsRebuiltAfterDeletion) {
  HMODULE module = LoadLibraryW(L"shelltest.qmx");
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<OdrxCreateModuleObjectFunc>(GetProcAddress(module, "odrxCreateModuleObject"));
  auto version = reinterpret_cast<OdrxGetAPIVersionFunc>(GetProcAddress(module, "odrxGetAPIVersion"));
  ASSERT_TRUE(create && version);

  int major = 0, minor = 0, build1 = -1, build2 = -1;
  version(major, minor, build1, build2);
  EXPECT_EQ((std::vector<int>{major, minor, build1, build2}), (std::vector<int>{3, 5, 0, 0}));

  HINSTANCE instance = module;
  // The call that builds the object clears the handle passed in; a later call returns the same
  // object and leaves its handle alone.
  OdRxModule* first = create(&instance);
  EXPECT_EQ(instance, nullptr);
  HINSTANCE again = module;
  EXPECT_EQ(create(&again), first);
  EXPECT_EQ(again, module);

  // The count starts at 0 and the second create call added nothing to it, so one release brings it
  // to -1.
  first->release();
  EXPECT_EQ(first->numRefs(), -1);
  std::wstring name = first->moduleName().str();
  EXPECT_GE(name.size(), 14u);
  EXPECT_EQ(name.substr(name.size() - 14), L"/shelltest.qmx");

  // After deletion the next create call has to build a fresh object with a count of 0. That one is
  // deleted before FreeLibrary, while the module's code is still loaded.
  first->deleteModule();
  instance = module;
  OdRxModule* second = create(&instance);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->numRefs(), 0);
  second->deleteModule();
  FreeLibrary(module);
}

}  // namespace
