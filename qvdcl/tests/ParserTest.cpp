/*
 * Feeds short DCL sources straight to the parser, without the loader, and inspects the tree and
 * the messages it leaves. The fixture first parses a small built-in tree; each later parse clears
 * the file tree, sets its audit level and looks up names it does not define in the built-in one.
 * Messages are not cleared by a parse, so tests take them before they compare again. The
 * unescaping of string tokens is tested on its own, with no tree at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "language/StringValue.h"
#include "win/CodePage.h"

namespace DCLNamespace {
namespace {

using testing::CodePageScope;
using testing::CurrentDirectoryScope;
using testing::parseText;
using testing::TempFolder;

// A small built-in tree: the base words button and dialog, and a row.
class Parser : public ::testing::Test {
 protected:
  // No built-in tree is passed, because a tree marked as built-in resolves names against itself.
  // The checks are fatal, so a test body does not run on a base tree that failed to parse.
  void SetUp() override {
    ASSERT_TRUE(parseText(builtIn, "button { is_tab_stop = true; } dialog { } row : cluster { layout = horizontal; }",
                          messages, nullptr, "res_1"));
    ASSERT_TRUE(messages.empty());
  }

  // Parses into a fresh file tree at the audit level.
  bool parse(const std::string& source, int32_t auditLevel = 1) {
    tree.clear();
    // Set after clear, so the requested level holds whatever clear does to it, and before parsing,
    // since entries record the level they were parsed at.
    tree.auditLevel = auditLevel;
    return parseText(tree, source, messages, &builtIn);
  }
  std::vector<std::string> takeMessages() { return testing::takeMessages(messages); }

  // Nodes of the file tree point into this one, so it is declared first and destroyed last.
  DCLAst builtIn{true};
  DCLAst tree;
  DCLMessageList messages;
};

// Blanks and comments alone are a valid source: the parse succeeds and defines nothing.
TEST_F(Parser, EmptySourcesAddNothing) {
  for (const char* source : {"", "  // nothing\n/* at all */"}) {
    EXPECT_TRUE(parse(source)) << source;
    EXPECT_TRUE(tree.names.empty());
  }
  EXPECT_TRUE(messages.empty());
}

// The body yields five entries in source order: an attribute, a name not defined yet, a built-in
// word, an inline child and a bare block.
TEST_F(Parser, BodiesBecomeEntriesOfTheirNodes) {
  ASSERT_TRUE(parse("x : row { label = \"A\"; named; button; : named2 { width = 3; } { label = \"L\"; : button { } "
                    "key = k; } }"));
  EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(takeMessages());
  TileNode* x = tree.find("x");
  ASSERT_NE(x, nullptr);
  EXPECT_FALSE(x->placeholder);
  ASSERT_NE(x->base, nullptr);
  EXPECT_EQ(x->base->name, "row");
  // The base links to the very node of the built-in tree, not to a copy of it.
  EXPECT_EQ(x->base->node, builtIn.find("row"));
  ASSERT_EQ(x->entries.size(), 5u);

  const TileAttribute& label = *x->entries[0];
  EXPECT_FALSE(label.isTile);
  EXPECT_EQ(label.kind, StringValue);
  EXPECT_EQ(label.name, "label");
  // The quotes are still part of the value at this stage.
  EXPECT_EQ(label.value, "\"A\"");

  const TileAttribute& named = *x->entries[1];
  EXPECT_TRUE(named.isTile);
  // A plain reference owns no node. It points to a placeholder kept in forwardRefs until a
  // definition of that name turns up.
  EXPECT_EQ(named.ownedNode, nullptr);
  EXPECT_EQ(named.node, tree.forwardRefs.at("named"));
  EXPECT_TRUE(named.node->placeholder);

  const TileAttribute& button = *x->entries[2];
  EXPECT_EQ(button.node, builtIn.find("button"));
  // A lookup in the file tree falls back to the built-in tree.
  EXPECT_EQ(tree.find("button"), builtIn.find("button"));

  const TileAttribute& child = *x->entries[3];
  // An inline child has no name of its own, so its entry owns the node. Its base, named2, is
  // unknown and gets a placeholder as well.
  ASSERT_NE(child.ownedNode, nullptr);
  EXPECT_EQ(child.name, "");
  EXPECT_EQ(child.node->name, "");
  EXPECT_EQ(child.node->base->node, tree.forwardRefs.at("named2"));
  EXPECT_EQ(child.node->entries.at(0)->kind, IntValue);

  // A bare block is a cluster without its first label.
  const TileAttribute& cluster = *x->entries[4];
  ASSERT_NE(cluster.ownedNode, nullptr);
  EXPECT_EQ(cluster.node->name, "cluster");
  EXPECT_EQ(cluster.node->base, nullptr);
  // Three items are written in the block, a label, a button and a key; the label is gone and the
  // other two keep their order.
  ASSERT_EQ(cluster.node->entries.size(), 2u);
  EXPECT_TRUE(cluster.node->entries[0]->isTile);
  EXPECT_EQ(cluster.node->entries[1]->name, "key");
  EXPECT_EQ(cluster.node->entries[1]->kind, IdentifierValue);
}

TEST_F(Parser, AttributeValuesKeepTheirKindAndText) {
  ASSERT_TRUE(parse("x : row { a = -12; b = 2.; c = none; d = top; e = vertical; f = false; g = ident; h = label; "
                    "my_name = \"s\"; }"));
  // The kind follows from the text of the value. "2." is a float without digits after the point,
  // the bare word label counts as an attribute name, and an unknown word such as ident is an
  // identifier. The attribute's own name may be any word, as my_name shows.
  const std::vector<std::pair<AttributeValueKind, std::string>> expected = {
      {IntValue, "-12"},       {FloatValue, "2."},      {NoneValue, "none"},
      {AlignmentValue, "top"}, {LayoutValue, "vertical"}, {BoolValue, "false"},
      {IdentifierValue, "ident"}, {AttributeNameValue, "label"}, {StringValue, "\"s\""}};
  const TileNode* x = tree.find("x");
  // Fatal, because the loop below indexes the entries by the expected count.
  ASSERT_EQ(x->entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(x->entries[i]->kind, expected[i].first) << i;
    EXPECT_EQ(x->entries[i]->value, expected[i].second) << i;
  }
}

// "later" is used as a base and "child" as an entry before either is defined. Links made earlier
// must lead to the final nodes, so code that defines a name has to deal with its placeholder. Only
// "never" stays behind in forwardRefs.
TEST_F(Parser, NamesUsedBeforeTheirDefinitionBecomeThatDefinition) {
  ASSERT_TRUE(parse("a : later { child; } later : dialog { } child : row { } b : never { }"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(tree.find("a")->base->node, tree.find("later"));
  EXPECT_FALSE(tree.find("later")->placeholder);
  EXPECT_EQ(tree.find("a")->entries[0]->node, tree.find("child"));
  EXPECT_EQ(tree.forwardRefs.size(), 1u);
  EXPECT_TRUE(tree.forwardRefs.at("never")->placeholder);
}

TEST_F(Parser, PlaceholdersResolveAcrossIncludes) {
  TempFolder folder;
  folder.write("defs.dcl", "used_first : row { } uses_main : main_def { }");
  std::string main = folder.write("main.dcl", "x : dialog { used_first; } @include \"defs.dcl\" main_def : row { }");
  // The include gives a bare name, so the folder is made current for it to be found.
  CurrentDirectoryScope cwd(folder.path());
  // This test calls parseText directly to choose the source name, so it has to clear the tree
  // itself.
  tree.clear();
  ASSERT_TRUE(parseText(tree, "@include \"" + main + "\"", messages, &builtIn, "top.dcl"));
  EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(takeMessages());
  EXPECT_TRUE(tree.forwardRefs.empty());
  EXPECT_EQ(tree.find("x")->entries[0]->node, tree.find("used_first"));
  EXPECT_EQ(tree.find("uses_main")->base->node, tree.find("main_def"));
  EXPECT_EQ(tree.find("used_first")->source, "defs.dcl");
}

// A base whose chain ends at tile is passed over if a later one ends elsewhere. For x, t2 leads
// through t1 to tile, so d2 is taken. For y both candidates end at tile and the first one stays.
// T3 is based on "Tile" with a capital; if case mattered, T3 would win there.
TEST_F(Parser, TheFirstBaseWhoseChainDoesNotEndAtTileWins) {
  ASSERT_TRUE(parse("t1 : tile { } t2 : t1 { } d1 : dialog { } d2 : d1 { } T3 : Tile { } "
                    "x : t2 : d2 { } y : t2 : T3 { } z : d2 : t2 { }"));
  EXPECT_EQ(tree.find("x")->base->name, "d2");
  EXPECT_EQ(tree.find("y")->base->name, "t2");
  EXPECT_EQ(tree.find("z")->base->name, "d2");
}

// Here a and b are each other's base, so the walk along the chain has to notice the loop and stop.
// Such a chain does not count as ending at tile, which is why c keeps a and does not move on to
// dialog.
TEST_F(Parser, BaseChainsThatLoopEnd) {
  EXPECT_TRUE(parse("a : b { } b : a { } c : a : dialog { }"));
  EXPECT_EQ(tree.find("c")->base->name, "a");
}

TEST_F(Parser, AuditLevelsTwoAndThreeCheckAttributeWords) {
  struct Case {
    std::string attribute;
    int32_t level;
    bool reported;
  };
  // Level 1 checks nothing, and my_width is not a known attribute, so its value passes even at
  // level 3. The known ones differ in what they take: width accepts 2.5 but edit_limit does not,
  // and color accepts the word red or the whole number 3 but neither pink nor 3.5. A quoted "true"
  // is not a truth value.
  const std::vector<Case> cases = {
      {"width = \"x\"", 1, false},     {"width = \"x\"", 2, true},       {"my_width = \"x\"", 3, false},
      {"width = 2.5", 2, false},       {"edit_limit = 2.5", 2, true},    {"color = red", 2, false},
      {"color = 3", 3, false},         {"color = 3.5", 2, true},         {"color = pink", 2, true},
      {"label = none", 3, true},       {"key = \"k\"", 3, false},        {"is_default = true", 2, false},
      {"is_default = \"true\"", 2, true}, {"layout = horizontal", 2, false}, {"layout = left", 2, true},
      {"alignment = left", 2, false},  {"value = label", 2, true},       {"fixed_width = yes", 3, true},
  };
  for (const Case& c : cases) {
    parse("x : row { " + c.attribute + "; }", c.level);
    EXPECT_EQ(messages.texts().size(), c.reported ? 1u : 0u) << c.attribute << " at " << c.level;
    // A reported attribute still enters the tree, just like an accepted one.
    ASSERT_EQ(tree.find("x")->entries.size(), 1u) << c.attribute;
    EXPECT_EQ(tree.find("x")->entries[0]->auditLevel, c.level);
    takeMessages();
  }
}

TEST_F(Parser, TypeErrorsNameTheTokenAfterTheAssignment) {
  parse("x : row {\n  width = \"wide\";\n}", 2);
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:3\n语法错误。\n符号：} : "
                                                     "syntax not recognized...\n"});
}

TEST(StringValue, EscapesAreInterpretedAndSegmentsJoined) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"abc\"", "\"abc\""},
      {"\"a\\\"b\\'c\\\\d\"", "\"a\"b'c\\d\""},
      {"\"\\b\\f\\n\\r\\t\"", "\"\b\f\n\r\t\""},
      {"\"\\q\\u\\U\"", "\"quU\""},
      {"\"\\u+00e9 \\U+0041\"", "\"\\U+00e9 \\U+0041\""},
      {"\"\\u+00g9\"", "\"u+00g9\""},
      {"\"ab\"\n  \"cd\"", "\"abcd\""},
      {"\"ab\" \r\n\"cd\"  \n", "\"abcd\""},
      {"\"ab\" x\"", "\"ab\" x\""},
      {"\"tail\\", "\"tail\\"},
  };
  for (const auto& [token, value] : cases)
    EXPECT_EQ(processStringValue(token), value) << token;
  // In code page 936 the byte 0x81 starts a two-byte character. The byte after it belongs to that
  // character, so a backslash there starts no escape and a quote there ends no string.
  CodePageScope gbk(936);
  EXPECT_EQ(processStringValue("\"\x81\\n\""), "\"\x81\\n\"");
  EXPECT_EQ(processStringValue("\"\x81\"\""), "\"\x81\"\"");
}

// The parser receives the escapes as backslash and letter, and unescaping turns them into a real
// line break. The value keeps it, and one message names the semicolon after the string.
TEST_F(Parser, EscapedLineBreaksStayInTheValueAndAreReported) {
  parse("x : row { label = \"a\\r\\nb\"; }");
  EXPECT_EQ(tree.find("x")->entries.at(0)->value, "\"a\r\nb\"");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:1\n语法错误。\n符号：; : "
                                                     "syntax not recognized...\n"});
}

TEST_F(Parser, TakenNamesAreRefused) {
  struct Case {
    std::string source;
    size_t definitions;
  };
  // Three definitions are refused: the built-in names row and button, and the second x. The first
  // x wins, so it stays without the label of the second.
  parse("row : cluster { } x : dialog { } x : row { label = \"second\"; } button { }");
  EXPECT_EQ(tree.names.size(), 1u);
  EXPECT_TRUE(tree.find("x")->entries.empty());
  EXPECT_EQ(messages.texts().size(), 3u);
  takeMessages();

  parse("x : dialog { }\ny : dialog { }\nx : dialog { }\n");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n在文件结尾：行:4\n语法错误。\n符号：<EOF>"
                                                     "Tile Name is Existed...\n"});
}

// In a built-in tree a later definition does not fill the placeholder, unlike in a file tree. Of
// the two button definitions the first stays, with x = 1.
TEST_F(Parser, BuiltInSourcesMayNotUseANameBeforeDefiningIt) {
  DCLAst builtInTree(true);
  parseText(builtInTree, "a : later { } later : tile { } button { x = 1; } button { x = 2; }", messages, nullptr,
            "res_2");
  EXPECT_EQ(messages.texts().size(), 1u);
  EXPECT_TRUE(builtInTree.find("later")->placeholder);
  EXPECT_EQ(builtInTree.find("button")->entries.at(0)->value, "1");
}

TEST_F(Parser, MissingAndExtraTokensAreRepairedWithAMessage) {
  parse("x : row {\n  label = \"A\"\n}\n");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:3\n语法错误。\n符号：<missing "
                                                     "';'> : Missing ';' \n"});
  EXPECT_EQ(tree.find("x")->entries.size(), 1u);

  // The surplus 5 is skipped, and the attribute before it is kept as well.
  parse("x : row { label = \"A\" 5; }");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:1\n语法错误。\n符号：5 : "
                                                     "Extraneous input - expected ';' ...\n"});
  EXPECT_EQ(tree.find("x")->entries.size(), 1u);

  // A token assumed at the end of input has no source of its own.
  parse("x : row { label = \"A\";");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n未知源文件：行:1\n语法错误。\n符号：<missing "
                                                     "'}'> : Missing '}' \n"});
}

TEST_F(Parser, OneMessagePerRecoveryRun) {
  // No source can begin with a semicolon, so the parse itself fails and defines nothing.
  EXPECT_FALSE(parse("; x : row { }"));
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:1\n语法错误。\n符号：; : "
                                                     "cannot match to any predicted input...\n"});
  EXPECT_TRUE(tree.names.empty());

  // A missing "{" is assumed; the item after it fails too, while the parser
  // still recovers from the first error.
  parse("a : b c : d { } }");
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"对话框文件有错误\n\n\"test.dcl\", 行:1\n语法错误。\n符号：<missing "
                                                     "'{'> : Missing '{' \n"});

  // Valid tokens between the two faulty bodies end the first recovery, so the second error is
  // reported on its own.
  parse("x : row { label = = ; } y : row { label = = ; }");
  EXPECT_EQ(messages.texts().size(), 2u);
}

TEST_F(Parser, ATopLevelTokenThatStartsNothingEndsTheSourceSilently) {
  // After a first definition the semicolon merely ends the list of definitions. The parse
  // succeeds, and y is not read.
  EXPECT_TRUE(parse("x : row { } ; y : row { }"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(tree.find("y"), nullptr);
}

}  // namespace
}  // namespace DCLNamespace
