// The system ANSI code page and the conversions between it and wide text.
// On Linux the code page follows the locale's character set (UTF-8 unless
// the locale names a GBK family set); QV_ACP=936 or setAnsiCodePage chooses
// it, for files that must match those written on the original platform.
#pragma once
#include "win/Types.h"

#define CP_ACP 0
#define CP_UTF8 65001
#define WC_NO_BEST_FIT_CHARS 0x400
#define MB_ERR_INVALID_CHARS 0x8

QVWIN_API UINT GetACP();
QVWIN_API BOOL IsDBCSLeadByte(BYTE byte);
QVWIN_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);

// Returns the bytes written (or needed, when size is 0); 0 on failure, with
// errno set. A count of -1 converts through the terminator. Characters the
// code page lacks become the default character ("?" without one), and
// *usedDefault tells whether that happened.
QVWIN_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR out, int size,
                                  LPCSTR defaultChar, LPBOOL usedDefault);
// Returns the characters written (or needed, when size is 0); 0 on failure.
// Bytes that form no character read as U+FFFD, or fail the call under
// MB_ERR_INVALID_CHARS.
QVWIN_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR out, int size);

namespace qvwin {
// 0 returns to the locale's choice.
QVWIN_API void setAnsiCodePage(UINT codePage);
}  // namespace qvwin
