/*
 * Runs DCL sources through DCLLoader from file to resolved definitions and compares ids, flattened
 * items and message texts. A test writes its source into a temporary folder, loads it by path and
 * uses the returned id to reach the table of definitions, or the dialog lookup with its extra
 * button rule. Messages stay in the loader's list until they are taken, so a test that expects an
 * exact list has to drain what an earlier load left. The fixture opens the resource module around
 * each test body; the tests about that module open and close it by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "loader/DCLLoader.h"
#include "support/ResourceModule.h"
#include "win/CodePage.h"
#include "win/Module.h"

namespace DCLNamespace {
namespace {

using testing::CodePageScope;
using testing::TempFolder;
using testing::utf8;

// Attributes as "name=value", children as "[name]" (inline ones as "[]").
std::vector<std::string> itemsOf(const TileDefinition& definition) {
  // Items are flattened in their stored order, so comparing the result checks the order of
  // inheritance as well as the contents.
  std::vector<std::string> items;
  for (const TileDefItem& item : definition.items)
    items.push_back(item.isChild ? "[" + utf8(item.name) + "]" : utf8(item.name) + "=" + utf8(item.value));
  return items;
}

class Loader : public testing::WithResourceModule {
 protected:
  // Loads the source from a file of the folder; returns the id, 0 on failure.
  int32_t load(const std::string& source, const std::string& name = "dialog.dcl") {
    // With the default name a second load overwrites the first file on disk. Tests that load
    // several sources rely on the loader telling them apart by id, not by path.
    return loadPath(folder.write(name, source));
  }
  int32_t loadPath(const std::string& path) { return testing::loadPath(loader, path); }
  std::vector<std::string> takeMessages() { return testing::takeMessages(loader.messages()); }
  // An unknown id or name yields a shared empty definition, so a failed lookup shows up as a
  // failed comparison and not as a crash. Otherwise the reference leads into the loader's own
  // table, so use it while that file is still loaded.
  const TileDefinition& definition(int32_t id, const std::wstring& name) {
    const TileDefTable* table = loader.dialogFile(id);
    static const TileDefinition none;
    if (!table || !table->count(name))
      return none;
    return *table->at(name);
  }

  // Declared before the loader, so the files are removed after the loader is destroyed. TearDown
  // has closed the resource module before either of them goes.
  TempFolder folder;
  DCLLoader loader;
};

// Ids count up from 1, and an unloaded id is not handed out again: after unloading 1 the next load
// gets 3. The broken source returns 0 and uses up no number, so the load after it gets 4.
TEST_F(Loader, FilesGetIdsThatAreNeverReused) {
  EXPECT_EQ(load("a : dialog { ok_only; }"), 1);
  EXPECT_EQ(load("b : dialog { ok_only; }"), 2);
  EXPECT_TRUE(loader.unloadDialogFile(1));
  EXPECT_FALSE(loader.unloadDialogFile(1));
  EXPECT_EQ(loader.dialogFile(1), nullptr);
  EXPECT_EQ(load("a : dialog { ok_only; }"), 3);
  EXPECT_EQ(load("broken : dialog {"), 0);
  EXPECT_FALSE(takeMessages().empty());
  EXPECT_EQ(load("c : dialog { ok_only; }"), 4);

  // Both the path and the place for the id are required; a null for either makes the load return
  // false.
  int32_t id = 0;
  EXPECT_FALSE(loader.loadFile(nullptr, &id));
  EXPECT_FALSE(loader.loadFile(L"x.dcl", nullptr));
}

// A definition's own attributes come first, then those of each base that are not set yet. For
// "other" that gives its own label "B", then fixed_width from mybutton, whose label "A" is
// dropped.
TEST_F(Loader, InheritedAttributesFollowTheDefinitionsOwn) {
  int32_t id = load(
      "mybutton : button { label = \"A\"; fixed_width = true; }\n"
      "other : mybutton { label = \"B\"; }\n"
      "mine : retirement_button { label = \"C\"; fixed_width = false; }\n"
      "yours : mine { key = \"y\"; }\n");
  ASSERT_NE(id, 0) << ::testing::PrintToString(takeMessages());
  const TileDefinition& other = definition(id, L"other");
  EXPECT_EQ(itemsOf(other), (std::vector<std::string>{"label=B", "fixed_width=true"}));
  // The base is the last name of the chain: "other" was written with mybutton, which in turn leads
  // to button.
  EXPECT_EQ(other.base, L"button");
  EXPECT_EQ(other.tileClass, kControlClass);
  EXPECT_TRUE(other.resolved);

  const TileDefinition& yours = definition(id, L"yours");
  // The key is its own, label and fixed_width come from "mine", and width and alignment can come
  // only from the built-in retirement_button, since the source sets neither.
  EXPECT_EQ(itemsOf(yours), (std::vector<std::string>{"key=y", "label=C", "fixed_width=false", "width=8",
                                                      "alignment=centered"}));
  EXPECT_EQ(yours.base, L"button");
  // Built-in definitions enter the table only when the file reaches them.
  EXPECT_NE(loader.dialogFile(id)->count(L"retirement_button"), 0u);
  EXPECT_EQ(loader.dialogFile(id)->count(L"ok_button"), 0u);
}

// The class depends on where the chain of bases ends, not on the name written after the colon. For
// instance, radio_row leads to radio_cluster, which gives the cluster class. The dcl_settings
// definition stands last, yet its level 0 also covers the undefined name above it.
TEST_F(Loader, ClassesFollowTheEndOfTheBaseChain) {
  int32_t id = load(
      "d : dialog { ok_only; }\n"
      "c : radio_row { }\n"
      "s : spacer_1 { }\n"
      "t : default_dcl_settings { }\n"
      "b : ok_button { }\n"
      "u : undefined_base { }\n"
      "dcl_settings : default_dcl_settings { audit_level = 0; }\n");
  ASSERT_NE(id, 0) << ::testing::PrintToString(takeMessages());
  EXPECT_EQ(definition(id, L"d").tileClass, kDialogClass);
  EXPECT_EQ(definition(id, L"c").tileClass, kClusterClass);
  EXPECT_EQ(definition(id, L"c").base, L"radio_cluster");
  EXPECT_EQ(definition(id, L"s").tileClass, kSpacerClass);
  EXPECT_EQ(definition(id, L"t").tileClass, kTileClass);
  EXPECT_EQ(definition(id, L"b").tileClass, kControlClass);
  EXPECT_EQ(definition(id, L"u").tileClass, kControlClass);
  // An undefined name loads at audit level 0, as a definition without items.
  EXPECT_TRUE(definition(id, L"undefined_base").items.empty());
}

// One outer pair of quotes is removed and nothing inside it: "  in  " keeps its blanks although
// another blank follows the closing quote, and the escaped quotes around q remain. An empty string
// stays as an item with an empty value. The last item, layout, is inherited from row.
TEST_F(Loader, ValuesLoseSurroundingBlanksAndOnePairOfQuotes) {
  int32_t id = load("x : row { a = \"OK\"; b = \"\"; c = \"  in  \" ; d = \"\\\"q\\\"\"; e = 5; }");
  ASSERT_NE(id, 0) << ::testing::PrintToString(takeMessages());
  EXPECT_EQ(itemsOf(definition(id, L"x")),
            (std::vector<std::string>{"a=OK", "b=", "c=  in  ", "d=\"q\"", "e=5", "layout=horizontal"}));
}

TEST_F(Loader, UndefinedNamesFailUnlessTheAuditLevelIsZero) {
  EXPECT_EQ(load("x : dialog { ok_only; nowhere; }"), 0);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"语法错误"});

  // The settings give audit_level twice, first 1 and then the tested value, so the load succeeds
  // only if the later one counts. Negative levels act like zero, even one too large for 32 bits.
  const std::vector<std::string> levels = {"0", "-3", "-99999999999"};
  for (const std::string& level : levels) {
    int32_t id = load("dcl_settings : default_dcl_settings { audit_level = 1; audit_level = " + level +
                      "; }\nx : dialog { ok_only; nowhere; }");
    EXPECT_NE(id, 0) << level << ::testing::PrintToString(takeMessages());
    EXPECT_TRUE(definition(id, L"nowhere").items.empty());
  }
}

// A string as width is a type error that goes unnoticed at level 1, so a failed load with one
// message shows that the checks ran. Levels above 3 are checked too, even one too large for 32
// bits, while a quoted "3" does not switch the checks on.
TEST_F(Loader, AuditLevelsTwoAndMoreParseAgainWithTypeChecks) {
  struct Case {
    std::string level;
    bool checked;
  };
  for (const Case& c : {Case{"1", false}, Case{"2", true}, Case{"3", true}, Case{"5", true},
                        Case{"99999999999", true}, Case{"\"3\"", false}}) {
    int32_t id = load("dcl_settings : default_dcl_settings { audit_level = " + c.level +
                      "; }\nx : dialog { width = \"wide\"; ok_only; }");
    EXPECT_EQ(id == 0, c.checked) << c.level;
    EXPECT_EQ(takeMessages().size(), c.checked ? 1u : 0u) << c.level;
  }
}

// The load accepts these sources, and the button rule is applied when a dialog is looked up. In
// "good" the buttons sit two levels down, inside a row and a column, and are still found. In
// "quoted" is_cancel is a string, which does not count as true. A row is no dialog, so "row_only"
// needs no button.
TEST_F(Loader, DialogsNeedADefaultOrCancelButton) {
  int32_t id = load(
      "good : dialog { : row { : column { ok_cancel; } } }\n"
      "own : dialog { : button { is_cancel = true; } }\n"
      "quoted : dialog { : button { is_cancel = \"true\"; } }\n"
      "without : dialog { : button { label = \"x\"; } }\n"
      "row_only : row { }\n");
  ASSERT_NE(id, 0) << ::testing::PrintToString(takeMessages());
  EXPECT_NE(loader.findDialogDefinition(L"good", id), nullptr);
  EXPECT_NE(loader.findDialogDefinition(L"own", id), nullptr);
  EXPECT_NE(loader.findDialogDefinition(L"row_only", id), nullptr);
  EXPECT_EQ(loader.findDialogDefinition(L"missing", id), nullptr);
  EXPECT_EQ(loader.findDialogDefinition(L"good", id + 1), nullptr);
  // Unknown names and ids give null without a message, whereas the two refused dialogs below add
  // one each.
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_EQ(loader.findDialogDefinition(L"quoted", id), nullptr);
  EXPECT_EQ(loader.findDialogDefinition(L"without", id), nullptr);
  EXPECT_EQ(takeMessages(), (std::vector<std::string>{"对话框 \n既无 \"确定\" 又无 \"取消\" 按钮",
                                                      "对话框 \n既无 \"确定\" 又无 \"取消\" 按钮"}));
}

TEST_F(Loader, SemanticErrorsFailTheLoad) {
  struct Case {
    std::string source;
    std::vector<std::string> messages;
  };
  // In order: a tile that contains itself, a button with a child, the same mistake inside a
  // dialog, which adds a second message, and two definitions that take built-in names. A taken
  // name is reported at the end of the file, so the line is the last one, 2 for the two-line
  // source.
  const std::vector<Case> cases = {
      {"x : row { x; }", {"语法错误"}},
      {"b : button { : button { } }", {"文件有语义错误"}},
      {"d : dialog { : button { : toggle { } } }", {"文件有语义错误", "语义错误"}},
      {"x : dialog { ok_only; }\ndialog { }", {"对话框文件有错误\n在文件结尾：行:2\n语法错误。\n符号：<EOF>Tile Name is "
                                              "Existed...\n"}},
      {"ok_cancel : row { }", {"对话框文件有错误\n在文件结尾：行:1\n语法错误。\n符号：<EOF>Tile Name is Existed...\n"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.source), 0) << c.source;
    EXPECT_EQ(takeMessages(), c.messages) << c.source;
  }
}

TEST_F(Loader, MissingFilesAreNamed) {
  EXPECT_EQ(loadPath(folder.path() + "/absent.dcl"), 0);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"无法打开文件 " + folder.path() + "/absent.dcl"});

  // The name is reported as the include wrote it, without a folder. One include that cannot be
  // opened fails the load even though the definitions around it are valid.
  EXPECT_EQ(load("a : dialog { ok_only; }\n@include \"gone.dcl\"\nb : dialog { ok_only; }"), 0);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"无法打开文件 gone.dcl"});

  // With nested includes the message names the innermost file that could not be opened, not the
  // middle one that asked for it.
  folder.write("middle.dcl", "m : row { }\n@include \"" + folder.path() + "/deeper.dcl\"");
  EXPECT_EQ(load("@include \"" + folder.path() + "/middle.dcl\"\nb : dialog { ok_only; }"), 0);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"无法打开文件 " + folder.path() + "/deeper.dcl"});
}

TEST_F(Loader, IncludesAreLookedForAsGivenThenBesideTheIncludingFile) {
  TempFolder other;
  other.write("shared.dcl", "from_beside : row { }");
  // The dialog uses a name that only the included file defines. An undefined name fails the load,
  // so success proves which shared.dcl was read. The blanks after the include name must not
  // matter.
  other.write("main.dcl", "@include \"shared.dcl\"  \nx : dialog { ok_only; from_beside; }");
  EXPECT_NE(loadPath(other.path() + "/main.dcl"), 0) << ::testing::PrintToString(takeMessages());

  // A file of that name in the current directory wins.
  folder.write("shared.dcl", "from_current : row { }");
  testing::CurrentDirectoryScope cwd(folder.path());
  // The same main file now fails: shared.dcl comes from the current directory and leaves
  // from_beside undefined.
  EXPECT_EQ(loadPath(other.path() + "/main.dcl"), 0);
  takeMessages();
  other.write("main.dcl", "@include \"shared.dcl\"\nx : dialog { ok_only; from_current; }");
  EXPECT_NE(loadPath(other.path() + "/main.dcl"), 0) << ::testing::PrintToString(takeMessages());
}

// Without the module the load fails silently, with no built-in tree and no message.
TEST_F(Loader, WithoutTheResourceModuleNothingLoads) {
  closeResourceModule();
  EXPECT_EQ(load("x : dialog { ok_only; }"), 0);
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_EQ(loader.builtInTree(), nullptr);

  // The same loader works once the module is open, so the failed attempt must leave nothing behind
  // that blocks a later one.
  openResourceModule();
  EXPECT_NE(load("x : dialog { ok_only; }"), 0);
  EXPECT_NE(loader.builtInTree(), nullptr);
}

// Closing unloads the module if opening it was what loaded it. If it was loaded already, opening
// must return that same handle and closing must leave it in place.
TEST(ResourceModule, OneLoadedBeforeIsLeftLoaded) {
  openResourceModule();
  ASSERT_NE(resourceModule(), nullptr);
  closeResourceModule();
  EXPECT_EQ(GetModuleHandleW(L"qvlspres.dll"), nullptr);

  // This takes the test's own reference to the module, given back by FreeLibrary at the end.
  HMODULE before = LoadLibraryW(L"qvlspres.dll");
  ASSERT_NE(before, nullptr);
  openResourceModule();
  EXPECT_EQ(resourceModule(), before);
  closeResourceModule();
  EXPECT_NE(GetModuleHandleW(L"qvlspres.dll"), nullptr);
  FreeLibrary(before);
}

TEST_F(Loader, NarrowTextFollowsTheAnsiCodePage) {
  // "中文" in code page 936 and in UTF-8, in the file's name and in a label.
  struct Case {
    unsigned codePage;
    std::string chinese;
  };
  for (const Case& c : {Case{936, "\xD6\xD0\xCE\xC4"}, Case{CP_UTF8, "\xE4\xB8\xAD\xE6\x96\x87"}}) {
    CodePageScope scope(c.codePage);
    // The file's name is UTF-8 on disk in both rounds, while the label's bytes follow the code
    // page of the round. Both labels must arrive as the same two wide characters.
    std::string path = folder.path() + "/\xE4\xB8\xAD\xE6\x96\x87.dcl";
    folder.write("\xE4\xB8\xAD\xE6\x96\x87.dcl", "x : dialog { label = \"" + c.chinese + "\"; ok_only; }");
    int32_t id = loadPath(path);
    ASSERT_NE(id, 0) << c.codePage << ::testing::PrintToString(takeMessages());
    EXPECT_EQ(definition(id, L"x").items.at(0).value, L"\u4e2d\u6587") << c.codePage;
  }
}

}  // namespace
}  // namespace DCLNamespace
