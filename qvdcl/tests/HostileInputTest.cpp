// Sources that once crashed, hung or exhausted the process: each now fails
// to load with messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "language/ParseContext.h"
#include "loader/DCLLoader.h"
#include "support/SourceFile.h"

namespace DCLNamespace {
namespace {

using testing::TempFolder;

// One loader serves all loads of a test, as it would in a running session. After each failed load,
// takeMessages must give what that load reported, with nothing left from an earlier one.
class HostileInput : public testing::WithResourceModule {
 protected:
  // Id 0 means that the load failed.
  bool load(const std::string& path) { return testing::loadPath(loader, path) != 0; }
  std::vector<std::string> takeMessages() { return testing::takeMessages(loader.messages()); }

  TempFolder folder;
  DCLLoader loader;
};

TEST_F(HostileInput, AFileThatIncludesItselfIsRefusedAtTheDirective) {
  std::string self = folder.write("self.dcl", "x : dialog { ok_only; }\n@include \"self.dcl\"");
  EXPECT_FALSE(load(self));
  // The first message names the file, the line of the directive and the text at fault; a short
  // general one follows it.
  EXPECT_EQ(takeMessages(), (std::vector<std::string>{"对话框文件有错误\n\n\"" + self +
                                                          "\", 行:2\n语法错误。\n符号：\"self.dcl\" : file includes "
                                                          "itself...\n",
                                                      "语法错误"}));

  // Through another file, under another spelling of the name.
  std::string first = folder.write("first.dcl", "a : row { }\n@include \"second.dcl\"");
  folder.write("second.dcl", "b : row { }\n\n@include \"" + folder.path() + "/./first.dcl\"");
  EXPECT_FALSE(load(first));
  EXPECT_EQ(takeMessages(), (std::vector<std::string>{"对话框文件有错误\n\n\"" + folder.path() +
                                                          "/second.dcl\", 行:3\n语法错误。\n符号：\"" + folder.path() +
                                                          "/./first.dcl\" : file includes itself...\n",
                                                      "语法错误"}));
}

TEST_F(HostileInput, DefinitionsThatContainOrBuildOnThemselvesAreRefused) {
  struct Case {
    std::string source;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"a : row { b; }\nb : row { a; }", "行:1 : a"},
      {"\n\nd : dialog { ok_only; : column { : row { d; } } }", "行:3 : d"},
      {"a : b { }\nb : a { }", "行:1 : a"},
      {"a : a { }", "行:1 : a"},
  };
  for (const Case& c : cases) {
    std::string path = folder.write("cycle.dcl", c.source);
    EXPECT_FALSE(load(path)) << c.source;
    std::vector<std::string> messages = takeMessages();
    ASSERT_FALSE(messages.empty()) << c.source;
    // Only the first message is compared, as a loop may be reported more than once.
    EXPECT_EQ(messages[0], "文件有语义错误\n\"" + path + "\", " + c.named) << c.source;
  }
}

TEST_F(HostileInput, DeepNestingEndsInMessagesNotInAnExhaustedStack) {
  // Builds bodies without names, one inside the other, `depth` levels below the dialog's own body.
  auto nested = [](size_t depth) {
    return "x : dialog { ok_only; " + std::string(depth, '{') + std::string(depth, '}') + " }";
  };
  // The dialog's own body counts as a level, so kMaxBodyNesting - 1 more is the deepest source
  // that still loads.
  EXPECT_TRUE(load(folder.write("bodies.dcl", nested(kMaxBodyNesting - 1))));
  EXPECT_FALSE(load(folder.write("bodies.dcl", nested(20000))));
  std::vector<std::string> messages = takeMessages();
  // One message is enough: the parser must not report each of the remaining levels.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(" : tiles nested too deeply...\n"), std::string::npos);

  // A chain of named children, each defined after its user.
  std::string chain;
  // t0 needs t1, t1 needs t2 and so on, so nothing is complete until t2000 at the very end.
  // Following the chain from t0 goes 2000 levels deep.
  for (int i = 0; i < 2000; ++i)
    chain += "t" + std::to_string(i) + " : row { t" + std::to_string(i + 1) + "; }\n";
  chain += "t2000 : row { }\n";
  EXPECT_FALSE(load(folder.write("chain.dcl", chain)));
  EXPECT_FALSE(takeMessages().empty());

  // The same chain of bases.
  std::string bases;
  // Here the depth lies in the bases, so a limit on children alone would not stop it.
  for (int i = 0; i < 2000; ++i)
    bases += "b" + std::to_string(i) + " : b" + std::to_string(i + 1) + " { }\n";
  bases += "b2000 : row { }\n";
  EXPECT_FALSE(load(folder.write("bases.dcl", bases)));
  EXPECT_FALSE(takeMessages().empty());

  // A chain from inc0 to inc60, each file holding nothing but the next directive. It shows the
  // limit only while kMaxIncludeDepth is below 60.
  for (int i = 0; i < 60; ++i)
    folder.write("inc" + std::to_string(i) + ".dcl", "@include \"inc" + std::to_string(i + 1) + ".dcl\"");
  folder.write("inc60.dcl", "x : dialog { ok_only; }");
  EXPECT_FALSE(load(folder.path() + "/inc0.dcl"));
  messages = takeMessages();
  ASSERT_EQ(messages.size(), 2u);
  // inc0 is opened directly, so the file numbered kMaxIncludeDepth is that many includes deep, and
  // its own directive is the first to be refused.
  EXPECT_NE(messages[0].find("inc" + std::to_string(kMaxIncludeDepth) + ".dcl\", 行:1"), std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find(" : includes nested too deeply...\n"), std::string::npos);
  EXPECT_EQ(messages[1], "语法错误");
}

TEST_F(HostileInput, SourcesThatCannotBeReadWholeAreRefused) {
  // One byte over the limit, and all of it blanks, so the size is what the message is about.
  std::string large = folder.write("large.dcl", std::string(kMaxSourceBytes + 1, ' '));
  EXPECT_FALSE(load(large));
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"无法打开文件 " + large});

  // The device never reaches an end, so reading until one comes would not return. The message
  // names the device and not the file that includes it.
  std::string device = folder.write("device.dcl", "x : dialog { ok_only; }\n@include \"/dev/zero\"");
  EXPECT_FALSE(load(device));
  EXPECT_EQ(takeMessages(), std::vector<std::string>{"无法打开文件 /dev/zero"});
}

TEST_F(HostileInput, AnErrorAtEveryByteKeepsAFewMessages) {
  EXPECT_FALSE(load(folder.write("hashes.dcl", std::string(5000, '#'))));
  // Each of the 5000 characters is an error, but the list stops growing at its limit, so the count
  // is exactly kMaxMessages.
  EXPECT_EQ(takeMessages().size(), DCLMessageList::kMaxMessages);
}

}  // namespace
}  // namespace DCLNamespace
