// The host's LISP resource library: the message texts of the dialog-language
// runtime. Its built-in dialog definitions are the typed resources generated
// from dcl/ at build time.
#include "res/StringTable.h"

namespace {
const QvResString strings[] = {
    {50002, L"语法错误"},
    {50003, L"无法打开文件 "},
    {50004, L"文件有语义错误"},
    {50005, L"语义错误"},
    {50006, L"对话框 "},
    {50007, L"既无 \"确定\" 又无 \"取消\" 按钮"},
    {50008, L"对话框文件有错误\n"},
    {50009, L"在文件结尾："},
    {50010, L"未知源文件："},
    {50011, L"行:"},
    {50012, L"\n语法错误。"},
    {50013, L"\n符号："},
};
}  // namespace

extern "C" QVRES_API const QvResStringTable qvResStringTable = {strings, sizeof strings / sizeof strings[0]};
