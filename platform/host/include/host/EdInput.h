// The editor's command-line input functions. Points are in the current
// UCS. Every function returns RTNORM, RTNONE (Enter where allowed), RTCAN
// (Escape, or the script ran out), RTKWORD (a keyword of the last
// qvedInitGet, or any text under its bit 128) or RTERROR.
#pragma once
#include <cstddef>
#include <vector>

#include "host/EntityName.h"
#include "host/ResBuf.h"
#include "oda/GeMatrix3d.h"

class OdDbEntity;

// Flags and keywords for the next input function only. Flag bits: 1 no
// Enter (text input always takes Enter), 2 no zero, 4 no negative, 128 any
// text accepted as a keyword.
QVHOST_API int qvedInitGet(int flags, const wchar_t* keywords);
QVHOST_API int qvedGetPoint(const qv_point base, const wchar_t* prompt, qv_point result);
// A point, or an object picked at a point ("#HANDLE@x,y[,z]"): then the
// point is the pick point and entity a copy of the picked entity, not in a
// database, that the caller deletes (null for a typed point). The mode of
// the host's object snapping is not used here.
QVHOST_API int qvedGetPointEx(int mode, const qv_point base, const wchar_t* prompt, qv_point result,
                              OdDbEntity** entity);
// One entity of the current space picked ("#HANDLE[@x,y,z]", or inside a
// block reference "#B>#N@..." which picks the reference): RTNORM with its
// name and the pick point (UCS; the origin without one). RTERROR when the
// input picks nothing (ERRNO 7), RTNONE for Enter, RTKWORD for a keyword.
QVHOST_API int qvedEntSel(const wchar_t* prompt, ads_name entity, qv_point point);
// The same for a pick inside block references ("#B>#N@..."): the entity
// is the one picked inside, nesting takes it into the world and containers
// lists the references that hold it, innermost first (empty for an entity
// of the current space). The pick flag is not used here.
QVHOST_API int qvedNEntSelP(const wchar_t* prompt, ads_name entity, qv_point point, bool pickFlag,
                            OdGeMatrix3d& nesting, std::vector<OdDbObjectId>& containers);
QVHOST_API int qvedGetDist(const qv_point base, const wchar_t* prompt, double* result);
QVHOST_API int qvedGetAngle(const qv_point base, const wchar_t* prompt, double* result);
// An angle as the host measures orientations and raw angles; the host
// reads typed angles without ANGBASE, so both answer as qvedGetAngle.
QVHOST_API int qvedGetOrient(const qv_point base, const wchar_t* prompt, double* result);
QVHOST_API int qvedGetRawAngle(const qv_point base, const wchar_t* prompt, double* result);
QVHOST_API int qvedGetReal(const wchar_t* prompt, double* result);
// A whole number the host takes (-32767 to 32767); other input is refused
// and asked again.
QVHOST_API int qvedGetInt(const wchar_t* prompt, int* result);
// A whole number. The range is for the user's information: a number
// outside it is handed back as typed for the caller to judge.
QVHOST_API int qvedGetIntInRange(const wchar_t* prompt, int minimum, int maximum, int* result);
QVHOST_API int qvedGetString(int allowBlanks, const wchar_t* prompt, wchar_t* result, size_t size);
QVHOST_API int qvedGetKword(const wchar_t* prompt, wchar_t* result, size_t size);
// The global keyword (or the text) that the last RTKWORD answered.
QVHOST_API int qvedGetInput(wchar_t* result, size_t size);
QVHOST_API int qvedPrompt(const wchar_t* text);
// Wide printf to the command line; %s takes wide text.
QVHOST_API int qvutPrintf(const wchar_t* format, ...);
// The same as a prompt: RTNORM, or RTERROR when it can't be formatted.
QVHOST_API int qvedPromptF(const wchar_t* format, ...);
// Runs a command of the host (ZOOM, AUDIT, ...) inside the running command
// with its answers: (RTSTR, text) pairs, the command name first, ended by
// RTNONE. RTERROR for an unknown command or another argument type.
QVHOST_API int qvedCommandS(int type, ...);

// One input event of the pointing device. Headless there is no cursor: in
// tracking mode (track 1) the answer is the last point given (LASTPOINT,
// UCS) as a point event (type 5), and no input is taken. Other modes are
// refused (RTERROR).
QVHOST_API int qvedGrRead(int track, int* type, resbuf* result);
// Drops what is waiting in the command line's input buffer: here nothing
// waits, as every input is read when asked for.
QVHOST_API int qvedEatCommandThroat();
// The same as qvedCommandS; the empty list (0 or RTNONE alone) only lets
// the command line settle and answers RTNORM.
QVHOST_API int qvedCommand(int type, ...);
