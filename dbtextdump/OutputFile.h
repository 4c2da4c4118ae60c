// A file the test commands write: created or emptied when opened, and
// removed again when it can't be written whole, so that a cut-off file
// never looks complete.
#pragma once
#include <string>

class OutputFile {
public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The path as the user typed it ("\\" separators allowed).
  bool open(const std::wstring& path);
  // False once any write failed; later writes do nothing.
  bool write(const void* data, size_t size);
  // Marks the file as incomplete, so that close removes it.
  void abandon() { m_failed = true; }
  // Closes the file; removes it when a write or the close failed. True
  // when the file is complete.
  bool close();

private:
  int m_fd = -1;
  std::string m_path;
  bool m_failed = false;
};
