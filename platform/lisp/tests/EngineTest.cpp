/*
 * Runs Lisp through the whole host, as a user at the command line would. Each test feeds lines to
 * the console as a script and looks for expected pieces in the transcript, while dialogs are
 * operated by drivers defined in Lisp-like text. The fixture gives each test a fresh home folder
 * and attaches the engine after the host has started. The tests cover dialogs, prompts and
 * commands, file access, and recovery from errors.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/Console.h"
#include "host/Host.h"
#include "host/SysVars.h"
#include "lisp/DialogScript.h"
#include "lisp/Engine.h"
#include "lisp/Printer.h"
#include "mfc/DialogDriver.h"
#include "win/Text.h"

namespace {

const char kOrderDcl[] =
    "order : dialog { label = \"Order\";\n"
    "  : edit_box { key = \"name\"; label = \"Name:\"; }\n"
    "  : list_box { key = \"dish\"; }\n"
    "  : radio_row { : radio_button { key = \"small\"; label = \"Small\"; }\n"
    "                : radio_button { key = \"large\"; label = \"Large\"; } }\n"
    "  : button { key = \"boom\"; label = \"Boom\"; }\n"
    "  ok_cancel; }\n";

// All variables are local to c:order, so each run starts afresh. The accept action reads the tiles
// before done_dialog, and the boom action fails on purpose.
const char kOrderLsp[] =
    "(defun c:order (/ id status name dish size)\n"
    "  (setq id (load_dialog \"order\"))\n"
    "  (new_dialog \"order\" id)\n"
    "  (start_list \"dish\") (mapcar 'add_list '(\"soup\" \"salad\" \"stew\")) (end_list)\n"
    "  (setq size \"small\")\n"
    "  (action_tile \"small\" \"(setq size $key)\")\n"
    "  (action_tile \"large\" \"(setq size (strcat $key \\\" \\\" $value))\")\n"
    "  (action_tile \"boom\" \"(car 1)\")\n"
    "  (action_tile \"accept\" \"(setq name (get_tile \\\"name\\\") dish (get_tile \\\"dish\\\")) (done_dialog 1)\")\n"
    "  (setq status (start_dialog))\n"
    "  (unload_dialog id)\n"
    "  (princ (list status name dish size (getvar \"DIASTAT\")))\n"
    "  (princ))\n";

class Engine : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/lisp-engine-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_home = folder;
    setenv("QV_HOME", folder, 1);
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
    // The engine attaches to a running host, and TearDown detaches it before the host shuts down.
    engine.attach();
  }
  void TearDown() override {
    engine.detach();
    qvmfc::clearDialogDrivers();
    QvHost::instance().shutDown();
    // The second folder is made by the file access test beside the home folder, so it has to be
    // removed by name.
    std::system(("rm -rf " + m_home + " " + m_home + "-outside").c_str());
  }

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::string path = m_home + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // Runs the lines as a script and returns what the command line showed.
  std::wstring script(const std::wstring& lines) {
    // Cleared first, so the result holds only what these lines produced. Definitions and variables
    // do persist from one call to the next within a test.
    console().clearTranscript();
    console().pushScript(lines);
    QvHost::instance().runScript();
    return console().transcript();
  }
  const std::string& home() const { return m_home; }

  QvLispEngine engine;

private:
  std::string m_home;
};

bool contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

TEST_F(Engine, ADialogProgramRunsHeadlessWithItsActionsAndReportsWhatTheUserChose) {
  write("order.dcl", kOrderDcl);
  std::string program = write("order.lsp", kOrderLsp);
  std::string failure;
  // The driver has to exist before ORDER opens the dialog, as nobody else would operate it.
  ASSERT_TRUE(qvlispDefineDialogDrivers(
      L"(\"order\" (type \"name\" \"Ada\") (select \"dish\" 2) (click \"large\") (click \"accept\"))", failure))
      << failure;
  std::wstring shown = script(L"(load \"" + qvwin::wide(program) + L"\")\nORDER\n");
  // Status 1, name Ada, dish 2 (the tile's index, not its text), size "large 1" from $key and
  // $value, and DIASTAT 1. princ prints strings without quotes, directly after the echoed command.
  EXPECT_TRUE(contains(shown, L"\nCommand: ORDER(1 Ada 2 large 1 1)")) << qvwin::utf8(shown);

  // The earlier driver is dropped so that only the new one answers for "order".
  qvmfc::clearDialogDrivers();
  qvlispDefineDialogDrivers(L"(\"order\" (click \"cancel\"))", failure);
  shown = script(L"ORDER\n");
  // The accept action did not run, so name and dish stay nil and size keeps its initial "small".
  // Both the status and DIASTAT are 0.
  EXPECT_TRUE(contains(shown, L"(0 nil nil small 0)")) << qvwin::utf8(shown);

  // An error in an action closes the dialog and ends the program, reported
  // once through *error*.
  qvmfc::clearDialogDrivers();
  qvlispDefineDialogDrivers(L"(\"order\" (click \"boom\") (click \"accept\"))", failure);
  shown = script(L"(defun *error* (m) (princ (strcat \"[\" m \"]\")))\nORDER\n");
  EXPECT_TRUE(contains(shown, L"[bad argument type: consp 1]")) << qvwin::utf8(shown);
  // A status of 1 would begin the printed list with "(1 ", so its absence shows that the click on
  // accept had no effect.
  EXPECT_FALSE(contains(shown, L"(1 ")) << "nothing after start_dialog ran";
  EXPECT_TRUE(contains(script(L"(+ 1 1)\n"), L"\n2")) << "the host goes on";
}

TEST_F(Engine, ProgramsPromptRunCommandsAndReadTheHostsVariablesAndEntities) {
  // The lines after the first form answer its three prompts in order. The T given to getstring
  // lets the name contain a space, and N is completed to the keyword No. Later forms query the
  // entity that the LINE command has just made, so their order matters.
  std::wstring shown = script(
      L"(list (getint \"Count: \") (getstring T \"Name: \") (progn (initget \"Yes No\") (getkword \"Sure? \")))\n"
      L"5\nAda Lovelace\nN\n"
      L"(getpoint \"Where: \")\n1,2\n"
      L"(command \"LINE\" '(0 0) '(3 4) \"\")\n"
      L"(cdr (assoc 11 (entget (entlast))))\n"
      L"(cdr (assoc 0 (entget (entlast))))\n"
      L"(list (setvar \"DIMZIN\" 0) (rtos 2.5 2 2) (getvar \"DIMZIN\"))\n"
      L"(setvar \"DIMZIN\" \"x\")\n"
      L"(defun c:hello () (alert \"Hi\") (princ \"hello\") (princ))\nHELLO\n");
  EXPECT_TRUE(contains(shown, L"\n(5 \"Ada Lovelace\" \"No\")")) << qvwin::utf8(shown);
  EXPECT_TRUE(contains(shown, L"\n(1.0 2.0 0.0)"));
  EXPECT_TRUE(contains(shown, L"\n(3.0 4.0 0.0)")) << "the line that command drew";
  EXPECT_TRUE(contains(shown, L"\n\"LINE\""));
  // Arguments are evaluated from left to right, so DIMZIN is already 0 when rtos runs and the
  // trailing zero of 2.50 is kept.
  EXPECT_TRUE(contains(shown, L"\n(0 \"2.50\" 0)"));
  EXPECT_TRUE(contains(shown, L"; error: variable setting rejected: \"DIMZIN\" \"x\""));
  EXPECT_TRUE(contains(shown, L"Command: HELLO") && contains(shown, L"Hi")) << "the alert's text reached the user";
  EXPECT_TRUE(contains(shown, L"hello\nCommand:")) << "(princ) ends quietly";
  resbuf active{};
  qvedGetVar(L"CMDACTIVE", &active);
  EXPECT_EQ(active.resval.rint, 0) << "no evaluation runs any more";
}

TEST_F(Engine, FilesAreReadAndWrittenOnlyInsideTheAllowedFolders) {
  // The path starts with the home folder's own path, so a bare prefix comparison would wrongly
  // count it as inside.
  std::string outside = home() + "-outside";
  mkdir(outside.c_str(), 0700);
  std::ofstream(outside + "/secret.txt") << "secret\n";
  // The link's own path is inside the home folder while its target is outside, so the target has
  // to decide.
  symlink((outside + "/secret.txt").c_str(), (home() + "/link.txt").c_str());
  std::wstring inside = qvwin::wide(home());
  // The three refused opens come before TRUSTEDPATHS is set; the same secret.txt is then opened
  // again and must succeed. In the notes, princ writes 2 without a line end, yet read-line returns
  // it as a line before giving nil.
  std::wstring shown = script(
      L"(setq f (open \"" + inside + L"/notes.txt\" \"w\")) (write-line \"first\" f) (princ 2 f) (close f)\n"
      L"(setq f (open \"" + inside + L"/notes.txt\" \"r\")) (list (read-line f) (read-line f) (read-line f))\n"
      L"(open \"" + qvwin::wide(outside) + L"/secret.txt\" \"r\")\n"
      L"(open \"" + inside + L"/link.txt\" \"r\")\n"
      L"(open \"" + inside + L"/../" + qvwin::wide(outside.substr(outside.rfind('/') + 1)) + L"/x.txt\" \"w\")\n"
      L"(setvar \"TRUSTEDPATHS\" \"" + qvwin::wide(outside) + L"\")\n"
      L"(read-line (open \"" + qvwin::wide(outside) + L"/secret.txt\" \"r\"))\n"
      L"(findfile \"notes.txt\")\n"
      L"(load \"missing\")\n"
      L"(load \"missing\" 'none)\n");
  EXPECT_TRUE(contains(shown, L"\n(\"first\" \"2\" nil)")) << qvwin::utf8(shown);
  // Each pattern joins the end of the echoed input to the nil that follows it, which ties the
  // refusal to that particular open.
  for (const wchar_t* refused : {L"secret.txt\" \"r\")\nnil", L"link.txt\" \"r\")\nnil", L"x.txt\" \"w\")\nnil"})
    EXPECT_TRUE(contains(shown, refused)) << "outside, through a link and through .. are refused: " << refused;
  EXPECT_TRUE(contains(shown, L"\n\"secret\"")) << "a trusted folder is allowed";
  EXPECT_TRUE(contains(shown, L"\n\"" + inside)) << "findfile searches the allowed folders";
  EXPECT_TRUE(contains(shown, L"; error: LOAD failed: \"missing\""));
  // The second argument of load is returned in place of an error when the file is missing.
  EXPECT_TRUE(contains(shown, L"\nNONE"));
}

TEST_F(Engine, HostileInputAtThePromptEndsInAnErrorAndTheHostGoesOn) {
  // The unclosed strcat must fail by itself without swallowing the lines after it. Twenty-one
  // doublings of ten characters would reach 20971520, and r calls itself without end, so each runs
  // into its own limit.
  std::wstring shown = script(
      L"(setq a 5)\n!a\n(+ 1 2))\n(strcat \"open\"\n"
      L"(setq s \"0123456789\") (repeat 21 (setq s (strcat s s)))\n"
      L"(defun r (n) (r n)) (r 1)\n"
      L"(+ a 1)\n");
  EXPECT_TRUE(contains(shown, L"Command: !a\n5"));
  EXPECT_TRUE(contains(shown, L"; error: extra right paren on input"));
  EXPECT_TRUE(contains(shown, L"; error: malformed list on input"));
  EXPECT_TRUE(contains(shown, L"; error: insufficient string space"));
  EXPECT_TRUE(contains(shown, L"; error: internal stack limit reached (simulated)"));
  // The variable from the first line is still 5 after all the failures.
  EXPECT_TRUE(contains(shown, L"Command: (+ a 1)\n6")) << qvwin::utf8(shown);
}

}  // namespace
