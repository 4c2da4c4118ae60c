/*
 * Keeps the table of LISP functions that programs define. A name leads to a code and a code to a
 * function, so qvedDefun and qvedRegFunc may come in either order. Names are stored in upper case
 * and match in any case.
 */
#include "host/Lisp.h"

#include <map>
#include <string>

#include "host/ResBuf.h"
#include "oda/OdString.h"

namespace {

struct LispRegistry {
  std::map<std::wstring, int> codes;
  std::map<int, QvLispFunction> functions;
  int current = -1;
};

LispRegistry& registry() {
  static LispRegistry instance;
  return instance;
}

std::wstring key(const wchar_t* name) {
  return OdString(name).makeUpper().str();
}

}  // namespace

int qvedDefun(const wchar_t* name, int functionCode) {
  if (!name || !*name)
    return RTERROR;
  registry().codes[key(name)] = functionCode;
  return RTNORM;
}

int qvedUndef(const wchar_t* name, int functionCode) {
  auto& codes = registry().codes;
  auto it = name ? codes.find(key(name)) : codes.end();
  // The code must match too, so a name since defined again under another code isn't removed by its
  // former owner.
  if (it == codes.end() || it->second != functionCode)
    return RTERROR;
  codes.erase(it);
  registry().functions.erase(functionCode);
  return RTNORM;
}

int qvedRegFunc(QvLispFunction function, int functionCode) {
  registry().functions[functionCode] = function;
  return RTNORM;
}

int qvedGetFunCode() {
  return registry().current;
}

int qvhostDefunCode(const wchar_t* name) {
  auto& codes = registry().codes;
  auto it = name ? codes.find(key(name)) : codes.end();
  // -1 stands for an unknown or null name.
  return it == codes.end() ? -1 : it->second;
}

void qvhostSetFunCode(int functionCode) {
  registry().current = functionCode;
}
