// Wide text of the drawing library.
#pragma once
#include <cwchar>
#include <cwctype>
#include <string>

#include "oda/Export.h"

// Holds a std::wstring and converts implicitly from and to wide C text, so either can be passed
// where the other is expected. Null input counts as empty text.
class QVODA_API OdString {
public:
  OdString() = default;
  OdString(const wchar_t* text) : m_text(text ? text : L"") {}
  OdString(std::wstring text) : m_text(std::move(text)) {}

  const wchar_t* c_str() const { return m_text.c_str(); }
  // The pointer belongs to this object and is good only until the text changes or the object goes.
  operator const wchar_t*() const { return m_text.c_str(); }
  const std::wstring& str() const { return m_text; }
  int getLength() const { return static_cast<int>(m_text.size()); }
  bool isEmpty() const { return m_text.empty(); }
  // An index equal to the length gives the ending zero; a negative one becomes huge in the cast
  // and is out of range.
  wchar_t getAt(int i) const { return m_text[static_cast<size_t>(i)]; }

  OdString& makeUpper() {
    for (wchar_t& c : m_text)
      c = static_cast<wchar_t>(towupper(static_cast<wint_t>(c)));
    return *this;
  }
  // Formats the arguments as swprintf does (wide texts by %ls) into this
  // text, however long the result; an unusable format leaves it empty.
  OdString& format(const wchar_t* format, ...);

  // Both C-style compares stop at the first zero character, while the operators below compare the
  // whole stored text.
  int iCompare(const wchar_t* other) const { return wcscasecmp(c_str(), other ? other : L""); }
  int compare(const wchar_t* other) const { return wcscmp(c_str(), other ? other : L""); }

  OdString& operator+=(const OdString& other) {
    m_text += other.m_text;
    return *this;
  }
  friend OdString operator+(OdString a, const OdString& b) { return a += b; }
  friend bool operator==(const OdString& a, const OdString& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const OdString& a, const OdString& b) { return a.m_text != b.m_text; }
  // Case counts in this order, so a std::map keyed by OdString keeps "Box" and "BOX" apart.
  friend bool operator<(const OdString& a, const OdString& b) { return a.m_text < b.m_text; }

private:
  std::wstring m_text;
};
