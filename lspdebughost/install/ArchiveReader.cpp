/*
 * Unpacks zip archives through minizip, which reads them from a Windows file handle by way of the
 * callbacks below. A caller opens an archive, sets the extraction root, reads and extracts entries
 * by index and closes it; extractArchive runs that whole sequence. minizip stands on one entry at
 * a time, so the reader records its position and both entry operations move it through readEntry.
 * Names are cleaned when they are read, and a target is checked against the root before its file
 * is written.
 */
#include "install/ArchiveReader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "win/File.h"
#include "win/Text.h"

// Shared by all archives and threads, so a later operation on another archive overwrites it. It is
// the only place that tells why openArchive returned null.
std::atomic<uint32_t> lastArchiveResult{kArchiveOk};

namespace {

const int kReadingKind = 1;
const size_t kBufferSize = 16384;

struct ZipArchiveReader {
  HANDLE file = INVALID_HANDLE_VALUE;
  // Where the file stood at opening; offset 0 of the archive maps to this position.
  LONGLONG start = 0;
  bool seekable = true;
  unzFile zip = nullptr;
  int32_t count = 0;
  int32_t current = 0;  // the entry minizip stands on
  // Index of the entry whose data minizip holds open, or -1; writeEntry sets it for the time of
  // the copy.
  int32_t openEntry = -1;
  // Ends in a separator when it is not empty, because entry names are appended to it directly.
  std::wstring root;
  // The last entry readEntryInfo read successfully, valid only for the index in cachedIndex.
  ArchiveEntry cached;
  int32_t cachedIndex = -1;
  const char* password = nullptr;  // entries are opened without one
  std::vector<char> buffer;
};

}  // namespace

struct ArchiveHandle {
  int kind = kReadingKind;
  ZipArchiveReader reader;
};

namespace {

uint32_t result(uint32_t code) {
  lastArchiveResult = code;
  return code;
}

// minizip reads the archive through the Windows handle; positions count
// from where the file stood when it was opened.
voidpf ZCALLBACK openStream(voidpf, const void* reader, int) {
  // The "path" given to unzOpen2_64 is the reader itself, and it comes back as the stream argument
  // of the other callbacks.
  return const_cast<void*>(reader);
}

// A failed read shows up as a count smaller than the one asked for, which is how minizip notices
// it.
uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size) {
  DWORD read = 0;
  ReadFile(static_cast<ZipArchiveReader*>(stream)->file, buffer, static_cast<DWORD>(size), &read, nullptr);
  return read;
}

uLong ZCALLBACK writeStream(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream) {
  auto* reader = static_cast<ZipArchiveReader*>(stream);
  LARGE_INTEGER zero{}, at{};
  if (!reader->seekable || !SetFilePointerEx(reader->file, zero, &at, FILE_CURRENT))
    return static_cast<ZPOS64_T>(-1);
  // With start at 100 and the file at 150, minizip is told 50.
  return static_cast<ZPOS64_T>(at.QuadPart - reader->start);
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* reader = static_cast<ZipArchiveReader*>(stream);
  if (!reader->seekable)
    return -1;
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  DWORD method = FILE_CURRENT;
  if (origin == ZLIB_FILEFUNC_SEEK_SET) {
    // Only offsets from the beginning need the shift: 50 with start at 100 seeks to 150. Distances
    // from the current position or the end are the same in both countings.
    distance.QuadPart += reader->start;
    method = FILE_BEGIN;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    method = FILE_END;
  }
  return SetFilePointerEx(reader->file, distance, nullptr, method) ? 0 : -1;
}

// The file handle belongs to the reader and is closed by closeArchive, or by openArchive when it
// fails, so minizip's close leaves it alone.
int ZCALLBACK closeStream(voidpf, voidpf) {
  return 0;
}

int ZCALLBACK streamError(voidpf, voidpf) {
  return 0;
}

// Writes the code only when it refuses the handle; callers set it beforehand and return it when
// they get null.
ZipArchiveReader* readerOf(ArchiveHandle* handle, uint32_t& code) {
  if (!handle) {
    code = kArchiveBadArguments;
    return nullptr;
  }
  if (handle->kind != kReadingKind) {
    code = kArchiveMixedUse;
    return nullptr;
  }
  return &handle->reader;
}

void closeOpenEntry(ZipArchiveReader& reader) {
  if (reader.openEntry >= 0)
    unzCloseCurrentFile(reader.zip);
  reader.openEntry = -1;
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// Drives, leading separators and parent steps go, until none is left.
std::wstring cleanName(std::wstring name) {
  static const wchar_t* const kParentSteps[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
  // One removal can expose another, so the passes repeat: "a/../C:/b" becomes "C:/b" in the first
  // pass and "b" in the second.
  for (bool changed = true; changed;) {
    changed = false;
    if (name.size() >= 2 && name[1] == L':') {
      name.erase(0, 2);
      changed = true;
    }
    if (!name.empty() && (name[0] == L'\\' || name[0] == L'/')) {
      name.erase(0, 1);
      changed = true;
    }
    for (const wchar_t* step : kParentSteps) {
      size_t at = name.find(step);
      if (at != std::wstring::npos) {
        // Everything before the step goes too, not just the folder it would cancel: "x/y/../z"
        // becomes "z", not "x/z".
        name.erase(0, at + 4);
        changed = true;
        break;
      }
    }
    if (startsWith(name, L"..\\") || startsWith(name, L"../")) {
      name.erase(0, 3);
      changed = true;
    }
  }
  return name;
}

// The high byte of versionMadeBy names the system that wrote the entry and decides how the
// external attributes are read. 0x0314 gives system 3 and keeps the first reading; 0x0014 gives
// system 0 and takes the DOS bits.
uint32_t attributesOf(uLong external, uLong versionMadeBy) {
  uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE;
  if (external & 0x40000000)
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(external & 0x800000))
    attributes |= FILE_ATTRIBUTE_READONLY;
  uLong system = versionMadeBy >> 8;
  if (versionMadeBy < 0x0F00 && (system == 0 || system == 7 || system == 11 || system == 14)) {
    // Starts over, so that the archive and read-only bits assumed above do not leak into the DOS
    // reading; an external value of 0x10 then gives the directory bit alone.
    attributes = 0;
    static const uint32_t kDosBits[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                                        FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_ARCHIVE};
    for (uint32_t bit : kDosBits)
      if (external & bit)
        attributes |= bit;
  }
  return attributes;
}

// FILETIME counts 100-nanosecond units from 1601, and 11644473600 seconds lie between that and
// 1970, so 0 becomes 116444736000000000. Widening to 64 bits first keeps the sum and product from
// overflowing and lets times before 1970 work.
FILETIME unixFileTime(int32_t seconds) {
  auto value = static_cast<uint64_t>((static_cast<int64_t>(seconds) + 11644473600LL) * 10000000LL);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

int32_t littleEndian32(const unsigned char* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// The extended timestamp block ("UT") of the local extra field replaces
// the times it holds.
void readTimestamps(const std::vector<char>& extra, ArchiveEntry& entry) {
  auto* bytes = reinterpret_cast<const unsigned char*>(extra.data());
  size_t at = 0;
  // A block is a two-byte id, a two-byte length and its data. Five bytes must remain because the
  // flags byte of a "UT" block is read at offset 4.
  while (extra.size() - at >= 5) {
    size_t length = bytes[at + 2] | (static_cast<size_t>(bytes[at + 3]) << 8);
    if (bytes[at] == 'U' && bytes[at + 1] == 'T') {
      // The stated length is cut to the buffer, so a block that claims too much cannot lead the
      // reads past its end.
      size_t end = std::min(extra.size(), at + 4 + length);
      size_t next = at + 5;
      unsigned flags = bytes[at + 4];
      FILETIME* times[] = {&entry.modifyTime, &entry.accessTime, &entry.creationTime};
      // The times are packed without gaps for absent ones. Flags 5 mean the modification time at
      // offset 5 and the creation time at offset 9, with the access time left as it was. A block
      // that ends early leaves the remaining times unchanged as well.
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1u << bit)))
          continue;
        if (next + 4 > end)
          break;
        *times[bit] = unixFileTime(littleEndian32(bytes + next));
        next += 4;
      }
      return;
    }
    // A block of length 9 moves on by 13 bytes. Returning once the position passes the end also
    // keeps the unsigned subtraction in the loop condition from wrapping.
    at += 4 + length;
    if (at > extra.size())
      return;
  }
}

// Positions minizip on the entry and reads its record and local header.
uint32_t readEntry(ZipArchiveReader& reader, int32_t index, ArchiveEntry& out, unz_file_info64& info) {
  // minizip steps only forward, so an earlier entry is reached from the first one: going from 5 to
  // 3 restarts at 0 and takes three steps.
  if (index < reader.current) {
    if (unzGoToFirstFile(reader.zip) != UNZ_OK)
      return kArchiveCorrupt;
    reader.current = 0;
  }
  for (; reader.current < index; ++reader.current)
    if (unzGoToNextFile(reader.zip) != UNZ_OK)
      return kArchiveCorrupt;
  if (unzGetCurrentFileInfo64(reader.zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return kArchiveCorrupt;
  // The first call supplied the name's length; the extra byte leaves room for the terminator
  // minizip adds.
  std::vector<char> name(info.size_filename + 1, '\0');
  unzGetCurrentFileInfo64(reader.zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
  // Opening the entry checks its local header against the directory.
  if (unzOpenCurrentFile(reader.zip) != UNZ_OK)
    return kArchiveCorrupt;
  if (!reader.seekable) {
    unzCloseCurrentFile(reader.zip);
    return kArchiveReadError;
  }
  // The local extra field can be read only while the entry is open. With no buffer the call
  // returns the field's size.
  int extraSize = unzGetLocalExtrafield(reader.zip, nullptr, 0);
  std::vector<char> extra(extraSize > 0 ? static_cast<size_t>(extraSize) : 0);
  int read = extra.empty() ? 0 : unzGetLocalExtrafield(reader.zip, extra.data(), static_cast<unsigned>(extra.size()));
  unzCloseCurrentFile(reader.zip);
  if (extraSize < 0 || read != static_cast<int>(extra.size()))
    return kArchiveReadError;

  out = ArchiveEntry{};
  out.index = index;
  out.name = cleanName(qvwin::wide(std::string(name.data(), info.size_filename)));
  out.attributes = attributesOf(info.external_fa, info.version);
  out.compressedSize = static_cast<uint32_t>(info.compressed_size);
  out.uncompressedSize = static_cast<uint32_t>(info.uncompressed_size);
  FILETIME local{};
  // The upper 16 bits hold the DOS date and the lower 16 the time. DOS times are local, hence the
  // second conversion to UTC.
  DosDateTimeToFileTime(static_cast<WORD>(info.dosDate >> 16), static_cast<WORD>(info.dosDate & 0xFFFF), &local);
  LocalFileTimeToFileTime(&local, &out.modifyTime);
  // These defaults must be in place before readTimestamps, which overwrites only the times its
  // block holds.
  out.accessTime = out.creationTime = out.modifyTime;
  readTimestamps(extra, out);
  return kArchiveOk;
}

bool isAbsolute(const std::wstring& path) {
  return !path.empty() && (path[0] == L'\\' || path[0] == L'/' || (path.size() > 1 && path[1] == L':'));
}

bool exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The path with "/" separators and its ".", empty and ".." steps resolved;
// false when a ".." climbs above where it starts.
bool normalise(const std::wstring& path, std::wstring& out) {
  // "C:\a\.\b\..\c" ends as "C:/a/c". A leading separator yields an empty step, which is dropped
  // here and put back when the result is joined.
  std::vector<std::wstring> steps;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    std::wstring step = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (step == L"..") {
      if (steps.empty())
        return false;
      steps.pop_back();
    } else if (!step.empty() && step != L".") {
      steps.push_back(step);
    }
    if (end == std::wstring::npos)
      break;
    start = end + 1;
  }
  out = isAbsolute(path) && (path[0] == L'\\' || path[0] == L'/') ? L"/" : L"";
  for (size_t i = 0; i < steps.size(); ++i)
    out += (i ? L"/" : L"") + steps[i];
  return true;
}

// The character after the folder must be a separator, so "/out" holds "/out/a" but not "/outer". A
// folder that already ends in one, such as "/", needs no further check.
bool within(const std::string& folder, const std::string& path) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder.back() == '/' || path[folder.size()] == '/'));
}

// A target may only lie under the extraction root, with no link on the way
// out of it, and never beyond the length of a path.
bool targetAllowed(const std::wstring& root, const std::wstring& target) {
  if (target.size() >= MAX_PATH)
    return false;
  std::wstring normalRoot, normalTarget;
  if (!normalise(root, normalRoot) || !normalise(target, normalTarget) ||
      !within(qvwin::utf8(normalRoot), qvwin::utf8(normalTarget)))
    return false;
  // The comparison above sees only text; this one resolves links. realpath fails for a missing
  // root, so the root has to exist before this is called.
  char realRoot[PATH_MAX];
  if (!realpath(qvwin::localPath(normalRoot).c_str(), realRoot))
    return false;
  std::string existing = qvwin::localPath(normalTarget);
  struct stat st;
  // realpath also needs an existing path, so missing tail steps are dropped: for "/out/a/b.txt"
  // with only "/out" present, "/out" is resolved. lstat does not follow links, so a link to
  // nowhere counts as existing, and realpath then fails and the target is refused.
  while (lstat(existing.c_str(), &st) != 0 && existing.find('/') != std::string::npos)
    existing.erase(existing.rfind('/'));
  char realExisting[PATH_MAX];
  return realpath(existing.empty() ? "/" : existing.c_str(), realExisting) && within(realRoot, realExisting);
}

// Expects minizip to stand on this entry, as readEntry leaves it. An existing target is replaced,
// and after a failure the file stays with whatever had been written.
uint32_t writeEntry(ZipArchiveReader& reader, int32_t index, const ArchiveEntry& entry, const unz_file_info64& info,
                    const std::wstring& target) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            entry.attributes & ~FILE_ATTRIBUTE_DIRECTORY, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return kArchiveCantCreate;
  uint32_t code = kArchiveOk;
  // Bit 0 of the flags marks an encrypted entry, which cannot be read without a password.
  if ((info.flag & 1) && !reader.password) {
    code = kArchivePassword;
  } else if (unzOpenCurrentFilePassword(reader.zip, reader.password) != UNZ_OK) {
    code = kArchiveFlationError;
  } else {
    reader.openEntry = index;
    if (reader.buffer.empty())
      reader.buffer.resize(kBufferSize);
    for (;;) {
      int n = unzReadCurrentFile(reader.zip, reader.buffer.data(), static_cast<unsigned>(reader.buffer.size()));
      if (n < 0) {
        code = kArchiveFlationError;
        break;
      }
      if (n == 0) {
        // No more data is a success only when minizip has delivered the whole uncompressed size
        // the entry states.
        code = unzeof(reader.zip) ? kArchiveOk : kArchiveFlationError;
        break;
      }
      DWORD written = 0;
      if (!WriteFile(file, reader.buffer.data(), static_cast<DWORD>(n), &written, nullptr) ||
          written != static_cast<DWORD>(n)) {
        code = kArchiveWriteError;
        break;
      }
    }
    // Data that inflated to the wrong bytes is as bad as data that did not.
    if (unzCloseCurrentFile(reader.zip) == UNZ_CRCERROR && code == kArchiveOk)
      code = kArchiveFlationError;
    reader.openEntry = -1;
    // The times are set after the last write, because writing would change the modification time
    // again.
    if (code == kArchiveOk)
      SetFileTime(file, &entry.creationTime, &entry.accessTime, &entry.modifyTime);
  }
  CloseHandle(file);
  return code;
}

}  // namespace

const char* archiveResultText(uint32_t code) {
  switch (code) {
    case kArchiveOk: return "Success";
    case kArchiveCantCreate: return "Couldn't create/open file";
    case kArchiveWriteError: return "Error writing to file";
    case kArchiveCorrupt: return "Zipfile is corrupt or not a zipfile";
    case kArchiveReadError: return "Error reading file";
    case kArchivePassword: return "Correct password required";
    case kArchiveBadArguments: return "Caller: faulty arguments";
    case kArchiveMixedUse: return "Caller: mixing creation and opening of zip";
    case kArchiveFlationError: return "Zip-bug: an internal error during flation";
    default: return "";
  }
}

// The caller owns the returned handle and ends it with closeArchive.
ArchiveHandle* openArchive(const std::wstring& path) {
  auto handle = std::make_unique<ArchiveHandle>();
  ZipArchiveReader& reader = handle->reader;
  wchar_t current[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  // Until setExtractRoot is called, entries go to the current folder; the length test leaves room
  // for the added separator.
  if (length > 0 && length < MAX_PATH - 1)
    reader.root = std::wstring(current) + L"\\";
  reader.file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (reader.file == INVALID_HANDLE_VALUE) {
    result(kArchiveCantCreate);
    return nullptr;
  }
  LARGE_INTEGER zero{}, at{};
  reader.seekable = SetFilePointerEx(reader.file, zero, &at, FILE_CURRENT) != FALSE;
  reader.start = at.QuadPart;
  zlib_filefunc64_def functions{openStream, readStream, writeStream, tellStream, seekStream,
                                closeStream, streamError, nullptr};
  // minizip keeps this pointer for all later callbacks, so the reader must stay at its address
  // until unzClose; that is why it lives inside the heap-allocated handle.
  reader.zip = unzOpen2_64(&reader, &functions);
  unz_global_info64 global{};
  // Entries are addressed by int32_t, so an archive with more than INT32_MAX of them is refused
  // like an unreadable one.
  if (!reader.zip || unzGetGlobalInfo64(reader.zip, &global) != UNZ_OK || global.number_entry > INT32_MAX) {
    if (reader.zip)
      unzClose(reader.zip);
    CloseHandle(reader.file);
    result(kArchiveCantCreate);
    return nullptr;
  }
  reader.count = static_cast<int32_t>(global.number_entry);
  result(kArchiveOk);
  return handle.release();
}

uint32_t setExtractRoot(ArchiveHandle* handle, const std::wstring& folder) {
  uint32_t code = kArchiveOk;
  ZipArchiveReader* reader = readerOf(handle, code);
  if (!reader)
    return result(code);
  // No folder, or one too long to hold a name: nothing could go there.
  if (folder.empty() || folder.size() >= MAX_PATH - 1)
    return result(kArchiveBadArguments);
  reader->root = folder;
  if (folder.back() != L'\\' && folder.back() != L'/')
    reader->root += L'\\';
  return result(kArchiveOk);
}

// Index -1 asks for the number of entries, returned in out.index; other valid indexes run from 0
// to count - 1.
uint32_t readEntryInfo(ArchiveHandle* handle, int32_t index, ArchiveEntry& out) {
  uint32_t code = kArchiveOk;
  ZipArchiveReader* reader = readerOf(handle, code);
  if (!reader)
    return result(code);
  if (index < -1 || index >= reader->count)
    return result(kArchiveBadArguments);
  closeOpenEntry(*reader);
  if (index == -1) {
    out = ArchiveEntry{};
    out.index = reader->count;
    return result(kArchiveOk);
  }
  // A repeated question is answered from the cache without moving minizip.
  if (index == reader->cachedIndex) {
    out = reader->cached;
    return result(kArchiveOk);
  }
  unz_file_info64 info{};
  code = readEntry(*reader, index, out, info);
  if (code != kArchiveOk) {
    out = ArchiveEntry{};  // a failed entry leaves no name behind for the caller to use
    return result(code);
  }
  reader->cached = out;
  reader->cachedIndex = index;
  return result(kArchiveOk);
}

uint32_t extractEntry(ArchiveHandle* handle, int32_t index, const std::wstring& targetName) {
  uint32_t code = kArchiveOk;
  ZipArchiveReader* reader = readerOf(handle, code);
  if (!reader)
    return result(code);
  closeOpenEntry(*reader);
  if (index < 0 || index >= reader->count)
    return result(kArchiveBadArguments);
  // The cache is not enough here: the copy needs minizip positioned on the entry and the flags in
  // its raw record.
  ArchiveEntry entry;
  unz_file_info64 info{};
  code = readEntry(*reader, index, entry, info);
  if (code != kArchiveOk)
    return result(code);
  // targetAllowed resolves the root on disk, so the root is made first.
  makeFolderChain(reader->root, std::wstring());
  // An absolute target is used as it stands, but it must still lie under the reader's root to pass
  // the check.
  const std::wstring root = isAbsolute(targetName) ? std::wstring() : reader->root;
  if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (!targetAllowed(reader->root, root + targetName))
      return result(kArchiveCantCreate);
    makeFolderChain(root, targetName);
    return result(kArchiveOk);
  }
  size_t split = targetName.find_last_of(L"\\/");
  // Keeps the trailing separator: "a\b\c.txt" gives "a\b\".
  std::wstring folder = split == std::wstring::npos ? std::wstring() : targetName.substr(0, split + 1);
  std::wstring target = root + targetName;
  // Checked before any folder is made, so that a refused target leaves no folders outside the
  // root.
  if (!targetAllowed(reader->root, target))
    return result(kArchiveCantCreate);
  makeFolderChain(root, folder);
  // The folders made on the way are checked again: none of them may lead
  // out of the root.
  if (!targetAllowed(reader->root, target))
    return result(kArchiveCantCreate);
  return result(writeEntry(*reader, index, entry, info, target));
}

// A refused handle is not freed. Otherwise minizip is closed before the file it reads from, and
// the handle is invalid afterwards.
uint32_t closeArchive(ArchiveHandle* handle) {
  uint32_t code = kArchiveOk;
  ZipArchiveReader* reader = readerOf(handle, code);
  if (!reader)
    return result(code);
  closeOpenEntry(*reader);
  unzClose(reader->zip);
  CloseHandle(reader->file);
  delete handle;
  return result(kArchiveOk);
}

// Makes parents first by calling itself on the part before the last separator: "a\b\" leads to
// "a\b" and then "a", and the folders are created on the way back. The root is made one level deep
// only, so its own parent must exist. Failures are not reported; they show when a file is created
// in the folder.
void makeFolderChain(const std::wstring& root, const std::wstring& relativeFolder) {
  if (!root.empty() && !exists(root))
    CreateDirectoryW(root.c_str(), nullptr);
  if (relativeFolder.empty())
    return;
  size_t last = relativeFolder.find_last_of(L"\\/");
  if (last != std::wstring::npos && last > 0)
    makeFolderChain(root, relativeFolder.substr(0, last));
  std::wstring full = root + relativeFolder;
  if (!exists(full))
    CreateDirectoryW(full.c_str(), nullptr);
}

// True means that the archive opened and the folder was accepted. An entry that fails neither
// stops the loop nor changes the result.
bool extractArchive(const std::wstring& archivePath, const std::wstring& destinationFolder) {
  ArchiveHandle* handle = openArchive(archivePath);
  if (!handle)
    return false;
  if (setExtractRoot(handle, destinationFolder) != kArchiveOk) {
    closeArchive(handle);
    return false;
  }
  ArchiveEntry entry;
  readEntryInfo(handle, -1, entry);
  int32_t count = entry.index;
  for (int32_t index = 0; index < count; ++index) {
    readEntryInfo(handle, index, entry);
    extractEntry(handle, index, entry.name);
  }
  closeArchive(handle);
  return true;
}
