#include "RefMgr.h"

#include <algorithm>

#include "zor/strings.h"

IRef* CRefMgr::add(const wchar_t* name) {
  if (!name)
    return nullptr;
  // The whole list is checked for a double: a list read from a file need
  // not be sorted, so one may lie past the insertion place.
  size_t place = m_refs.size();
  for (size_t i = 0; i < m_refs.size(); ++i) {
    if (gStrcasesameW(m_refs[i]->name().c_str(), name))
      return nullptr;
    if (place == m_refs.size() && gStricollW(m_refs[i]->name().c_str(), name) >= 0)
      place = i;
  }
  auto made = std::make_unique<CRef>(m_drawing, m_owner, OdString(name));
  CRef* reference = made.get();
  m_refs.insert(m_refs.begin() + static_cast<std::ptrdiff_t>(place), std::move(made));
  return reference;
}

void CRefMgr::remove(IRef* reference) {
  auto it = std::find_if(m_refs.begin(), m_refs.end(),
                         [reference](const std::unique_ptr<CRef>& held) { return held.get() == reference; });
  if (it != m_refs.end())
    m_refs.erase(it);
}

IRef* CRefMgr::find(const OdString& path) const {
  OdString first, rest;
  if (!qvSplitRefPath(path, first, rest))
    return nullptr;
  for (const auto& reference : m_refs) {
    if (reference->name() != first)
      continue;
    if (rest.isEmpty())
      return reference.get();
    return reference->refMgr()->find(rest);
  }
  return nullptr;
}

IRef* CRefMgr::at(int index) const {
  return refAt(index);
}
