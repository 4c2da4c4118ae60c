/*
 * Reads single parts of a ZIP package and rewrites a package with some parts replaced. A rewrite
 * walks the source entries in order, compresses the replaced ones anew and copies the others in
 * compressed form. It succeeds only if each replacement met an entry of its name and the output
 * closed properly; otherwise the output file is deleted.
 */
#include "ZipPackage.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <set>
#include <vector>

namespace qvcom {

ZipReader::ZipReader(const std::string& path) : m_zip(unzOpen64(path.c_str())) {}

ZipReader::~ZipReader() {
  if (m_zip)
    unzClose(m_zip);
}

bool ZipReader::readPart(const std::string& name, std::string& out) {
  out.clear();
  // The last argument makes the name comparison case sensitive.
  if (!m_zip || unzLocateFile(m_zip, name.c_str(), 1) != UNZ_OK)
    return false;
  unz_file_info info;
  if (unzGetCurrentFileInfo(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.uncompressed_size > kMaxPartSize)
    return false;
  if (unzOpenCurrentFile(m_zip) != UNZ_OK)
    return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    int read = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
    if (read < 0) {
      ok = false;
      break;
    }
    if (read == 0)
      break;
    out.append(buffer, static_cast<size_t>(read));
    // The bytes actually unpacked are counted as well, so the limit holds whatever size the header
    // gave.
    if (out.size() > kMaxPartSize) {
      ok = false;
      break;
    }
  }
  // A closing error reports a bad check of the part's bytes.
  if (unzCloseCurrentFile(m_zip) != UNZ_OK)
    ok = false;
  // Callers never see a partly read part: out is empty whenever the result is false.
  if (!ok)
    out.clear();
  return ok;
}

namespace {

struct ZipWriter {
  zipFile zip = nullptr;
  explicit ZipWriter(const std::string& path) : zip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
  ~ZipWriter() {
    if (zip)
      zipClose(zip, nullptr);
  }
  // Closing writes the archive's directory and can fail, so the success path calls this to learn
  // the result. Clearing zip keeps the destructor, which covers the early exits, from closing it
  // twice.
  bool close() {
    int result = zipClose(zip, nullptr);
    zip = nullptr;
    return result == ZIP_OK;
  }
};

bool copyEntry(unzFile source, zipFile target, const std::map<std::string, std::string>& replaced,
               std::set<std::string>& written, std::string& error) {
  unz_file_info info;
  char name[1024];
  if (unzGetCurrentFileInfo(source, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
      info.size_filename >= sizeof name) {
    error = "damaged package";
    return false;
  }
  zip_fileinfo fileInfo = {};
  fileInfo.dosDate = info.dosDate;
  fileInfo.internal_fa = info.internal_fa;
  fileInfo.external_fa = info.external_fa;
  auto replacement = replaced.find(name);
  if (replacement != replaced.end()) {
    // Noted so that rewritePackage can tell whether each replacement found its entry.
    written.insert(name);
    const std::string& data = replacement->second;
    if (zipOpenNewFileInZip(target, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK ||
        zipWriteInFileInZip(target, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
        zipCloseFileInZip(target) != ZIP_OK) {
      error = "write failed";
      return false;
    }
    return true;
  }
  int method = 0, level = 0;
  // The final 1 selects raw mode: the compressed bytes are passed on unchanged, and the method and
  // level are reported so the new entry can declare the same.
  if (unzOpenCurrentFile2(source, &method, &level, 1) != UNZ_OK) {
    error = "damaged package";
    return false;
  }
  bool ok = zipOpenNewFileInZip2(target, name, &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1) == ZIP_OK;
  std::vector<char> buffer(65536);
  while (ok) {
    int read = unzReadCurrentFile(source, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read < 0)
      ok = false;
    if (read <= 0)
      break;
    ok = zipWriteInFileInZip(target, buffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
  }
  unzCloseCurrentFile(source);
  // In raw mode the writer never sees the unpacked data, so the original size and checksum have to
  // be supplied.
  if (ok)
    ok = zipCloseFileInZipRaw(target, info.uncompressed_size, info.crc) == ZIP_OK;
  if (!ok)
    error = "write failed";
  return ok;
}

}  // namespace

bool rewritePackage(const std::string& source, const std::string& target,
                    const std::map<std::string, std::string>& replacedParts, std::string& error) {
  unzFile input = unzOpen64(source.c_str());
  if (!input) {
    error = "damaged package";
    return false;
  }
  bool ok;
  std::set<std::string> written;
  {
    ZipWriter output(target);
    ok = output.zip != nullptr;
    if (!ok)
      error = "cannot create file";
    // When the output could not be created, the starting step already counts as the end and
    // nothing is copied.
    for (int step = ok ? unzGoToFirstFile(input) : UNZ_END_OF_LIST_OF_FILE; ok && step == UNZ_OK;
         step = unzGoToNextFile(input))
      ok = copyEntry(input, output.zip, replacedParts, written, error);
    // With two replacements and only one matching entry, 1 differs from 2 and the rewrite fails,
    // so no changed part is silently dropped.
    if (ok && written.size() != replacedParts.size()) {
      error = "part missing";
      ok = false;
    }
    if (ok && !output.close()) {
      error = "write failed";
      ok = false;
    }
  }
  unzClose(input);
  // The block above has ended, so the writer has closed the file before it is removed.
  if (!ok)
    std::remove(target.c_str());
  return ok;
}

}  // namespace qvcom
