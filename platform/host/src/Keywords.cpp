#include "host/Keywords.h"

#include <cwctype>
#include <sstream>

namespace {

bool equalNoCase(const std::wstring& a, const std::wstring& b, size_t length) {
  if (a.size() < length || b.size() < length)
    return false;
  for (size_t i = 0; i < length; ++i)
    if (towupper(static_cast<wint_t>(a[i])) != towupper(static_cast<wint_t>(b[i])))
      return false;
  return true;
}

// A keyword may be shortened to its leading capitals and digits ("2P" for
// "2Point", "C" for "Cube"); one without any must be typed whole.
size_t shortestForm(const std::wstring& word) {
  size_t n = 0;
  while (n < word.size() && !iswlower(static_cast<wint_t>(word[n])))
    ++n;
  return n == 0 ? word.size() : n;
}

// A keyword that starts in lower case is shortened to the capitals inside
// it ("H" for "turnHeight", "W" for "tWist"); empty otherwise.
std::wstring innerCapitals(const std::wstring& word) {
  if (word.empty() || !iswlower(static_cast<wint_t>(word[0])))
    return L"";
  size_t start = 0;
  while (start < word.size() && iswlower(static_cast<wint_t>(word[start])))
    ++start;
  size_t end = start;
  while (end < word.size() && !iswlower(static_cast<wint_t>(word[end])))
    ++end;
  return word.substr(start, end - start);
}

int find(const std::vector<std::wstring>& words, const std::wstring& input) {
  if (input.empty())
    return -1;
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i].size() == input.size() && equalNoCase(words[i], input, input.size()))
      return static_cast<int>(i);
  for (size_t i = 0; i < words.size(); ++i)
    if (input.size() >= shortestForm(words[i]) && equalNoCase(words[i], input, input.size()))
      return static_cast<int>(i);
  for (size_t i = 0; i < words.size(); ++i) {
    std::wstring capitals = innerCapitals(words[i]);
    if (!capitals.empty() && capitals.size() == input.size() && equalNoCase(capitals, input, input.size()))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QvKeywordList::QvKeywordList(const std::wstring& text) {
  std::wistringstream words(text);
  std::wstring word;
  bool inGlobals = false;
  while (words >> word) {
    if (word[0] == L'_') {
      inGlobals = true;
      word.erase(0, 1);
      if (word.empty())
        continue;
    }
    (inGlobals ? m_globals : m_locals).push_back(word);
  }
  if (m_globals.size() != m_locals.size())
    m_globals = m_locals;
}

int QvKeywordList::match(const std::wstring& input) const {
  if (!input.empty() && input[0] == L'_')
    return find(m_globals, input.substr(1));
  return find(m_locals, input);
}
