// A keyword list in the host's form: local keywords, then the global ones
// each with a leading underscore ("Cube Length _Cube Length").
#pragma once
#include <string>
#include <vector>

#include "host/Export.h"

class QVHOST_API QvKeywordList {
public:
  explicit QvKeywordList(const std::wstring& text = L"");
  bool empty() const { return m_locals.empty(); }
  int size() const { return static_cast<int>(m_globals.size()); }
  // Index of the keyword the input names: a local keyword, or with a
  // leading underscore a global one, whole or shortened no further than its
  // leading capitals and digits, ignoring case; -1 when none.
  int match(const std::wstring& input) const;
  const std::wstring& global(int index) const { return m_globals[static_cast<size_t>(index)]; }

private:
  std::vector<std::wstring> m_locals;
  std::vector<std::wstring> m_globals;
};
