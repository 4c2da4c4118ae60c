// One open registry key that closes with its holder.
#pragma once
#include "win/Registry.h"

class QvRegistry {
public:
  QvRegistry() = default;
  // Takes over the open key.
  explicit QvRegistry(HKEY key) : m_key(key) {}
  ~QvRegistry() { close(); }
  QvRegistry(const QvRegistry&) = delete;
  QvRegistry& operator=(const QvRegistry&) = delete;

  HKEY key() const { return m_key; }
  bool isOpen() const { return m_key != nullptr; }
  // Closes the key when it is open.
  void close() {
    if (m_key)
      RegCloseKey(m_key);
    m_key = nullptr;
  }

private:
  HKEY m_key = nullptr;
};
