// The reader that unpacks the extension package: a thin layer over
// minizip that fixes the result codes, the name rules, the attribute and
// time rules and the folders an extraction makes. Every entry lands under
// the extraction root: names are cleaned of drives, leading separators and
// parent steps, and a target that would still lie outside the root (or
// reach it through a link, or be longer than a path may be) is refused.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "win/Time.h"

enum ArchiveResult : uint32_t {
  kArchiveOk = 0,
  kArchiveCantCreate = 0x200,
  kArchiveWriteError = 0x400,
  kArchiveCorrupt = 0x700,
  kArchiveReadError = 0x800,
  kArchivePassword = 0x1000,
  kArchiveBadArguments = 0x10000,
  kArchiveMixedUse = 0x80000,
  kArchiveFlationError = 0x5000000,
};

// The text of a result code ("Success", ...).
const char* archiveResultText(uint32_t code);

struct ArchiveEntry {
  int32_t index = 0;  // for index -1: the number of entries
  std::wstring name;  // cleaned; never cut
  uint32_t attributes = 0;
  FILETIME accessTime{}, creationTime{}, modifyTime{};
  uint32_t compressedSize = 0, uncompressedSize = 0;
};

struct ArchiveHandle;

// The code of the reader's last operation.
extern std::atomic<uint32_t> lastArchiveResult;

// Unpacks every entry into the folder; false when the archive cannot be
// opened or the folder cannot be the root. Entries that fail are passed
// over.
bool extractArchive(const std::wstring& archivePath, const std::wstring& destinationFolder);

ArchiveHandle* openArchive(const std::wstring& path);
uint32_t setExtractRoot(ArchiveHandle* handle, const std::wstring& folder);
uint32_t readEntryInfo(ArchiveHandle* handle, int32_t index, ArchiveEntry& out);
uint32_t extractEntry(ArchiveHandle* handle, int32_t index, const std::wstring& targetName);
uint32_t closeArchive(ArchiveHandle* handle);
// Makes every missing level of root + relative folder (no root: the
// relative folder is a full path).
void makeFolderChain(const std::wstring& root, const std::wstring& relativeFolder);
