/*
 * Checks the built-in sources from two sides. The first test parses them directly into a tree and
 * accepts no message at all. The second loads a user file whose dialog names the standard tiles,
 * then compares entries of the resulting definition table with their expected base, class and
 * attributes. Both draw on the same list of names, so a name added there is checked in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "loader/BuiltInSources.h"
#include "loader/DCLLoader.h"

namespace DCLNamespace {
namespace {

using testing::TempFolder;
using testing::utf8;
using testing::utf8Messages;

const std::vector<std::string> kStandardNames = {
    "row", "column", "boxed_row", "boxed_column", "radio_row", "radio_column", "boxed_radio_row",
    "boxed_radio_column", "concatenation", "paragraph", "text_part", "spacer_0", "spacer_1", "retirement_button",
    "ok_button", "cancel_button", "help_button", "info_button", "errtile", "ok_only", "ok_cancel", "ok_cancel_help",
    "ok_cancel_help_info", "ok_cancel_help_errtile", "default_dcl_settings"};

using BuiltInSources = testing::WithResourceModule;

// Names are defined before their first use, and every value has a kind its
// attribute word accepts.
TEST_F(BuiltInSources, ParseWithoutAMessageEvenWithTypeChecks) {
  DCLAst tree(true);
  tree.auditLevel = 3;
  DCLSourceStack sources;
  DCLMessageList messages;
  ASSERT_TRUE(parseBuiltInSources(tree, sources, messages)) << ::testing::PrintToString(utf8Messages(messages));
  EXPECT_TRUE(tree.forwardRefs.empty());
  for (const std::string& name : kStandardNames) {
    ASSERT_NE(tree.find(name), nullptr) << name;
    // Finding a name is not enough, because an entry in the tree may be a mere placeholder without
    // a definition.
    EXPECT_FALSE(tree.find(name)->placeholder) << name;
  }
  // Each definition remembers the source it came from, and these two names come from different
  // ones.
  EXPECT_EQ(tree.find("ok_cancel")->source, "res_50014");
  EXPECT_EQ(tree.find("dialog")->source, "res_50015");
}

TEST_F(BuiltInSources, GiveFilesTheirClustersSpacersAndButtonRows) {
  TempFolder folder;
  std::string source = "all : dialog {\n";
  // Puts each name on its own line as a child of one dialog. default_dcl_settings is left out here
  // and is checked in the first test alone.
  for (const std::string& name : kStandardNames)
    if (name != "default_dcl_settings")
      source += "  " + name + ";\n";
  source += "}\ns : slider { }\n";
  DCLLoader loader;
  int32_t id = testing::loadPath(loader, folder.write("all.dcl", source));
  ASSERT_NE(id, 0) << ::testing::PrintToString(utf8Messages(loader.messages()));
  ASSERT_NE(loader.findDialogDefinition(L"all", id), nullptr);

  // Attributes are written as "name=value" and compared as a vector, so their order in the
  // definition counts as well as their values.
  struct Expected {
    std::wstring name;
    std::wstring base;
    int32_t tileClass;
    std::vector<std::string> attributes;
  };
  // The table holds more than the source says: `all` and `s` set no attributes in the file, yet a
  // layout is expected for both. An empty value is kept too, as "label=" in errtile shows.
  const std::vector<Expected> expected = {
      {L"all", L"dialog", kDialogClass, {"layout=vertical"}},
      {L"s", L"slider", kControlClass, {"layout=horizontal"}},
      {L"boxed_radio_column", L"radio_cluster", kClusterClass, {"boxed=true", "layout=vertical"}},
      {L"spacer_0", L"spacer", kSpacerClass,
       {"width=0", "height=0", "horizontal_margin=none", "vertical_margin=none"}},
      {L"ok_cancel", L"cluster", kClusterClass, {"fixed_width=true", "alignment=centered", "layout=horizontal"}},
      {L"cancel_button", L"button", kControlClass,
       {"label=Cancel", "key=cancel", "is_cancel=true", "width=8", "fixed_width=true", "alignment=centered"}},
      {L"errtile", L"text", kControlClass, {"key=error", "label=", "width=35"}},
  };
  const TileDefTable& table = *loader.dialogFile(id);
  for (const Expected& e : expected) {
    // Stops the test before at(), which would throw for a missing name.
    ASSERT_TRUE(table.count(e.name)) << utf8(e.name);
    const TileDefinition& definition = *table.at(e.name);
    EXPECT_EQ(definition.base, e.base) << utf8(e.name);
    EXPECT_EQ(definition.tileClass, e.tileClass) << utf8(e.name);
    std::vector<std::string> attributes;
    // A definition keeps children and attributes in one list, so the children are skipped here.
    for (const TileDefItem& item : definition.items)
      if (!item.isChild)
        attributes.push_back(utf8(item.name) + "=" + utf8(item.value));
    EXPECT_EQ(attributes, e.attributes) << utf8(e.name);
  }

  // The one button of ok_only also answers Escape.
  const TileDefinition& okOnly = *table.at(L"ok_only");
  // Guards the index below: the button is the third of the four items, and its own definition
  // hangs on that item's `child`.
  ASSERT_EQ(okOnly.items.size(), 4u);
  const TileDefinition& button = *okOnly.items[2].child;
  EXPECT_EQ(button.base, L"button");
  EXPECT_EQ(utf8(button.items.at(0).name), "is_cancel");
}

}  // namespace
}  // namespace DCLNamespace
