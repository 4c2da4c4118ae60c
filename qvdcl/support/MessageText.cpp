/*
 * Looks a text up in the resource module's string table and falls back to a fixed default when
 * that yields nothing.
 */
#include "support/MessageText.h"

#include "support/ResourceModule.h"
#include "win/Module.h"

namespace DCLNamespace {

namespace {

// Held as wide text, so that the defaults read the same whatever the ANSI
// code page is.
const wchar_t* builtInDefault(MessageId id) {
  switch (id) {
    case kSyntaxErrorText:
      return L"语法错误";
    case kCannotOpenFileText:
      // The trailing blank separates the text from the file name that parseFile appends.
      return L"无法打开文件 ";
    case kFileSemanticErrorText:
      return L"文件有语义错误";
    case kSemanticErrorText:
      return L"语义错误";
    case kDialogText:
      return L"对话框 ";
    case kNoOkOrCancelText:
      return L"既无 \"确定\" 又无 \"取消\" 按钮";
    case kDialogFileErrorText:
      return L"对话框文件有错误\n";
    case kAtEndOfFileText:
      return L"在文件结尾：";
    case kUnknownSourceText:
      return L"未知源文件：";
    case kLineText:
      return L"行:";
    case kSyntaxErrorLineText:
      return L"\n语法错误。";
    case kSymbolText:
      return L"\n符号：";
  }
  return L"";
}

}  // namespace

std::wstring messageText(MessageId id) {
  wchar_t text[1024];
  // The length leaves out the terminator. A text that does not fit is cut to 1023 units, and a
  // length of 0 leads to the default.
  if (int length = LoadStringW(resourceModule(), id, text, sizeof text / sizeof text[0]); length > 0)
    return std::wstring(text, static_cast<size_t>(length));
  return builtInDefault(id);
}

}  // namespace DCLNamespace
