// The six save and close commands as the plug-in replaces them, against
// ordinary, read-only and collaborative drawings (the work area's save is
// a test double) and during a reference edit.
#include <filesystem>

#include "CollabFixture.h"
#include "FakeWorkArea.h"
#include "core/Collab.h"
#include "core/CommandOverrides.h"
#include "dwx/WorkArea.h"
#include "host/Console.h"
#include "host/DocManager.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "mfc/DialogDriver.h"

namespace {

// Runs the host's commands by name while the plug-in's replacements are installed, and tells from
// the traces who saved a drawing: a file in the scratch folder comes from the host, an entry in
// workArea.saved from the work area. open() makes a document with the wanted name and state, and
// run() queues the answers before it starts the command. Documents, console and the REFEDITNAME
// variable are shared by the process. SetUp therefore closes what is open, and TearDown puts the
// commands back and clears the variable.
class Overrides : public CollabFixture {
protected:
  void SetUp() override {
    CollabFixture::SetUp();
    qvDocManagerPtr()->closeAll();
    theCollab().workArea = &workArea;
    zorcollab::installCommandOverrides();
  }
  void TearDown() override {
    zorcollab::restoreCommandOverrides();
    setRefEdit(L"");
    CollabFixture::TearDown();
  }
  // Sets the name and the flags without writing a file, so written() is false until a command
  // saves the drawing. The new document becomes the current one, on which the next command works.
  QvApDocument* open(const std::string& name, bool modified, bool readOnly = false) {
    QvApDocument* document = qvDocManagerPtr()->newDocument();
    document->setFileName(widen((home / name).string()));
    document->setDbmod(modified ? 1 : 0);
    document->setReadOnly(readOnly);
    return document;
  }
  // An empty name means that no reference edit is going on. The cast is needed because the result
  // buffer's string member is not const.
  static void setRefEdit(const wchar_t* name) {
    resbuf value{};
    value.restype = RTSTR;
    value.resval.rstring = const_cast<wchar_t*>(name);
    qvedSetVar(L"REFEDITNAME", &value);
  }
  bool written(const std::string& name) const { return std::filesystem::exists(home / name); }
  // The inputs go in first, in the order of the prompts, since the command reads them while it
  // runs.
  static void run(const wchar_t* command, std::vector<std::wstring> inputs = {}) {
    for (const std::wstring& input : inputs)
      QvHostConsole::instance().pushInput(input);
    QvHost::instance().runCommand(command);
  }
  static int count() { return qvDocManagerPtr()->documentCount(); }

  FakeWorkArea workArea;
};

TEST_F(Overrides, SavingGoesToTheDwxFormOnlyForAWritableCollaborativeDrawing) {
  const struct {
    const char* which;
    const char* file;
    bool readOnly;
    bool refEdit;
    bool toDwx;
    bool byHost;
  } cases[] = {
      {"an ordinary drawing", "plain.dwg", false, false, false, true},
      {"a collaborative drawing", "site.dwx", false, false, true, false},
      {"a read-only collaborative drawing", "shared.dwx", true, false, false, false},
      {"a drawing in a reference edit", "edit.dwx", false, true, false, true},
  };
  // Both traces are checked, as neither follows from the other: the read-only drawing leaves none,
  // because its name prompt gets an empty answer, and edit.dwx is written by the host in spite of
  // its extension.
  for (const auto& c : cases) {
    // The list and the transcript keep growing, so without clearing them an earlier case could
    // satisfy a later one.
    workArea.saved.clear();
    QvHostConsole::instance().clearTranscript();
    QvApDocument* document = open(c.file, true, c.readOnly);
    setRefEdit(c.refEdit ? L"door" : L"");
    // A read-only drawing goes to the host, which asks for another name:
    // none is given.
    run(L"QSAVE", {L""});
    EXPECT_EQ(!workArea.saved.empty(), c.toDwx) << c.which;
    EXPECT_EQ(written(c.file), c.byHost) << c.which;
    if (c.readOnly) {
      EXPECT_NE(QvHostConsole::instance().transcript().find(L"is read-only"), std::wstring::npos);
    }
    // Each case closes its drawing, which also leaves none open for the last QSAVE.
    qvDocManagerPtr()->closeDocument(document);
  }
  setRefEdit(L"");
  run(L"QSAVE");
  EXPECT_TRUE(workArea.saved.empty()) << "no drawing: nothing happens";
}

TEST_F(Overrides, ACollaborativeDrawingCannotBeSavedUnderAnotherName) {
  open("site.dwx", true);
  run(L"SAVEAS", {widen((home / "copy.dwg").string())});
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"不能另存dwx文档，请使用导出功能。"});
  EXPECT_FALSE(written("copy.dwg"));
  // site.dwx is still open, but this drawing is now the current one. The command and the target
  // are the same as before, so the kind of drawing makes the difference.
  open("plain.dwg", true);
  run(L"SAVEAS", {widen((home / "copy.dwg").string())});
  EXPECT_TRUE(written("copy.dwg"));
}

TEST_F(Overrides, SaveAllSavesModifiedDrawingsEachItsWay) {
  open("site.dwx", true);
  open("plain.dwg", true);
  open("clean.dwg", false);
  open("shared.dwx", true, true);
  // One answer is enough for four drawings: site.dwx goes to the work area, plain.dwg already has
  // its name, clean.dwg is skipped as unmodified, and the read-only one alone asks.
  run(L"SAVEALL", {widen((home / "shared-copy.dwg").string())});
  EXPECT_EQ(workArea.saved, std::vector<std::wstring>{widen((home / "site.dwx").string())});
  EXPECT_TRUE(written("plain.dwg"));
  EXPECT_FALSE(written("clean.dwg"));
  EXPECT_TRUE(written("shared-copy.dwg")) << "a read-only drawing goes to the host, which asks for a name";
}

TEST_F(Overrides, CloseAsksAboutAChangedCollaborativeDrawing) {
  open("site.dwx", true);
  answerMessageBoxes({IDCANCEL});
  run(L"CLOSE");
  EXPECT_EQ(count(), 1) << "Cancel keeps it open";
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"是否将改动保存到" + widen((home / "site.dwx").string()) + L"？"});
  answerMessageBoxes({IDYES});
  run(L"CLOSE");
  EXPECT_EQ(count(), 0);
  // One entry after both rounds: Cancel saved nothing, Yes saved once.
  EXPECT_EQ(workArea.saved.size(), 1u);
  EXPECT_EQ(messageBoxes.size(), 2u) << "the host does not ask again";
  open("clean.dwx", false);
  run(L"CLOSE");
  EXPECT_EQ(count(), 0) << "an unchanged drawing closes without a question";
  EXPECT_EQ(messageBoxes.size(), 2u);
}

TEST_F(Overrides, CloseAllStopsAtTheFirstCancel) {
  open("one.dwx", true);
  open("two.dwx", true);
  open("three.dwx", true);
  // Two answers for three drawings. No closes the first without saving and Cancel ends the
  // command, so the third is never asked about and 3 - 1 = 2 stay open.
  answerMessageBoxes({IDNO, IDCANCEL});
  run(L"CLOSEALL");
  EXPECT_EQ(count(), 2) << "the first stays closed, the second cancelled";
  EXPECT_TRUE(workArea.saved.empty());
}

TEST_F(Overrides, CloseOthersKeepsTheCurrentDrawingCurrentAndActive) {
  QvApDocument* kept = open("kept.dwg", false);
  // With a single drawing there is nothing else to close, and that drawing has to survive.
  run(L"CLOSEOTHERS");
  EXPECT_EQ(count(), 1);
  open("a.dwg", false);
  open("b.dwx", true);
  // b.dwx was opened last and is current, so the drawing to keep is made current again before the
  // command. The one answer below is for b.dwx, as a.dwg is unmodified and closes without a
  // question.
  qvDocManagerPtr()->activateDocument(kept);
  answerMessageBoxes({IDNO});
  run(L"CLOSEOTHERS");
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(qvDocManagerPtr()->curDocument(), kept);
  EXPECT_EQ(qvDocManagerPtr()->mdiActiveDocument(), kept);
}

}  // namespace
