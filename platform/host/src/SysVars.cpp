#include "host/SysVars.h"

#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

#include "oda/OdString.h"

namespace {

struct Value {
  explicit Value(short kind) : type(kind) {}
  short type;
  double real = 0;
  double point[3] = {0, 0, 0};
  int32_t integer = 0;
  std::wstring text;
};

Value shortVar(int32_t v) {
  Value value(RTSHORT);
  value.integer = v;
  return value;
}

Value realVar(double v) {
  Value value(RTREAL);
  value.real = v;
  return value;
}

// An angle in radians, handed out as an angle result buffer.
Value angleVar(double v) {
  Value value(RTANG);
  value.real = v;
  return value;
}

Value pointVar(double x, double y, double z) {
  Value value(RT3DPOINT);
  value.point[0] = x;
  value.point[1] = y;
  value.point[2] = z;
  return value;
}

std::map<std::wstring, Value> defaults() {
  return {
      {L"AUNITS", shortVar(0)},       {L"AUPREC", shortVar(0)},
      {L"AUTOSNAP", shortVar(63)},    {L"CMDACTIVE", shortVar(0)},
      {L"DIASTAT", shortVar(0)},
      {L"DIMZIN", shortVar(8)},       {L"DYNMODE", shortVar(3)},
      {L"DELOBJ", shortVar(3)},       {L"ELEVATION", realVar(0)},
      {L"LASTANGLE", angleVar(0)},    {L"PSOLHEIGHT", realVar(4)},
      {L"PSOLWIDTH", realVar(0.25)},  {L"SURFACEASSOCIATIVITY", shortVar(1)},
      {L"SURFACEMODELINGMODE", shortVar(0)},
      {L"LASTPOINT", pointVar(0, 0, 0)}, {L"TILEMODE", shortVar(1)},
      {L"LUNITS", shortVar(2)},       {L"LUPREC", shortVar(4)},
      {L"ORTHOMODE", shortVar(0)},    {L"OSMODE", shortVar(4133)},
      {L"SHOWHIST", shortVar(1)},     {L"SMOOTHMESHMAXLEV", shortVar(4)},
      {L"SOLIDHIST", shortVar(0)},    {L"UNDOMARKS", shortVar(0)},
      {L"VIEWDIR", pointVar(0, 0, 1)},
  };
}

std::map<std::wstring, Value>& variables() {
  static std::map<std::wstring, Value> vars = defaults();
  return vars;
}

Value* find(const wchar_t* name) {
  if (!name)
    return nullptr;
  auto it = variables().find(OdString(name).makeUpper().str());
  return it == variables().end() ? nullptr : &it->second;
}

bool isInteger(short type) {
  return type == RTSHORT || type == RTLONG;
}

// Reals and angles are both a double; either may set the other.
bool isReal(short type) {
  return type == RTREAL || type == RTANG;
}

}  // namespace

int qvedGetVar(const wchar_t* name, resbuf* result) {
  const Value* value = find(name);
  if (!value || !result)
    return RTERROR;
  result->restype = value->type;
  switch (value->type) {
    case RTSHORT:
      result->resval.rint = static_cast<short>(value->integer);
      break;
    case RTLONG:
      result->resval.rlong = value->integer;
      break;
    case RTREAL:
    case RTANG:
      result->resval.rreal = value->real;
      break;
    case RT3DPOINT:
      for (int i = 0; i < 3; ++i)
        result->resval.rpoint[i] = value->point[i];
      break;
    case RTSTR:
      result->resval.rstring = wcsdup(value->text.c_str());
      break;
  }
  return RTNORM;
}

int qvedSetVar(const wchar_t* name, const resbuf* value) {
  Value* target = find(name);
  if (!target || !value)
    return RTERROR;
  if (isInteger(target->type) && isInteger(value->restype)) {
    target->integer = value->restype == RTSHORT ? value->resval.rint : value->resval.rlong;
    return RTNORM;
  }
  if (isReal(target->type) && isReal(value->restype)) {
    target->real = value->resval.rreal;
    return RTNORM;
  }
  if (target->type != value->restype)
    return RTERROR;
  switch (value->restype) {
    case RT3DPOINT:
      for (int i = 0; i < 3; ++i)
        target->point[i] = value->resval.rpoint[i];
      break;
    case RTSTR:
      target->text = value->resval.rstring ? value->resval.rstring : L"";
      break;
  }
  return RTNORM;
}

int qvedSetVarI(const wchar_t* name, int value) {
  resbuf buffer{};
  buffer.restype = RTLONG;
  buffer.resval.rlong = value;
  return qvedSetVar(name, &buffer);
}

void qvhostResetSysVars() {
  variables() = defaults();
}
