/*
 * Checks both directions of the editor protocol without a pipe. Incoming texts go through
 * CQvParseManager::dispatch on the test's own thread, so the records can be read as soon as it
 * returns. Outgoing messages are compared as whole strings, which fixes the order of members, the
 * escaping and the number format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/Messages.h"
#include "protocol/ParseManager.h"

namespace {

// Records what the parsers hand on.
class RecordingListener : public CQvParseListener {
public:
  struct Command {
    std::string name, file, type;
    std::vector<int32_t> lines;
  };
  bool isDebugging() override { return false; }
  bool takeMessage(std::string&) override { return false; }
  // The fields are copied out, so the checks do not depend on how long the record lives.
  void onCommand(const char* name, CommandRecord& record) override {
    commands.push_back({name, record.file, record.type, record.lines});
  }
  std::vector<Command> commands;
};

// A parse manager whose parsers exist but whose thread never runs.
class Parsing : public ::testing::Test {
protected:
  void SetUp() override {
    manager.start(nullptr, &listener);
  }
  void TearDown() override {
    manager.stop();
  }
  RecordingListener listener;
  CQvParseManager manager;
};

TEST_F(Parsing, EditorMessagesBecomeTheRecordsOfTheirParsers) {
  struct Case {
    const char* text;
    const char* name;  // null: nothing reaches the listener
    const char* file;
    std::vector<int32_t> lines;
    const char* type;
  };
  const Case cases[] = {
      {R"({"command":"start","file":"C:\\Lisp\\Test.LSP","breakpoint":[12,3,3]})", "start", "c:\\lisp\\test.lsp",
       {3, 3, 12}, ""},
      {R"({"command":"START","file":"a.lsp"})", "start", "a.lsp", {}, ""},
      {R"({"command":"setbreakpoints","file":"X\u00c4.lsp","breakpoint":[2.9,-1.5,true,null]})", "setBreakpoints",
       "x\xc3\x84.lsp", {-1, 0, 1, 2}, ""},
      {R"({"command":"setBreakpoints","file":7,"breakpoint":{"a":1}})", "setBreakpoints", "", {}, ""},
      {R"({"command":"setBreakpoints","file":"f","breakpoint":["4",[5],{"l":6},3e10,-2147483648,2147483647]})",
       "setBreakpoints", "f", {-2147483648, 2147483647}, ""},
      {R"({"command":"terminate","type":"launch"})", "terminate", "", {}, "launch"},
      {R"({"command":"Terminate","type":["launch"]})", "terminate", "", {}, ""},
      {R"({"command":"continue"})", nullptr, "", {}, ""},
      {R"( {"command":"start","file":"a.lsp"})", nullptr, "", {}, ""},
      {R"({"command":"start","file":"a.lsp"} trailing)", nullptr, "", {}, ""},
      {R"({'command':'start','file':'a.lsp'})", nullptr, "", {}, ""},
      {R"({"command":""})", nullptr, "", {}, ""},
      {R"({"file":"a.lsp"})", nullptr, "", {}, ""},
      {R"(["start"])", nullptr, "", {}, ""},
      {"not json", nullptr, "", {}, ""},
      {"", nullptr, "", {}, ""},
  };
  for (const Case& c : cases) {
    // The listener is shared by the cases, so a record left from the one before would be counted
    // again.
    listener.commands.clear();
    manager.dispatch(c.text);
    if (!c.name) {
      EXPECT_TRUE(listener.commands.empty()) << c.text;
      continue;
    }
    // Asserted, because the next line reads element 0.
    ASSERT_EQ(listener.commands.size(), 1u) << c.text;
    const auto& command = listener.commands[0];
    EXPECT_EQ(command.name, c.name) << c.text;
    EXPECT_EQ(command.file, c.file) << c.text;
    EXPECT_EQ(command.lines, c.lines) << c.text;
    EXPECT_EQ(command.type, c.type) << c.text;
  }
}

TEST_F(Parsing, HostileMessagesAreRefusedWithoutThrowingAndCopiesStayInTheirBuffers) {
  // The brackets balance, so this text is valid JSON and is refused for its depth of 1100 rather
  // than for its syntax.
  std::string deep = R"({"command":"start","file":)" + std::string(1100, '[') + std::string(1100, ']') + "}";
  manager.dispatch(deep.c_str());
  EXPECT_TRUE(listener.commands.empty());

  std::string command;
  std::string longCommand = R"({"command":")" + std::string(300, 'c') + R"("})";
  EXPECT_TRUE(manager.parseCommand(longCommand, command));
  std::string longFile = R"({"command":"start","file":")" + std::string(3000, 'F') + R"("})";
  manager.dispatch(longFile.c_str());
  ASSERT_EQ(listener.commands.size(), 1u);
  // The 3000 letters are cut to 2047 and lowered; the command still reaches the listener.
  EXPECT_EQ(listener.commands[0].file, std::string(2047, 'f'));
}

TEST(StopMessage, IsWrittenByteForByteWithSortedMembersAndTheVariablesSplit) {
  StopInfo empty;
  empty.source = "S";
  empty.name = "N";
  empty.command = "stop";
  empty.reason = "step";
  // An empty stop still carries every member. allThreadsStopped is a string, while the line and
  // column values are numbers.
  EXPECT_EQ(qvStopMessage(empty, ""),
            R"({"allThreadsStopped":"true","colmn":0,"command":"stop","endColumn":0,"endline":0,"lastValue":"",)"
            R"("line":0,"name":"N","reason":"step","source":"S","stackFrames":{"frames":[],"number":0},)"
            R"("threadId":0,"tmpVars":"","vars":""})");

  StopInfo stop;
  stop.frames = {{"inner", "c:\\a.lsp", 12, 13, 4, 9}, {"top-level", "c:\\a.lsp", 2, 2, 1, 80}};
  stop.source = "c:\\a.lsp";
  stop.name = "inner";
  stop.command = "stop";
  stop.reason = "StopBreakpoint";
  stop.threadId = 7;
  stop.line = 12;
  stop.endline = 13;
  stop.column = 4;
  stop.endColumn = 9;
  // The text is divided at its markers into vars, tmpVars and lastValue. Quotes are escaped, but
  // the two UTF-8 bytes of the accented letter go out unchanged. The column is keyed colmn at the
  // top level and column inside a frame.
  EXPECT_EQ(qvStopMessage(stop, "local:(x . 1)tmp:\"t\"lastvalue:\"\xc3\xa9\""),
            R"({"allThreadsStopped":"true","colmn":4,"command":"stop","endColumn":9,"endline":13,)"
            "\"lastValue\":\"\\\"\xc3\xa9\\\"\","
            R"("line":12,"name":"inner","reason":"StopBreakpoint","source":"c:\\a.lsp",)"
            R"("stackFrames":{"frames":[{"column":4,"endColumn":9,"endline":13,"fileName":"c:\\a.lsp","line":12,)"
            R"("name":"inner"},{"column":1,"endColumn":80,"endline":2,"fileName":"c:\\a.lsp","line":2,)"
            R"json("name":"top-level"}],"number":2},"threadId":7,"tmpVars":"\"t\"","vars":"(x . 1)"})json");
  EXPECT_EQ(qvResultMessage("finish", "42"), R"({"command":"finish","result":"42"})");
  EXPECT_EQ(qvValueMessage("connect", 3), R"({"command":"connect","threadId":3})");
}

TEST(StopMessage, VariablesWithMarkersMissingOrOutOfOrderGiveEmptyParts) {
  struct Case {
    const char* text;
    const char* vars;
    const char* tmpVars;
    const char* lastValue;
  };
  // A part runs from its own marker to the next one in the order local, tmp, lastvalue, and is
  // empty when that next marker is missing or stands earlier. In "tmp:b local:a" both parts lack
  // their end, so nothing is returned. lastvalue takes the rest of the text, even when other
  // markers follow, and blanks before a marker are kept.
  const Case cases[] = {
      {"local:a tmp:b lastvalue:c", "a ", "b ", "c"},
      {"lastvalue:c", "", "", "c"},
      {"tmp:b local:a", "", "", ""},
      {"lastvalue:c tmp:b local:a", "", "", "c tmp:b local:a"},
      {"local:", "", "", ""},
  };
  for (const Case& c : cases) {
    QvVariableParts parts = qvSplitVariables(c.text);
    EXPECT_EQ(parts.vars, c.vars) << c.text;
    EXPECT_EQ(parts.tmpVars, c.tmpVars) << c.text;
    EXPECT_EQ(parts.lastValue, c.lastValue) << c.text;
  }
}

}  // namespace
