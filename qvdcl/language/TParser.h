// The DCL parser: the generated ANTLR 3 parser over one source's tokens,
// whose actions build the parse tree through a TreeBuilder and whose errors
// become messages of the load.
#pragma once
#include <antlr3.h>

#include "language/TreeBuilder.h"

struct DCLParser_Ctx_struct;

namespace DCLNamespace {

class TParser {
 public:
  TParser(pANTLR3_COMMON_TOKEN_STREAM tokens, TreeBuilder& builder, DCLMessageList* messages);
  ~TParser();
  TParser(const TParser&) = delete;
  TParser& operator=(const TParser&) = delete;

  // The entry rule: adds the source's definitions to the tree. False when the
  // source starts with no definition or include, or ends with an include
  // whose parse gave false; errors do not change the result.
  bool dclFile();

 private:
  static void reportError(pANTLR3_BASE_RECOGNIZER recognizer);
  static void displayRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames);

  DCLMessageList* messages_;
  DCLParser_Ctx_struct* parser_;
  void (*runtimeReportError_)(pANTLR3_BASE_RECOGNIZER) = nullptr;
};

}  // namespace DCLNamespace
