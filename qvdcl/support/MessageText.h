// Message texts by string id: the resource module's text, else the
// built-in default (Chinese, as the runtime has always shown them).
#pragma once
#include <string>

namespace DCLNamespace {

enum MessageId : unsigned {
  kSyntaxErrorText = 50002,
  kCannotOpenFileText = 50003,
  kFileSemanticErrorText = 50004,
  kSemanticErrorText = 50005,
  kDialogText = 50006,
  kNoOkOrCancelText = 50007,
  kDialogFileErrorText = 50008,
  kAtEndOfFileText = 50009,
  kUnknownSourceText = 50010,
  kLineText = 50011,
  kSyntaxErrorLineText = 50012,
  kSymbolText = 50013,
};

std::wstring messageText(MessageId id);

}  // namespace DCLNamespace
