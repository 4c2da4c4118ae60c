// Reading a dialog file whole, by its narrow (ANSI code page) name.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace DCLNamespace {

// The file a source was read from, to tell when a file includes itself
// under another spelling of its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// Larger sources are refused as unreadable: no dialog file comes near it.
constexpr size_t kMaxSourceBytes = 16u << 20;

// False when the name names no regular file, the file cannot be read or is
// larger than kMaxSourceBytes. Devices and pipes are refused so that a
// source can never block the load.
bool readSourceFile(const std::string& name, std::string& bytes, FileIdentity& identity);

}  // namespace DCLNamespace
