// The zip package of an .xlsx file: reading one part whole, and writing a
// copy of the package with some parts replaced and every other part
// copied as it was stored (compressed bytes, times and checks unchanged).
#pragma once
#include <map>
#include <string>

namespace qvcom {

// Parts larger than this are refused rather than inflated.
constexpr unsigned long kMaxPartSize = 256ul * 1024 * 1024;

class ZipReader {
public:
  explicit ZipReader(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool isOpen() const { return m_zip != nullptr; }
  // False when the part is missing, too large or damaged.
  bool readPart(const std::string& name, std::string& out);

private:
  void* m_zip = nullptr;
};

// Writes the package at source into target with the replaced parts'
// new contents; false (and target removed) on any failure.
bool rewritePackage(const std::string& source, const std::string& target,
                    const std::map<std::string, std::string>& replacedParts, std::string& error);

}  // namespace qvcom
