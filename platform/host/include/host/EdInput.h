// The editor's command-line input functions. Points are in the current
// UCS. Every function returns RTNORM, RTNONE (Enter where allowed), RTCAN
// (Escape, or the script ran out), RTKWORD (a keyword of the last
// qvedInitGet, or any text under its bit 128) or RTERROR.
#pragma once
#include <cstddef>

#include "host/ResBuf.h"

// Flags and keywords for the next input function only. Flag bits: 1 no
// Enter (text input always takes Enter), 2 no zero, 4 no negative, 128 any
// text accepted as a keyword.
QVHOST_API int qvedInitGet(int flags, const wchar_t* keywords);
QVHOST_API int qvedGetPoint(const qv_point base, const wchar_t* prompt, qv_point result);
QVHOST_API int qvedGetDist(const qv_point base, const wchar_t* prompt, double* result);
QVHOST_API int qvedGetAngle(const qv_point base, const wchar_t* prompt, double* result);
QVHOST_API int qvedGetReal(const wchar_t* prompt, double* result);
// A whole number of 32 bits; other numbers are refused and asked again.
QVHOST_API int qvedGetInt(const wchar_t* prompt, int* result);
QVHOST_API int qvedGetString(int allowBlanks, const wchar_t* prompt, wchar_t* result, size_t size);
QVHOST_API int qvedGetKword(const wchar_t* prompt, wchar_t* result, size_t size);
// The global keyword (or the text) that the last RTKWORD answered.
QVHOST_API int qvedGetInput(wchar_t* result, size_t size);
QVHOST_API int qvedPrompt(const wchar_t* text);
// Wide printf to the command line; %s takes wide text.
QVHOST_API int qvutPrintf(const wchar_t* format, ...);
