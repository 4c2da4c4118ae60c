/*
 * Answers reads and writes of named system variables. Both qvedGetVar and qvedSetVar try the
 * working drawing's view first, then the database variables, and fall back on a process-wide table
 * of typed values. That table is filled from defaults() on first use and refilled by
 * qvhostResetSysVars. Values travel in resbuf structures, whose restype tells which union member
 * is live, so the types are compared before a value is stored.
 */
#include "host/SysVars.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

#include "DatabaseVars.h"
#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/OdString.h"

namespace {

// The type is a result buffer code that picks which of real, point, integer or text is in use. The
// limits apply to writes through qvedSetVar; defaults are not checked against them.
struct Value {
  explicit Value(short kind) : type(kind) {}
  short type;
  // The whole numbers the host takes for an integer variable.
  int32_t minimum = INT32_MIN, maximum = INT32_MAX;
  // The values the host takes for a real variable.
  double realMinimum = -HUGE_VAL, realMaximum = HUGE_VAL;
  // The host alone changes it.
  bool readOnly = false;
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

// Both limits are inclusive: MESHTYPE with 0 and 1 takes just those two numbers.
Value rangedVar(int32_t v, int32_t minimum, int32_t maximum) {
  Value value = shortVar(v);
  value.minimum = minimum;
  value.maximum = maximum;
  return value;
}

Value textVar(const wchar_t* v) {
  Value value(RTSTR);
  value.text = v;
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

Value rangedRealVar(double v, double minimum, double maximum) {
  Value value = realVar(v);
  value.realMinimum = minimum;
  value.realMaximum = maximum;
  return value;
}

Value readOnlyRealVar(double v) {
  Value value = realVar(v);
  value.readOnly = true;
  return value;
}

Value pointVar(double x, double y, double z) {
  Value value(RT3DPOINT);
  value.point[0] = x;
  value.point[1] = y;
  value.point[2] = z;
  return value;
}

// Keys must be in upper case, because find folds the name it is given to upper case before the
// lookup; a key with a small letter would be out of reach.
std::map<std::wstring, Value> defaults() {
  return {
      {L"AUNITS", shortVar(0)},       {L"AUPREC", shortVar(0)},
      {L"AUTOSNAP", shortVar(63)},    {L"CMDACTIVE", shortVar(0)},
      {L"DIASTAT", shortVar(0)},
      {L"DIMZIN", shortVar(8)},       {L"DYNMODE", shortVar(3)},
      {L"DELOBJ", shortVar(3)},       {L"ELEVATION", realVar(0)},
      {L"ISOLINES", rangedVar(4, 0, 2047)}, {L"LASTANGLE", angleVar(0)},    {L"PSOLHEIGHT", realVar(4)},
      {L"PSOLWIDTH", realVar(0.25)},  {L"SURFACEASSOCIATIVITY", shortVar(1)},
      {L"SURFACEMODELINGMODE", shortVar(0)},
      {L"LASTPOINT", pointVar(0, 0, 0)}, {L"TILEMODE", shortVar(1)},
      {L"LUNITS", shortVar(2)},       {L"LUPREC", shortVar(4)},
      {L"MENUECHO", rangedVar(0, 0, 15)}, {L"REFEDITNAME", textVar(L"")},
      {L"ERHIGHLIGHT", rangedVar(1, 0, 1)}, {L"BLOCKEDITOR", shortVar(0)},
      {L"ARRAYEDITSTATE", shortVar(0)}, {L"MEASUREINIT", rangedVar(1, 0, 1)},
      {L"ORTHOMODE", shortVar(0)},    {L"OSMODE", shortVar(4133)},
      {L"SHOWHIST", shortVar(1)},     {L"SMOOTHMESHMAXLEV", shortVar(4)},
      {L"SOLIDHIST", shortVar(0)},    {L"UNDOMARKS", shortVar(0)},
      {L"VIEWDIR", pointVar(0, 0, 1)},       {L"ISOLINES", rangedVar(4, 0, 2047)},
      {L"ANGBASE", angleVar(0)},      {L"ANGDIR", rangedVar(0, 0, 1)},
      {L"ERRNO", shortVar(0)},        {L"CECOLOR", textVar(L"BYLAYER")}, {L"TRUSTEDPATHS", textVar(L"")},        {L"SNAPANG", angleVar(0)},
      {L"THICKNESS", realVar(0)},     {L"MLEADERSCALE", realVar(1)},
      {L"CANNOSCALE", textVar(L"1:1")}, {L"CANNOSCALEVALUE", realVar(1)},
      {L"VIEWCTR", pointVar(0, 0, 0)},     {L"PLINETYPE", rangedVar(2, 0, 2)},
      {L"DONUTID", realVar(0.5)},     {L"DONUTOD", realVar(1)},
      {L"SURFTAB1", rangedVar(6, 2, 32766)}, {L"SURFTAB2", rangedVar(6, 2, 32766)},
      {L"MESHTYPE", rangedVar(1, 0, 1)},    {L"PICKADD", rangedVar(2, 0, 2)},
      {L"PICKFIRST", rangedVar(1, 0, 1)},
      {L"DIVMESHBOXLENGTH", rangedVar(3, 1, 256)},  {L"DIVMESHBOXWIDTH", rangedVar(3, 1, 256)},
      {L"DIVMESHBOXHEIGHT", rangedVar(3, 1, 256)},  {L"DIVMESHCONEAXIS", rangedVar(8, 3, 256)},
      {L"DIVMESHCONEHEIGHT", rangedVar(3, 1, 256)}, {L"DIVMESHCONEBASE", rangedVar(3, 1, 256)},
      {L"DIVMESHCYLAXIS", rangedVar(8, 3, 256)},    {L"DIVMESHCYLHEIGHT", rangedVar(3, 1, 256)},
      {L"DIVMESHCYLBASE", rangedVar(3, 1, 256)},    {L"DIVMESHPYRLENGTH", rangedVar(3, 1, 256)},
      {L"DIVMESHPYRHEIGHT", rangedVar(3, 1, 256)},  {L"DIVMESHPYRBASE", rangedVar(3, 1, 256)},
      {L"DIVMESHSPHEREAXIS", rangedVar(12, 3, 512)}, {L"DIVMESHSPHEREHEIGHT", rangedVar(6, 2, 1024)},
      {L"DIVMESHWEDGELENGTH", rangedVar(4, 1, 64)}, {L"DIVMESHWEDGEWIDTH", rangedVar(3, 1, 64)},
      {L"DIVMESHWEDGEHEIGHT", rangedVar(3, 1, 64)}, {L"DIVMESHWEDGESLOPE", rangedVar(3, 1, 64)},
      {L"DIVMESHWEDGEBASE", rangedVar(1, 1, 64)},   {L"DIVMESHTORUSPATH", rangedVar(8, 3, 512)},
      {L"DIVMESHTORUSSECTION", rangedVar(8, 3, 512)},
      {L"CHAMFERA", realVar(0)},      {L"CHAMFERB", realVar(0)},       {L"FILLETRAD", realVar(0)},
      {L"SOLIDCHECK", rangedVar(1, 0, 1)},     {L"FSSMOOTH", rangedVar(0, 0, 1)},
      {L"LOFTNORMALS", rangedVar(1, 0, 6)},    {L"LOFTPARAM", rangedVar(7, 0, 15)},
      {L"LOFTANG1", angleVar(M_PI / 2)},       {L"LOFTANG2", angleVar(M_PI / 2)},
      {L"LOFTMAG1", rangedRealVar(0, 0, 10)},  {L"LOFTMAG2", rangedRealVar(0, 0, 10)},
      {L"CVPORT", rangedVar(2, 1, 32767)},     {L"WORLDVIEW", rangedVar(1, 0, 1)},
      {L"VPROTATEASSOC", rangedVar(1, 0, 1)},  {L"CMDECHO", rangedVar(1, 0, 1)},
      {L"FILEDIA", rangedVar(1, 0, 1)},        {L"SMOOTHMESHCONVERT", rangedVar(0, 0, 3)},
      // Without a drawing; a drawing's current viewport has its own.
      {L"VIEWSIZE", readOnlyRealVar(100)},     {L"TABLETOOLBAR", rangedVar(2, 0, 2)},
      {L"QTEXTMODE", rangedVar(0, 0, 1)},
  };
}

// Built on the first call, so code that runs during static initialization can read variables too.
std::map<std::wstring, Value>& variables() {
  static std::map<std::wstring, Value> vars = defaults();
  return vars;
}

// Returns a pointer into the map itself, so qvedSetVar can write through it. It must not be kept
// across qvhostResetSysVars, whose assignment may discard the entry.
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

// The view variables follow the working drawing while there is one.
bool isDrawingView(const wchar_t* name) {
  return qvhost::isViewVar(name) && oddbHostApplicationServices()->workingDatabase();
}

}  // namespace

// A name that the first two branches claim does not reach the table, even if the table has an
// entry for it. For the rest, an unknown name or a null result gives RTERROR with the buffer
// untouched.
int qvedGetVar(const wchar_t* name, resbuf* result) {
  if (isDrawingView(name))
    return qvhost::getViewVar(name, result);
  if (qvhost::isDatabaseVar(name))
    return qvhost::getDatabaseVar(name, result);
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
      // A heap copy, so the text stays valid after the variable changes; whoever takes the buffer
      // has to free it.
      result->resval.rstring = wcsdup(value->text.c_str());
      break;
  }
  return RTNORM;
}

// For names left to the table, this changes an entry but does not create one: an unknown name, a
// read-only entry, a wrong type or a value out of range gives RTERROR and leaves the old value.
// The entry keeps its own type, so a number sent as RTLONG to an RTSHORT variable is read back as
// RTSHORT.
int qvedSetVar(const wchar_t* name, const resbuf* value) {
  if (isDrawingView(name))
    return qvhost::setViewVar(name, value);
  if (qvhost::isDatabaseVar(name))
    return qvhost::setDatabaseVar(name, value);
  Value* target = find(name);
  if (!target || !value || target->readOnly)
    return RTERROR;
  if (isInteger(target->type) && isInteger(value->restype)) {
    // The buffer's own type decides which union member to read. With the table's limits of 2 and
    // 32766 for SURFTAB1, 2 is stored and 1 is refused.
    int32_t number = value->restype == RTSHORT ? value->resval.rint : value->resval.rlong;
    if (number < target->minimum || number > target->maximum)
      return RTERROR;
    target->integer = number;
    return RTNORM;
  }
  if (isReal(target->type) && isReal(value->restype)) {
    // Written so that NaN fails it; no range holds an infinite value.
    const double real = value->resval.rreal;
    if (!std::isfinite(real) || !(real >= target->realMinimum && real <= target->realMaximum))
      return RTERROR;
    target->real = value->resval.rreal;
    return RTNORM;
  }
  // Integers and reals do not convert into each other: an RTSHORT sent to a real entry of the
  // table ends here with RTERROR.
  if (target->type != value->restype)
    return RTERROR;
  switch (value->restype) {
    case RT3DPOINT:
      // Checked in a pass of its own, so a bad z cannot leave x and y already changed.
      for (int i = 0; i < 3; ++i)
        if (!std::isfinite(value->resval.rpoint[i]))
          return RTERROR;
      for (int i = 0; i < 3; ++i)
        target->point[i] = value->resval.rpoint[i];
      break;
    case RTSTR:
      target->text = value->resval.rstring ? value->resval.rstring : L"";
      break;
  }
  return RTNORM;
}

// Sends the number as RTLONG so that it reaches the range check uncut; 70000 squeezed into a short
// would arrive as 4464. A real, text or point entry in the table refuses it.
int qvedSetVarI(const wchar_t* name, int value) {
  resbuf buffer{};
  buffer.restype = RTLONG;
  buffer.resval.rlong = value;
  return qvedSetVar(name, &buffer);
}

void qvhostResetSysVars() {
  variables() = defaults();
}

// Sets or clears the flag's bits and keeps the others: with 5 stored, clearing 4 gives 5 & ~4 = 1,
// and setting 2 gives 7.
void qvhostSetCmdActiveFlag(int flag, bool on) {
  resbuf rb{};
  if (qvedGetVar(L"CMDACTIVE", &rb) != RTNORM)
    return;
  rb.resval.rint = static_cast<short>(on ? (rb.resval.rint | flag) : (rb.resval.rint & ~flag));
  // The buffer still has the type that the read put in it, so the write passes the type check.
  qvedSetVar(L"CMDACTIVE", &rb);
}
