/*
 * Loads texts by string id from a resource module, with a built-in fallback, and maps result codes
 * to such texts.
 */
#include "DwxTexts.h"

#include <cwchar>

#include "sheafcore/IDwx.h"
#include "win/Module.h"

namespace {

// Loaded when the library is, before anything asks for a text, and kept.
HMODULE g_resources = LoadLibraryW(L"zorres");

struct ResultText {
  int code;
  unsigned id;
  const wchar_t* fallback;
};

const ResultText kResultTexts[] = {
    {kDwxDone, 2505, L"成功完成操作。"},
    {kDwxOutOfMemory, 2506, L"内存不足。"},
    {kDwxInputError, 2507, L"输入错误。"},
    {kDwxFileNotFound, 2508, L"文件找不到。"},
    {kDwxFileDamaged, 2509, L"文件损坏。"},
    {kDwxReadError, 2510, L"读取文件出错，可能文件出错，或者当前程序需要升级。"},
    {kDwxReadOnly, 2511, L"文件只读。"},
    {kDwxWriteError, 2512, L"写文件出错。"},
    {kDwxFileReplaced, 2513, L"文件替换，无法增量更新。"},
    {kDwxIncomplete, 2518, L"图纸数据不完整，需要连接服务器才可继续工作!"},
    {kDwxDataError, 2500, L"数据错误!"},
    {kDwxOtherError, 2514, L"其他错误。"},
};

}  // namespace

OdString dwxText(unsigned id, const wchar_t* fallback) {
  wchar_t text[1000];
  // LoadStringW returns 0 for an id the module lacks, so a missing module and a missing string
  // both end in the fallback.
  if (!g_resources || LoadStringW(g_resources, id, text, 1000) <= 0) {
    std::wcsncpy(text, fallback, 999);
    // wcsncpy writes no terminator when the fallback has 999 characters or more.
    text[999] = L'\0';
  }
  return OdString(text);
}

bool dwxResultText(int code, OdString& text) {
  for (const ResultText& entry : kResultTexts) {
    if (entry.code == code) {
      text = dwxText(entry.id, entry.fallback);
      return true;
    }
  }
  // For an unknown code, text keeps what the caller had in it.
  return false;
}
