/*
 * Reads and writes system variables as typed values, and builds view-direction and
 * number-formatting helpers on top of that. Each getVar checks the type code of the returned
 * buffer before touching its union, and leaves the output alone on RTERROR. Each setVar fills the
 * union member that matches its type code and hands the buffer to setBuffer. formatRealOf3dsolid
 * changes DIMZIN for a moment and puts it back.
 */
#include <cstdlib>

#include "host/Format.h"
#include "host/LispCall.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "sharedkit/tvutads.h"

namespace tvutads {

namespace {

int setBuffer(const wchar_t* name, resbuf& rb) {
  return qvedSetVar(name, &rb);
}

}  // namespace

int getVar(const wchar_t* name, short& value) {
  resbuf rb{};
  int result = qvedGetVar(name, &rb);
  if (result != RTNORM || rb.restype != RTSHORT)
    return RTERROR;
  value = rb.resval.rint;
  return RTNORM;
}

int getVar(const wchar_t* name, double& value) {
  resbuf rb{};
  int result = qvedGetVar(name, &rb);
  // Angles arrive under their own type code but use the same real member of the union.
  if (result != RTNORM || (rb.restype != RTREAL && rb.restype != RTANG))
    return RTERROR;
  value = rb.resval.rreal;
  return RTNORM;
}

int getVar(const wchar_t* name, OdGePoint3d& value) {
  resbuf rb{};
  int result = qvedGetVar(name, &rb);
  if (result != RTNORM || (rb.restype != RT3DPOINT && rb.restype != RTPOINT))
    return RTERROR;
  value.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
  return RTNORM;
}

int getVar(const wchar_t* name, OdGeVector3d& value) {
  OdGePoint3d p;
  int result = getVar(name, p);
  if (result == RTNORM)
    value = p.asVector();
  return result;
}

int getVar(const wchar_t* name, OdString& value) {
  resbuf rb{};
  int result = qvedGetVar(name, &rb);
  if (result != RTNORM || rb.restype != RTSTR)
    return RTERROR;
  value = rb.resval.rstring;
  // The string in the buffer is this function's to free, once value has been assigned from it.
  free(rb.resval.rstring);
  return RTNORM;
}

int setVar(const wchar_t* name, short value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  return setBuffer(name, rb);
}

int setVar(const wchar_t* name, double value) {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = value;
  return setBuffer(name, rb);
}

int setVar(const wchar_t* name, const OdGePoint3d& value) {
  resbuf rb{};
  rb.restype = RT3DPOINT;
  rb.resval.rpoint[0] = value.x;
  rb.resval.rpoint[1] = value.y;
  rb.resval.rpoint[2] = value.z;
  return setBuffer(name, rb);
}

int setVar(const wchar_t* name, const OdString& value) {
  resbuf rb{};
  rb.restype = RTSTR;
  // The cast is needed because the buffer's member is not const; the buffer merely borrows the
  // text for the call.
  rb.resval.rstring = const_cast<wchar_t*>(value.c_str());
  return setBuffer(name, rb);
}

int getCurViewDirection(OdGeVector3d& direction) {
  OdGeVector3d viewDir;
  if (getVar(L"VIEWDIR", viewDir) != RTNORM)
    return RTERROR;
  qv_point from = {viewDir.x, viewDir.y, viewDir.z}, to;
  // VIEWDIR is in UCS coordinates. The true flag converts it as a displacement, ignoring the UCS
  // origin: with the UCS turned 90 degrees about Z, (1, 0, 0) becomes (0, 1, 0).
  qvdbUcs2Wcs(from, to, true);
  direction = {to[0], to[1], to[2]};
  return RTNORM;
}

// Falls back to the Z axis, the plan view, when the direction cannot be read.
OdGeVector3d getCurViewDirection() {
  OdGeVector3d direction = OdGeVector3d::kZAxis;
  getCurViewDirection(direction);
  return direction;
}

bool isCalledLispOrArx() {
  return qvhostIsLispCall();
}

int formatRealOf3dsolid(double value, wchar_t* buffer, size_t size, int) {
  short dimzin = 0;
  bool saved = getVar(L"DIMZIN", dimzin) == RTNORM;
  // The cast selects the short overload; a plain int would be ambiguous between short and double.
  setVar(L"DIMZIN", static_cast<short>(1));
  int result = qvdbRToS(value, -1, -1, buffer, size);
  // Restored after formatting, and just when the old value was read; otherwise dimzin is a mere
  // placeholder.
  if (saved)
    setVar(L"DIMZIN", dimzin);
  return result;
}

int FormatReal(double value, wchar_t* buffer, size_t size) {
  return qvdbRToS(value, -1, -1, buffer, size);
}

}  // namespace tvutads

bool acedOsnapPointRef() {
  return false;
}

int acedTerminalLsp(int code) {
  return qvedTerminalLsp(code);
}
