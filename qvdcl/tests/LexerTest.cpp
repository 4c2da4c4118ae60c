/*
 * Runs the lexer alone on short sources and compares the tokens and the error messages with
 * expected lists. The lex helpers feed the source to an ANTLR input stream, pull tokens until the
 * end of input and copy them into plain Token values. Errors do not stop the lexer: it reports
 * them into the message list and goes on, so the tests check tokens and messages side by side. The
 * token limit and the active code page are the two outside settings that change the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "language/ParseContext.h"
#include "language/RuntimeText.h"
#include "language/TLexer.h"
#include "language/TokenNames.h"
#include "win/CodePage.h"

namespace DCLNamespace {
namespace {

using testing::CodePageScope;
using testing::utf8Messages;

// The line counts from 1 and the position from 0, in bytes, so a byte order mark before a name
// moves it to position 3.
struct Token {
  std::string name;
  std::string text;
  int line;
  int position;
  bool operator==(const Token& other) const {
    return name == other.name && text == other.text && line == other.line && position == other.position;
  }
};

// Lets a failed comparison print tokens in readable form. It has to stay in Token's namespace for
// GoogleTest to find it.
std::ostream& operator<<(std::ostream& out, const Token& token) {
  return out << token.name << " '" << token.text << "' " << token.line << ":" << token.position;
}

// Every token of the source up to the end of input, with the messages.
std::vector<Token> lex(const std::string& source, DCLMessageList& messages, size_t tokensLeft = kMaxTokensPerLoad) {
  DCLAst tree;
  DCLSourceStack sources;
  // Messages are added to the caller's list, so several calls can collect into one list. The token
  // limit must be set before the first token is fetched.
  ParseContext context(tree, nullptr, sources, &messages);
  context.tokensLeft = tokensLeft;
  // The length is passed separately from the bytes. The name "src.dcl" is the one the messages
  // quote.
  pANTLR3_INPUT_STREAM input =
      antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(source.data())), ANTLR3_ENC_8BIT,
                            static_cast<ANTLR3_UINT32>(source.size()), reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>("src.dcl")));
  input->charPositionInLine = 0;
  std::vector<Token> tokens;
  {
    // The inner block destroys the lexer before the input it reads from is closed. The token texts
    // are copied into strings by then, so the result outlives both.
    TLexer lexer(input, context);
    pANTLR3_TOKEN_SOURCE tokenSource = lexer.tokenSource();
    for (;;) {
      pANTLR3_COMMON_TOKEN token = tokenSource->nextToken(tokenSource);
      ANTLR3_UINT32 type = token->getType(token);
      // The end of input is not stored, so an empty source gives an empty list.
      if (type == ANTLR3_TOKEN_EOF)
        break;
      tokens.push_back({reinterpret_cast<const char*>(tokenNames()[type]), tokenText(token),
                        static_cast<int>(token->getLine(token)), static_cast<int>(token->getCharPositionInLine(token))});
    }
  }
  input->close(input);
  return tokens;
}

// For sources that must lex without errors: any message fails the test and shows the source.
std::vector<Token> lex(const std::string& source) {
  DCLMessageList messages;
  std::vector<Token> tokens = lex(source, messages);
  EXPECT_TRUE(messages.empty()) << source;
  return tokens;
}

TEST(Lexer, TokenNamesAreTheSharedVocabulary) {
  // The place in this list is the token type, starting with four reserved entries, so ACTION is
  // type 4. Inserting or reordering a name shifts the type of those after it.
  const std::vector<std::string> expected = {
      "<invalid>", "<EOR>", "<DOWN>", "<UP>", "ACTION", "ALIGNMENT", "ALIGNMENT_VALUES", "ALLOW_ACCEPT",
      "ASPECT_RATIO", "BASE_TILE", "BIG_INCREMENT", "BOOL_VALUES", "BOTTOM", "CENTERED", "CHILDREN_ALIGNMENT",
      "CHILDREN_FIXED_HEIGHT", "CHILDREN_FIXED_WIDTH", "COLOR", "COMMENT", "EDIT_LIMIT", "EDIT_WIDTH", "Escape",
      "FALSEVAL", "FIXED_HEIGHT", "FIXED_WIDTH", "FIXED_WIDTH_FONT", "FLOAT", "HEIGHT", "HORIZONTAL", "HexQuad",
      "HexadecimalDigit", "ID", "INCLUDE_FLAG", "INCLUEDE", "INITIAL_FOCUS", "INT", "IS_BOLD", "IS_CANCEL",
      "IS_DEFAULT", "IS_ENABLED", "IS_TAB_STOP", "KEY", "LABEL", "LAYOUT", "LAYOUT_VALUES", "LEFT", "LIST",
      "MAX_VALUE", "MIN_VALUE", "MNEMONIC", "MULTIPLE_SELECT", "NONEVAL", "PASSWORD_CHAR", "PREATTRIBUTES", "RIGHT",
      "SMALL_INCREMENT", "STRING", "TABS", "TAB_TRUNCATE", "TOP", "TRUVAL", "UniversalCharacterName", "VALUE",
      "VERTICAL", "WIDTH", "WS", "':'", "';'", "'='", "'{'", "'}'"};
  // Has to stop the test on a mismatch, because the loop below indexes tokenNames() by the
  // expected size.
  ASSERT_EQ(expected.size(), kTokenNameCount);
  for (size_t type = 0; type < expected.size(); ++type)
    EXPECT_EQ(reinterpret_cast<const char*>(tokenNames()[type]), expected[type]) << type;
}

TEST(Lexer, CutsSourcesIntoTokensAtTheirBoundaries) {
  struct Case {
    std::string source;
    std::vector<Token> tokens;
  };
  // The longest match wins: "label" is an attribute but "labels" and "label_" are plain IDs, and
  // keywords are case-sensitive. Strings separated by a blank or a line break form one token,
  // while a tab keeps them apart. A STRING also takes the blank after it: the one with escapes has
  // 8 bytes and a blank, so x stands at 9. "1." is a FLOAT without further digits, and a minus
  // sign directly before a digit belongs to the INT.
  const std::vector<Case> cases = {
      {"", {}},
      {"// only a comment", {}},
      {"/* a */ \t\r\n", {}},
      {"label labels label_ label2 Label", {{"PREATTRIBUTES", "label", 1, 0}, {"ID", "labels", 1, 6},
                                            {"ID", "label_", 1, 13}, {"ID", "label2", 1, 20}, {"ID", "Label", 1, 27}}},
      {"space spacer spacer_0 spacex row", {{"BASE_TILE", "space", 1, 0}, {"BASE_TILE", "spacer", 1, 6},
                                            {"ID", "spacer_0", 1, 13}, {"ID", "spacex", 1, 22}, {"ID", "row", 1, 29}}},
      {"list list_box Dialog True", {{"PREATTRIBUTES", "list", 1, 0}, {"BASE_TILE", "list_box", 1, 5},
                                     {"ID", "Dialog", 1, 14}, {"ID", "True", 1, 21}}},
      {"none left centered vertical false", {{"NONEVAL", "none", 1, 0}, {"ALIGNMENT_VALUES", "left", 1, 5},
                                             {"ALIGNMENT_VALUES", "centered", 1, 10},
                                             {"LAYOUT_VALUES", "vertical", 1, 19}, {"BOOL_VALUES", "false", 1, 28}}},
      {"1 -1 1. 2.50", {{"INT", "1", 1, 0}, {"INT", "-1", 1, 2}, {"FLOAT", "1.", 1, 5}, {"FLOAT", "2.50", 1, 8}}},
      {"@include\n@ include", {{"INCLUDE_FLAG", "@", 1, 0}, {"INCLUEDE", "include", 1, 1},
                               {"INCLUDE_FLAG", "@", 2, 0}, {"INCLUEDE", "include", 2, 2}}},
      {"a:b{c=d;}", {{"ID", "a", 1, 0}, {"':'", ":", 1, 1}, {"ID", "b", 1, 2}, {"'{'", "{", 1, 3},
                     {"ID", "c", 1, 4}, {"'='", "=", 1, 5}, {"ID", "d", 1, 6}, {"';'", ";", 1, 7},
                     {"'}'", "}", 1, 8}}},
      {"\"abc\"\n  \"def\";", {{"STRING", "\"abc\"\n  \"def\"", 1, 0}, {"';'", ";", 2, 7}}},
      {"\"abc\" \"def\"", {{"STRING", "\"abc\" \"def\"", 1, 0}}},
      {"\"abc\"\t\"def\"", {{"STRING", "\"abc\"", 1, 0}, {"STRING", "\"def\"", 1, 6}}},
      {"\"a\\\"b\\\\\" x", {{"STRING", "\"a\\\"b\\\\\" ", 1, 0}, {"ID", "x", 1, 9}}},
      {"\"a\\\nb\"", {{"STRING", "\"a\\\nb\"", 1, 0}}},
      {"x // to the end", {{"ID", "x", 1, 0}}},
      {"x // line\r\ny", {{"ID", "x", 1, 0}, {"ID", "y", 2, 0}}},
      {"x /* a\n b */ y", {{"ID", "x", 1, 0}, {"ID", "y", 2, 6}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lex(c.source), c.tokens) << c.source;
}

TEST(Lexer, ReportsEveryLexicalErrorAndGoesOn) {
  struct Case {
    std::string source;
    std::vector<Token> tokens;
    size_t errors;
  };
  // In "1.5.3" the lexer takes 1.5, reports the second dot at 3 and reads the INT at 4. A byte
  // order mark costs one error per byte, and form feed and vertical tab are errors too, not white
  // space. In the string broken by a line end, d is read as an ID, and the second quote then opens
  // a string that runs to the end of input, which is the second error.
  const std::vector<Case> cases = {
      {"1.5.3", {{"FLOAT", "1.5", 1, 0}, {"INT", "3", 1, 4}}, 1},
      {".5", {{"INT", "5", 1, 1}}, 1},
      {"- 1", {{"INT", "1", 1, 2}}, 1},
      {"-x", {{"ID", "x", 1, 1}}, 1},
      {"a # b ( c", {{"ID", "a", 1, 0}, {"ID", "b", 1, 4}, {"ID", "c", 1, 8}}, 2},
      {"/x", {{"ID", "x", 1, 1}}, 1},
      {"\xEF\xBB\xBFx", {{"ID", "x", 1, 3}}, 3},
      {"\f\vx", {{"ID", "x", 1, 2}}, 2},
      // The byte where the closing quote was missing and the one after it
      // are skipped with the bytes taken so far.
      {"\"ab\ncd\" e", {{"ID", "d", 2, 1}}, 2},
      {"x /* never closed", {{"ID", "x", 1, 0}}, 1},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so that the errors are counted per source.
    DCLMessageList messages;
    EXPECT_EQ(lex(c.source, messages), c.tokens) << c.source;
    EXPECT_EQ(messages.texts().size(), c.errors) << c.source;
  }
}

TEST(Lexer, MessagesNameSourceLineAndTheBytesThere) {
  // One list for the five calls, so the messages must come out in the order of the calls.
  DCLMessageList messages;
  lex("a\n  # b c d e f g h i j k l m\n", messages);
  lex("x\n\x01y", messages);
  lex("ok\n \"abc\n", messages);
  lex("x /* never closed", messages);
  lex("\"", messages);
  // A printable byte appears as its decimal code, 35 for '#', and others in hexadecimal. The
  // quoted text ends after 20 bytes, here with the blank behind j. An element left open at the end
  // of input is reported with the place where it began: offset 2 for the comment, 0 for the lone
  // quote.
  EXPECT_EQ(utf8Messages(messages),
            (std::vector<std::string>{
                "对话框文件有错误\n\n\"src.dcl\", 行:2near '35' :\n\t# b c d e f g h i j \n",
                "对话框文件有错误\n\n\"src.dcl\", 行:2near char(0X1) :\n\t\x01y\n",
                "对话框文件有错误\n\n\"src.dcl\", 行:2near char(0XA) :\n\t\n\n",
                "对话框文件有错误\n\n\"src.dcl\", 行:1(end of input).\n\t This indicates a poorly specified lexer RULE\n"
                "\t or unterminated input element such as: \"STRING[\"]\n\t The lexer was matching from line 1, "
                "offset 2, which\n\t looks like this:\n\t\t/* never closed\n",
                "对话框文件有错误\n\n\"src.dcl\", 行:1(end of input).\n\t This indicates a poorly specified lexer RULE\n"
                "\t or unterminated input element such as: \"STRING[\"]\n\t The lexer was matching from line 1, "
                "offset 0, which\n\t looks like this:\n\t\t\"\n",
            }));
}

TEST(Lexer, StopsWhereTheLoadHasUsedItsShareOfTokens) {
  DCLMessageList messages;
  // With a limit of 2, c is read but not returned, and no further tokens follow. The message
  // points behind c, at the blank (32) in front of d.
  EXPECT_EQ(lex("a b\nc d", messages, 2), (std::vector<Token>{{"ID", "a", 1, 0}, {"ID", "b", 1, 2}}));
  EXPECT_EQ(utf8Messages(messages),
            std::vector<std::string>{"对话框文件有错误\n\n\"src.dcl\", 行:2near '32' :\n\t d\n"});
}

TEST(Lexer, ALeadByteTakesItsTrailByteInsideStrings) {
  // 0x81 0x5C and 0x81 0x22 are double-byte characters in code page 936
  // whose trail bytes are a backslash and a double quote.
  const std::string source = "\"\x81\\\" x \"\x81\"\" y";
  {
    // The scope ends with the block, so the old code page is back before UTF-8 is set. Here the
    // first string is 0x22 0x81 0x5C 0x22 and a blank, five bytes, which puts x at 5.
    CodePageScope gbk(936);
    EXPECT_EQ(lex(source), (std::vector<Token>{{"STRING", "\"\x81\\\" ", 1, 0},
                                               {"ID", "x", 1, 5},
                                               {"STRING", "\"\x81\"\" ", 1, 7},
                                               {"ID", "y", 1, 12}}));
  }
  CodePageScope utf8(CP_UTF8);
  DCLMessageList messages;
  // Without double-byte characters the backslash escapes the quote, and the
  // byte outside the string is an error.
  EXPECT_EQ(lex(source, messages), (std::vector<Token>{{"STRING", "\"\x81\\\" x \"", 1, 0},
                                                       {"STRING", "\"\" ", 1, 9},
                                                       {"ID", "y", 1, 12}}));
  EXPECT_EQ(messages.texts().size(), 1u);
}

}  // namespace
}  // namespace DCLNamespace
