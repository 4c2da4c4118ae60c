/*
 * Runs the dump module's commands inside a started host, with typed input queued beforehand, and
 * checks the files written, the console transcript and the command table. The fixture gives every
 * test its own temporary folder, which also holds the host's home; a test then chooses whether the
 * harness window exists when the module loads. Files are read back as raw bytes, and two helpers
 * decode record files into samples and names.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DumpKit.h"
#include "Fixture.h"
#include "ModuleState.h"
#include "OutputFile.h"
#include "TestRecord.h"
#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Host.h"
#include "oda/DbRotatedDimension.h"
#include "oda/DbText.h"
#include "win/CodePage.h"
#include "win/FindWindow.h"
#include "win/Registry.h"
#include "win/Text.h"

namespace {

// A file that can't be opened reads as an empty string, so a test that must tell missing from
// empty uses exists.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The host with the dump module, a private machine state and a folder for
// the files the commands write.
class TestCommands : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template needs a writable array.
    std::strcpy(m_folder, "/tmp/dbtextdump-cmd-XXXXXX");
    ASSERT_NE(mkdtemp(m_folder), nullptr);
    setenv("QV_HOME", (std::string(m_folder) + "/home").c_str(), 1);
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
  }
  // The module goes while the host is still running, and the folder last, after the host has shut
  // down. The code page isn't part of the fixture, so the 936 that one test sets would otherwise
  // carry over to the next.
  void TearDown() override {
    QvHost::instance().unloadModule(L"dbtextdump.qmx");
    if (m_harness)
      DestroyWindow(m_harness);
    QvHost::instance().shutDown();
    qvwin::setAnsiCodePage(0);
    unsetenv("QV_HOME");
    std::string command = std::string("rm -rf ") + m_folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // The harness window has to exist before loadModule. A failed assertion here leaves only this
  // helper, not the calling test.
  void load(bool withHarness) {
    if (withHarness)
      m_harness = CreateWindowExW(0, L"AutoTestHarness", L"AutoTest", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_TRUE(QvHost::instance().loadModule(L"dbtextdump.qmx"));
  }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static OdDbDatabase& drawing() { return *oddbHostApplicationServices()->workingDatabase(); }
  std::string path(const std::string& name) const { return std::string(m_folder) + "/" + name; }
  // What the prompts will ask for is queued first, in order, because the command reads it while
  // runCommand is running.
  static void run(const std::wstring& command, const std::vector<std::wstring>& inputs) {
    for (const std::wstring& input : inputs)
      console().pushInput(input);
    QvHost::instance().runCommand(command);
  }
  void exportTo(const std::string& file) { run(L"EXPORTTXT", {qvwin::wide(path(file))}); }

  char m_folder[64];
  HWND m_harness = nullptr;
};

TEST_F(TestCommands, WithTheHarnessWindowExportTxtAsksOnlyForThePath) {
  load(true);
  exportTo("dump.txt");
  std::string dump = readFile(path("dump.txt"));
  // rfind with position 0 can match only at the start, so this is a starts-with test.
  EXPECT_EQ(dump.rfind("AcDbLayerTable\n\tAcDbSymbolTable Start\n", 0), 0u);
  EXPECT_EQ(console().transcript(), L"input exporttxt path:" + qvwin::wide(path("dump.txt")));
}

TEST_F(TestCommands, WithoutTheHarnessOnlyTheGuardNumberLetsTheDumpBeWritten) {
  load(false);
  run(L"EXPORTTXT", {L"12345", qvwin::wide(path("wrong.txt"))});
  EXPECT_FALSE(exists(path("wrong.txt")));
  EXPECT_EQ(console().transcript().find(L"input exporttxt path:"), std::wstring::npos);
  run(L"EXPORTTXT", {std::to_wstring(kDefaultGuardNumber), qvwin::wide(path("right.txt"))});
  EXPECT_TRUE(exists(path("right.txt")));

  // The number is a setting of the module.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(qvrxProductKey()) + L"\\dbtextdump").c_str(), 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The module is already loaded, so the new number has to be read when the command runs. It swaps
  // the two cases above: 12345 now opens the way and the default no longer does.
  DWORD chosen = 12345;
  RegSetValueExW(key, L"GuardNumber", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&chosen), sizeof chosen);
  RegCloseKey(key);
  run(L"EXPORTTXT", {std::to_wstring(kDefaultGuardNumber), qvwin::wide(path("old.txt"))});
  run(L"EXPORTTXT", {L"12345", qvwin::wide(path("chosen.txt"))});
  EXPECT_FALSE(exists(path("old.txt")));
  EXPECT_TRUE(exists(path("chosen.txt")));
}

TEST_F(TestCommands, AnEmptyCancelledOrOverlongPathWritesNothingAndPrintsNothing) {
  load(true);
  run(L"EXPORTTXT", {L""});
  run(L"EXPORTTXT", {L"^C"});
  run(L"EXPORTTXT", {qvwin::wide(path(std::string(520, 'x')))});
  // Comparing the whole transcript shows that no message follows the prompts: the empty input
  // echoes nothing, the cancel shows as *Cancel* and the long path is echoed in full.
  EXPECT_EQ(console().transcript(), L"input exporttxt path:input exporttxt path:*Cancel*input exporttxt path:" +
                                        qvwin::wide(path(std::string(520, 'x'))));
}

TEST_F(TestCommands, AnExistingFileIsReplacedWhole) {
  load(true);
  // The dump is expected to hold no # at all, so a file opened without truncation would show
  // leftover marks past the end of a shorter dump.
  std::ofstream(path("dump.txt")) << std::string(200000, '#');
  exportTo("dump.txt");
  std::string dump = readFile(path("dump.txt"));
  EXPECT_EQ(dump.find('#'), std::string::npos);
  const std::string end = "\nAcDbBlockTable\n\t<*Model_Space>\n";
  EXPECT_EQ(dump.substr(dump.size() - end.size()), end);
}

// A dimension whose measurement fails the way a broken drawing would.
class ThrowingDimension : public OdDbRotatedDimension {
public:
  // Thrown rather than returned, so the error leaves the walk in the middle of this entity.
  OdResult measurement(double&) const override { throw OdError(eGeneralModelingFailure); }
};

TEST_F(TestCommands, AFailingWalkKeepsItsLinesAndEndsWithTheTwoErrorLines) {
  load(true);
  appendEntity(drawing(), new ThrowingDimension);
  exportTo("dump.txt");
  std::string dump = readFile(path("dump.txt"));
  // The lines up to the one before the measurement stay and end in a bare line feed; the two error
  // lines end in carriage return and line feed.
  const std::string tail = "\t\tAdesk::Boolean isUsingDefaultTextPosition() : 1\nDataError\r\n";
  size_t at = dump.find(tail);
  ASSERT_NE(at, std::string::npos) << dump.substr(dump.size() > 400 ? dump.size() - 400 : 0);
  std::string advisory = dump.substr(at + tail.size());
  EXPECT_EQ(advisory.substr(advisory.size() - 2), "\r\n");
  EXPECT_NE(advisory.find("EXPORTTXT"), std::string::npos);
  // The first line feed is the last character, so the advisory is a single line with nothing after
  // it.
  EXPECT_EQ(advisory.find('\n'), advisory.size() - 1);
}

TEST_F(TestCommands, TextIsWrittenInTheAnsiCodePage) {
  load(true);
  auto* text = new OdDbText;
  // Two Chinese characters, a Thai one and 5000 letters: code page 936 has the first two but not
  // the third, and the length shows that a long value isn't cut.
  text->setTextString(std::wstring(L"\u5e73\u9762 \u0e01 ") + std::wstring(5000, L'w'));
  OdDbObjectId id = appendEntity(drawing(), text);
  const std::string label = "\t\tconst ACHAR * textString() : ";

  exportTo("utf8.txt");
  std::string utf8 = dumpkit::entityDump(readFile(path("utf8.txt")), dumpkit::handleText(id));
  EXPECT_NE(utf8.find(label + "\xe5\xb9\xb3\xe9\x9d\xa2 \xe0\xb8\x81 " + std::string(5000, 'w') + "\n"),
            std::string::npos);

  qvwin::setAnsiCodePage(936);
  exportTo("gbk.txt");
  std::string gbk = readFile(path("gbk.txt"));
  // The character the code page lacks becomes its default character.
  EXPECT_NE(gbk.find(label + "\xc6\xbd\xc3\xe6 ? " + std::string(5000, 'w') + "\n"), std::string::npos);
}

TEST_F(TestCommands, UnloadingRemovesAllFourCommands) {
  load(false);
  for (const wchar_t* name : {L"BEGINAUTOTEST", L"ENDAUTOTEST", L"EXPORTTXT", L"RECORDCAP"}) {
    const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->group, OdString(L"QVAD_TEST_QMX"));
    EXPECT_EQ(command->localName, OdString(name));
  }
  QvHost::instance().unloadModule(L"dbtextdump.qmx");
  for (const wchar_t* name : {L"BEGINAUTOTEST", L"ENDAUTOTEST", L"EXPORTTXT", L"RECORDCAP"})
    EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(name), nullptr) << name;
}

// The samples of a record file.
std::vector<tag_CurProcessInfo> readRecords(const std::string& bytes) {
  std::vector<tag_CurProcessInfo> records;
  // The file starts with an eight-byte count; a record is a four-byte length and 152 bytes of
  // sample, 156 together. The second record thus has its length at 8 + 156 = 164 and its sample at
  // 168. The bytes must hold the count and all the records it promises.
  int64_t count = 0;
  std::memcpy(&count, bytes.data(), 8);
  for (int64_t i = 0; i < count; ++i) {
    int32_t length = 0;
    std::memcpy(&length, bytes.data() + 8 + 156 * i, 4);
    EXPECT_EQ(length, 152);
    tag_CurProcessInfo record;
    std::memcpy(&record, bytes.data() + 12 + 156 * i, sizeof record);
    records.push_back(record);
  }
  return records;
}

std::wstring nameOf(const tag_CurProcessInfo& record) {
  std::wstring name;
  // The name ends at the first zero unit, or after the whole array when there is none.
  for (uint16_t unit : record.name) {
    if (!unit)
      break;
    name += static_cast<wchar_t>(unit);
  }
  return name;
}

TEST_F(TestCommands, BeginAndEndMakeARecordFileOf320Bytes) {
  load(false);
  appendEntity(drawing(), new OdDbText);
  run(L"BEGINAUTOTEST", {});
  run(L"ENDAUTOTEST", {qvwin::wide(path("run.rec"))});
  std::string bytes = readFile(path("run.rec"));
  // 8 bytes of count and 2 records of 156 make 320.
  ASSERT_EQ(bytes.size(), 320u);
  std::vector<tag_CurProcessInfo> records = readRecords(bytes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(nameOf(records[0]), L"BEGIN");
  EXPECT_EQ(records[0].flag, 0);
  EXPECT_EQ(nameOf(records[1]), L"END");
  EXPECT_EQ(records[1].flag, 1);
  for (const tag_CurProcessInfo& record : records) {
    EXPECT_EQ(record.reserved, 0);
    EXPECT_EQ(record.objectCount, drawing().approxNumObjects());
    EXPECT_GT(record.workingSetSize, 0u);
    // The unused rest of the 64 units must be zero, so no stray memory reaches the file.
    for (size_t i = nameOf(record).size(); i < 64; ++i)
      EXPECT_EQ(record.name[i], 0);
  }
  EXPECT_EQ(console().transcript(), L"File Name:" + qvwin::wide(path("run.rec")));
  // A written file ends the collection.
  run(L"ENDAUTOTEST", {qvwin::wide(path("alone.rec"))});
  std::vector<tag_CurProcessInfo> alone = readRecords(readFile(path("alone.rec")));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(nameOf(alone[0]), L"END");
}

TEST_F(TestCommands, RecordCapAddsTwoSamplesUnderTheTypedName) {
  load(false);
  run(L"RECORDCAP", {L"LINE"});
  run(L"RECORDCAP", {L"^C"});
  // 64 characters fill the name array and leave no room for a closing zero; like the cancelled
  // name, this one adds no sample.
  run(L"RECORDCAP", {std::wstring(64, L'n')});
  run(L"ENDAUTOTEST", {qvwin::wide(path("run.rec"))});
  std::vector<tag_CurProcessInfo> records = readRecords(readFile(path("run.rec")));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(nameOf(records[0]), L"LINE");
  EXPECT_EQ(records[0].flag, 1);
  EXPECT_EQ(nameOf(records[1]), L"LINE");
  EXPECT_EQ(records[1].flag, 0);
  EXPECT_GE(records[1].tickCount, records[0].tickCount);
  EXPECT_EQ(nameOf(records[2]), L"END");
}

TEST_F(TestCommands, EndAutoTestKeepsItsSamplesUntilAFileIsWrittenWhole) {
  load(false);
  run(L"BEGINAUTOTEST", {});
  run(L"ENDAUTOTEST", {L"^C"});
  run(L"ENDAUTOTEST", {qvwin::wide(path("missing/run.rec"))});
  run(L"ENDAUTOTEST", {qvwin::wide(path(std::string(300, 'r')))});
  run(L"ENDAUTOTEST", {qvwin::wide(path("run.rec"))});
  std::vector<tag_CurProcessInfo> records = readRecords(readFile(path("run.rec")));
  // One BEGIN and an END from each of the four ENDAUTOTEST runs, the three that wrote no file
  // included.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(nameOf(records[0]), L"BEGIN");
  for (size_t i = 1; i < 5; ++i)
    EXPECT_EQ(nameOf(records[i]), L"END");
}

TEST_F(TestCommands, AFileThatCannotBeWrittenWholeIsRemoved) {
  // In a child whose files may not grow past 1 KiB.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Growing a file past the limit raises SIGXFSZ, which would kill the child; ignored, it lets
    // the write fail with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    OutputFile file;
    bool opened = file.open(qvwin::wide(path("cut.txt")));
    std::string big(4096, 'x');
    bool written = file.write(big.data(), big.size());
    bool closed = file.close();
    load(true);
    exportTo("cut-dump.txt");
    // _exit keeps the child out of TearDown, which would delete the folder the parent still has to
    // look into. Only the OutputFile results travel in the exit code; the parent checks for itself
    // that the dump is absent.
    _exit(opened && !written && !closed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(exists(path("cut.txt")));
  EXPECT_FALSE(exists(path("cut-dump.txt")));
}

}  // namespace
