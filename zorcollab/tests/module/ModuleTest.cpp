// The loader and the plug-in as the host loads them: the loader's
// commands, the plug-in loaded on first use, unloading either module, the
// plug-in's options page and what its load registers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Applications.h"
#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Host.h"
#include "host/RegistryAccess.h"
#include "host/TabDialog.h"
#include "mfc/DialogDriver.h"
#include "oda/RxClass.h"
#include "oda/RxDynamicLinker.h"
#include "win/Module.h"
#include "win/Text.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kClientKey[] = L"Software\\OrbelCAD\\R1\\ZorClient\\";

// Gives the folder of the running test binary without a trailing slash, so callers add their own:
// "/build/bin/tests" gives "/build/bin". readlink writes no terminating zero, so the string is
// built from the returned length; a failed call gives an empty string.
std::string programFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// Counts the plug-ins the host loads.
struct LoadWatch : OdRxDLinkerReactor {
  // Starts at zero in each test, because the fixture that holds the watch is built anew for each
  // one.
  int loaded = 0;
  void rxAppLoaded(OdRxModule* module) override {
    // The name may carry a folder in front, so the file name is searched for rather than compared
    // whole.
    if (module->moduleName().str().find(L"zorcollab.qmx") != std::wstring::npos)
      ++loaded;
  }
};

class Modules : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side, and tests within one run, out of
    // each other's folders.
    home = fs::temp_directory_path() / ("zorcollab-module-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "work");
    setenv("QV_HOME", (home / "qv").c_str(), 1);
    setenv("APPDATA", (home / "appdata").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // The sample stays out: its server would take port 3002.
    std::ofstream(home / "work" / "sample.conf") << "{}";
    CQdUiRegistryWriteAccess(HKEY_CURRENT_USER, kClientKey)
        .SetString(L"WorkPath", qvwin::wide((home / "work").string()).c_str());
    QvHost::instance().startUp();
    // The console is one object for the whole process, so what an earlier test queued or printed
    // would otherwise show up here.
    console().clearInputs();
    console().clearTranscript();
    // Added before the test body loads anything, so that the count misses no load.
    odrxDynamicLinker()->addReactor(&watch);
  }
  // Undoes SetUp from the outside in: the watch is detached first because it dies with the
  // fixture, the modules go while the host still runs, and the folder is deleted last, when
  // nothing loaded from it remains.
  void TearDown() override {
    odrxDynamicLinker()->removeReactor(&watch);
    for (OdRxModule* module : odrxDynamicLinker()->modules())
      QvHost::instance().unloadModule(module->moduleName());
    qvhostUnloadMenus();
    qvmfc::clearDialogDrivers();
    QvHost::instance().shutDown();
    fs::remove_all(home);
  }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
  // Tells whether the plug-in is loaded now, whereas watch.loaded counts loads over the whole test
  // and does not fall at an unload.
  static bool pluginLoaded() {
    for (OdRxModule* module : odrxDynamicLinker()->modules())
      if (module->moduleName().str().find(L"zorcollab.qmx") != std::wstring::npos)
        return true;
    return false;
  }
  static const QvEdCommand* command(const wchar_t* name) { return odedRegCmds()->lookupGlobalCmd(name); }
  static DWORD clientValue(const wchar_t* name) {
    DWORD value = 0;
    CQdUiRegistryAccess(HKEY_CURRENT_USER, kClientKey).GetDWord(name, value);
    return value;
  }

  fs::path home;
  LoadWatch watch;
};

TEST_F(Modules, TheLoaderRegistersTwelveCommandsOfTheGroupAndItsMenu) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorloader.qmx"));
  // Repeats the names and flags of the loader's kCommands, so a change to either table has to be
  // made in both.
  const struct {
    const wchar_t* name;
    int32_t flags;
  } expected[] = {{L"ZOREXPLORER", 0x2000010}, {L"ZORADMIN", 0x1},      {L"ZORHELP", 0x1},
                  {L"ZOROPTIONS", 0x10},       {L"GLAYER", 0x3000042}, {L"GMOVE", 0x3000042},
                  {L"GCOPY", 0x3000042},       {L"GCOPYTC", 0x2000042}, {L"GMIRROR", 0x3000042},
                  {L"GCLIP", 0x3000042},       {L"GSCALE", 0x3000042}, {L"GERASE", 0x3000042}};
  for (const auto& row : expected) {
    const QvEdCommand* found = command(row.name);
    ASSERT_NE(found, nullptr) << qvwin::utf8(row.name);
    EXPECT_EQ(found->group, OdString(L"ZOR"));
    // The loader passes the same name as global and local name, so the commands have no translated
    // form.
    EXPECT_EQ(found->localName, OdString(row.name));
    EXPECT_EQ(found->flags, row.flags) << qvwin::utf8(row.name);
    EXPECT_EQ(found->resourceModule, nullptr);
  }
  EXPECT_NE(qvedIsMenuGroupLoaded(L"collab"), 0);
  // Registration only stores the handlers; ensureCollab, which loads the plug-in, runs from inside
  // a handler.
  EXPECT_FALSE(pluginLoaded()) << "the plug-in waits for the first command";
}

TEST_F(Modules, ThePluginIsLoadedOnceAndEveryCommandRunsItsOperation) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorloader.qmx"));
  // The first pass loads the plug-in and fills g_collab; the two after it find the pointer set and
  // go straight to the operation.
  for (int run = 0; run < 3; ++run) {
    console().clearInputs();
    ASSERT_TRUE(QvHost::instance().runCommand(L"ZOROPTIONS"));
    // The options page's operation queues the host's OPTIONS at its tab.
    std::vector<std::wstring> inputs;
    std::wstring line;
    // Reading takes the entries out of the queue, so each pass compares only what its own command
    // queued, in order.
    while (console().nextInput(line))
      inputs.push_back(line);
    EXPECT_EQ(inputs, (std::vector<std::wstring>{L"^C", L"^C", L"_+OPTIONS", L"8"})) << "run " << run;
  }
  EXPECT_EQ(watch.loaded, 1);
  // GATTACH is not in the loader's table, so finding it shows that the plug-in registered it.
  const QvEdCommand* attach = command(L"GATTACH");
  ASSERT_NE(attach, nullptr) << "the plug-in's own commands come with it";
  EXPECT_EQ(attach->group, OdString(L"ZOR"));
  EXPECT_EQ(attach->flags, 0x3800040);
  EXPECT_NE(attach->resourceModule, nullptr);
  EXPECT_EQ(command(L"GSUBLAYER")->resourceModule, nullptr);
}

// The loader looks for the plug-in in the folder of its own file, so copying it alone into an
// empty folder makes the load fail.
TEST_F(Modules, AFailedLoadIsTriedAgainByTheNextCommand) {
  // A loader in a folder of its own, without the plug-in beside it.
  const fs::path folder = home / "loader";
  fs::create_directories(folder);
  fs::copy_file(programFolder() + "/zorloader.qmx", folder / "zorloader.qmx");
  ASSERT_TRUE(QvHost::instance().loadModule(qvwin::wide((folder / "zorloader.qmx").string())));
  // The handler runs, but ensureCollab returns false and leaves g_collab null, so the operation is
  // skipped without a message.
  QvHost::instance().runCommand(L"ZORHELP");
  EXPECT_FALSE(pluginLoaded());
  EXPECT_EQ(console().transcript().find(L"Help:"), std::wstring::npos) << "nothing ran";
  // The loader stays loaded: a null g_collab is enough for the next command to try the same path
  // again.
  fs::copy_file(programFolder() + "/zorcollab.qmx", folder / "zorcollab.qmx");
  QvHost::instance().runCommand(L"ZORHELP");
  EXPECT_TRUE(pluginLoaded());
  EXPECT_NE(console().transcript().find(L"help.chm"), std::wstring::npos);
}

TEST_F(Modules, UnloadingEitherModuleKeepsTheOthersCommands) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorloader.qmx"));
  QvHost::instance().runCommand(L"ZORHELP");
  ASSERT_TRUE(pluginLoaded());
  // The loader's PluginWatch clears g_collab before the module goes; without that, the next
  // ZORHELP would call through a dead address.
  ASSERT_TRUE(QvHost::instance().unloadModule(L"zorcollab.qmx"));
  EXPECT_NE(command(L"ZORHELP"), nullptr);
  EXPECT_EQ(command(L"GATTACH"), nullptr);
  // The loader let go of the object as the plug-in went, and loads it again.
  console().clearTranscript();
  QvHost::instance().runCommand(L"ZORHELP");
  EXPECT_TRUE(pluginLoaded());
  // One load came from the first ZORHELP and one from the ZORHELP after the unload.
  EXPECT_EQ(watch.loaded, 2);
  EXPECT_NE(console().transcript().find(L"help.chm"), std::wstring::npos);
  // GATTACH is in the same group, ZOR, but survives because the loader removes its commands one by
  // one by name, not the whole group.
  ASSERT_TRUE(QvHost::instance().unloadModule(L"zorloader.qmx"));
  EXPECT_EQ(command(L"ZORHELP"), nullptr);
  EXPECT_NE(command(L"GATTACH"), nullptr);
}

TEST_F(Modules, TheOptionsPageSavesTheRefreshIntervalOnOk) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorloader.qmx"));
  std::wstring title;
  // Stands in for the user once the dialog opens, so it must be set before the script runs. It
  // holds a reference to the local title, and TearDown drops it before another test can open the
  // dialog.
  qvmfc::setDialogDriver("OptionsDialog", [&](CDialog& dialog) {
    // A cast to a reference throws if another kind of dialog turns up, so the test cannot pass on
    // the wrong one.
    auto& options = dynamic_cast<CQvOptionsDialog&>(dialog);
    title = options.GetTabTitle(options.GetActiveTab());
    qvmfc::typeText(dialog, L"5349", L"30");
    qvmfc::clickControl(dialog, L"1");
  });
  // ZOROPTIONS merely queues OPTIONS and its tab number; runScript works through the queue, which
  // is what brings the dialog up.
  console().pushInput(L"ZOROPTIONS");
  QvHost::instance().runScript();
  EXPECT_EQ(title, L"协同设置");
  EXPECT_EQ(clientValue(L"REFRESHINTEVAL"), 30u);
}

TEST_F(Modules, OnlyTheOptionsDialogGetsThePageInAnyCase) {
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorloader.qmx"));
  // The page comes from the plug-in, so a command has to load it before the messages are sent.
  QvHost::instance().runCommand(L"ZORHELP");
  for (const auto& [name, pages] : std::vector<std::pair<const wchar_t*, size_t>>{
           {L"OptionsDialog", 1}, {L"optionsDIALOG", 1}, {L"PlotDialog", 0}}) {
    CQvUiTabExtensionManager tabs(name);
    // The pages are counted between the two messages, and both get the same manager, which
    // therefore has to outlive the second.
    odrxDynamicLinker()->sendAppMessage(14, &tabs);
    EXPECT_EQ(tabs.tabs().size(), pages) << qvwin::utf8(name);
    odrxDynamicLinker()->sendAppMessage(15, &tabs);
  }
}

TEST_F(Modules, ThePluginRegistersItsEntityClassAndFileIconsUntilItGoes) {
  // Loaded directly, without the loader, so what is checked here comes from the plug-in's own
  // load.
  ASSERT_TRUE(QvHost::instance().loadModule(L"zorcollab.qmx"));
  OdRxClass* proxy = odrxGetClass(L"AcDbProxyEntityEx");
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->dxfName(), OdString(L"ACDBPROXYENTITYEX"));
  // An empty value name reads the key's default value: the extension points to a file type, and
  // the icon is kept under that type's key.
  EXPECT_EQ(CQdUiRegistryAccess(HKEY_CLASSES_ROOT, L".dwx").GetString(L""), L"Qvad.Drawing.dwx");
  const std::wstring dwx = CQdUiRegistryAccess(HKEY_CLASSES_ROOT, L"Qvad.Drawing.dwx\\DefaultIcon").GetString(L"");
  const std::wstring drf = CQdUiRegistryAccess(HKEY_CLASSES_ROOT, L"Qvad.Drawing.drf\\DefaultIcon").GetString(L"");
  // The icon value is a file path, a comma and an index into that file's icons: 0 for dwx and 1
  // for drf. The folder in front varies, so just the end is searched for.
  EXPECT_NE(dwx.find(L"zorcollab.qmx,0"), std::wstring::npos) << qvwin::utf8(dwx);
  EXPECT_NE(drf.find(L"zorcollab.qmx,1"), std::wstring::npos) << qvwin::utf8(drf);
  ASSERT_TRUE(QvHost::instance().unloadModule(L"zorcollab.qmx"));
  EXPECT_EQ(odrxGetClass(L"AcDbProxyEntityEx"), nullptr);
}

}  // namespace
