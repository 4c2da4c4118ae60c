// The engine's binding of the DCL runtime: the library is loaded by name
// and each of its functions bound by name, as the engine does before its
// first dialog function runs. Loading runs the library's start-up,
// unloading its shut-down.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "lisp/Export.h"
#include "win/Module.h"

class QVLISP_API QvLispDclBinding {
public:
  QvLispDclBinding() = default;
  QvLispDclBinding(const QvLispDclBinding&) = delete;
  QvLispDclBinding& operator=(const QvLispDclBinding&) = delete;
  ~QvLispDclBinding() { unload(); }

  // False (and nothing kept loaded) when the library or one of the
  // functions is missing.
  bool load(const wchar_t* library = L"libqvdcl.so");
  void unload();
  bool loaded() const { return m_module != nullptr; }

  // The bound function of that name, or null.
  template <class Function>
  Function function(const char* name) const {
    auto found = m_functions.find(name);
    return found == m_functions.end() ? nullptr : reinterpret_cast<Function>(found->second);
  }

  // The names the engine binds.
  static const std::vector<std::string>& names();

private:
  HMODULE m_module = nullptr;
  std::map<std::string, FARPROC> m_functions;
};
