// An object opened by the walk, closed when the holder goes out of scope,
// so that an exception anywhere in the dump leaves nothing open.
#pragma once
#include "oda/DbObject.h"

template <class T>
class Opened {
public:
  Opened() = default;
  explicit Opened(T* object) : m_object(object) {}
  ~Opened() { reset(); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  // For the open calls' out parameter; closes what the holder held.
  T*& out() {
    reset();
    return m_object;
  }
  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  void reset() {
    if (m_object)
      m_object->close();
    m_object = nullptr;
  }

private:
  T* m_object = nullptr;
};

// A text handed out by the database, released with odutDelBuffer.
class OwnedText {
public:
  OwnedText() = default;
  ~OwnedText();
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  wchar_t*& out() { return m_text; }
  const wchar_t* get() const { return m_text; }

private:
  wchar_t* m_text = nullptr;
};
