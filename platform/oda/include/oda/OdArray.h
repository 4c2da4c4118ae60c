// The drawing library's array.
#pragma once
#include <algorithm>
#include <vector>

// Wraps a std::vector and gives it unsigned int indexes and calls that return the array for
// chaining. The bracket operators don't check the index, while at, getAt and setAt throw
// std::out_of_range. As with the vector, growth can invalidate references and iterators taken
// earlier.
template <class T>
class OdArray {
public:
  using size_type = unsigned int;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  OdArray() = default;
  OdArray(std::initializer_list<T> items) : m_items(items) {}

  size_type size() const { return static_cast<size_type>(m_items.size()); }
  size_type length() const { return size(); }
  bool isEmpty() const { return m_items.empty(); }
  bool empty() const { return m_items.empty(); }

  T& operator[](size_type i) { return m_items[i]; }
  const T& operator[](size_type i) const { return m_items[i]; }
  T& at(size_type i) { return m_items.at(i); }
  const T& at(size_type i) const { return m_items.at(i); }
  const T& getAt(size_type i) const { return m_items.at(i); }
  OdArray& setAt(size_type i, const T& value) {
    m_items.at(i) = value;
    return *this;
  }
  // The array must not be empty here, nor for last() or removeLast(): the vector doesn't check.
  T& first() { return m_items.front(); }
  T& last() { return m_items.back(); }
  const T& last() const { return m_items.back(); }

  // Answers the new item's index, not the new size: appending to three items gives 3.
  size_type append(const T& value) {
    m_items.push_back(value);
    return size() - 1;
  }
  OdArray& push_back(const T& value) {
    m_items.push_back(value);
    return *this;
  }
  // An index equal to size() appends; a larger one is undefined. Later items move up by one.
  OdArray& insertAt(size_type i, const T& value) {
    m_items.insert(m_items.begin() + i, value);
    return *this;
  }
  OdArray& removeAt(size_type i) {
    m_items.erase(m_items.begin() + i);
    return *this;
  }
  OdArray& removeLast() {
    m_items.pop_back();
    return *this;
  }
  bool contains(const T& value) const {
    return std::find(m_items.begin(), m_items.end(), value) != m_items.end();
  }
  // Finds the first of equal items; when there is none, index keeps its old value, so test the
  // result first.
  bool find(const T& value, size_type& index) const {
    auto it = std::find(m_items.begin(), m_items.end(), value);
    if (it == m_items.end())
      return false;
    index = static_cast<size_type>(it - m_items.begin());
    return true;
  }
  void clear() { m_items.clear(); }
  // Growing adds value-initialised items, so numbers start at 0; shrinking drops items from the
  // end.
  void resize(size_type n) { m_items.resize(n); }
  void reserve(size_type n) { m_items.reserve(n); }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

private:
  std::vector<T> m_items;
};

// A declaration is enough for the typedef, but code that uses the array needs the full OdString.
class OdString;
typedef OdArray<OdString> OdStringArray;
