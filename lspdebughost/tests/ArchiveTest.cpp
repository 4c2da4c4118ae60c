/*
 * Writes small zip archives with minizip and checks what the archive reader makes of them: cleaned
 * names, refused targets, attributes, times, and corrupt or encrypted entries. An archive test
 * opens its file for a handle, reads entries by index, sets a root before extracting single
 * entries, closes the handle and looks at the files on disk. extractArchive covers the same path
 * in one call. The last two tests use the extension installer instead, on the fixture's private
 * profile folder and on no profile at all.
 */
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "BridgeFixture.h"
#include "install/ArchiveReader.h"
#include "install/UnZipLispIDE.h"
#include "win/Text.h"

namespace {

// The high byte names the making system, 3 for Unix and 0 for MS-DOS. The low byte is ten times
// the version, so 0x1E is 30, or 3.0.
const uLong kUnix = 0x031E;  // made by Unix, version 3.0
const uLong kDos = 0x0014;   // made by MS-DOS, version 2.0

// The high half is the date, (2024 - 1980) << 9 | 1 << 5 | 1 = 0x5821, and the low half is the
// time, 2 << 11 = 0x1000.
const uLong kDosDate = 0x58211000;  // 2024-01-01 02:00:00

// One entry to write. The layout of external depends on madeBy: DOS attribute bits at the bottom,
// or a Unix mode in the upper 16 bits. The password pointer is kept as it is, so its text must
// outlive the item; null means no encryption.
struct ZipItem {
  ZipItem(std::string itemName, std::string itemData, uLong itemMadeBy = kDos, uLong itemExternal = 0x20,
          std::string extra = std::string(), const char* itemPassword = nullptr)
      : name(std::move(itemName)), data(std::move(itemData)), madeBy(itemMadeBy), external(itemExternal),
        localExtra(std::move(extra)), password(itemPassword) {}
  std::string name;
  std::string data;
  uLong madeBy;
  uLong external;
  std::string localExtra;
  const char* password;
};

// The ASSERT macros return from the function they stand in, so it has to be void. A failure ends
// writeZip but not the test that called it.
void writeZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const ZipItem& item : items) {
    zip_fileinfo info{};
    info.dosDate = kDosDate;
    info.external_fa = item.external;
    // minizip wants the CRC before the data when an entry has a password, because the encryption
    // header in front of the data depends on it.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size()));
    // The extra block goes into the local header alone; the central directory gets none. A reader
    // that looks just at the central directory would therefore miss the timestamps.
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, item.localExtra.data(),
                                      static_cast<uInt>(item.localExtra.size()), nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                      -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, item.password, crc, item.madeBy, 0, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, item.data.data(), static_cast<unsigned>(item.data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  // lstat does not follow links, so a link counts as existing by itself, whatever it points to.
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The extended timestamp block with the times given for the flags.
std::string timestampBlock(unsigned char flags, std::vector<int32_t> times, uint16_t length = 0) {
  std::string block = "UT";
  // The size covers the flag byte and four bytes for each time, so three times give 13. A length
  // other than 0 replaces it without shortening the data: 5 with two times declares the flags and
  // the first time, though both times are written.
  uint16_t size = length ? length : static_cast<uint16_t>(1 + 4 * times.size());
  block += static_cast<char>(size & 0xFF);
  block += static_cast<char>(size >> 8);
  block += static_cast<char>(flags);
  // Zip fields are little-endian, so the lowest byte of each time goes first.
  for (int32_t t : times)
    for (int shift = 0; shift < 32; shift += 8)
      block += static_cast<char>((static_cast<uint32_t>(t) >> shift) & 0xFF);
  return block;
}

int64_t unixSecondsOf(const FILETIME& time) {
  // A FILETIME counts 100 ns ticks from 1601. Ten million of them make a second, and 11644473600
  // seconds lie between 1601 and 1970. Fractions of a second are lost in the division.
  int64_t value = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return value / 10000000 - 11644473600LL;
}

class Archive : public BridgeTest {
protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // DOS times carry no zone, so the zone has to be fixed before they can be compared with Unix
    // seconds. tzset() makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    root = temp() + "/root";
    zipPath = temp() + "/test.zip";
  }
  std::string root, zipPath;
};

TEST_F(Archive, HostileNamesAreCleanedAndEveryEntryLandsUnderTheRoot) {
  // Each pair holds the stored name and the name expected from the reader. The drive, leading
  // separators and climbing parts are gone: x/../y/c.txt becomes y/c.txt and a/b/../../../g.txt
  // becomes g.txt. Backslashes inside a name stay, and so does a closing ".." with no separator
  // after it.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"C:\\evil\\a.txt", "evil\\a.txt"},  {"/abs/b.txt", "abs/b.txt"},      {"x/../y/c.txt", "y/c.txt"},
      {"../../d.txt", "d.txt"},            {"..\\e.txt", "e.txt"},           {"\\\\server\\f.txt", "server\\f.txt"},
      {"a/b/../../../g.txt", "g.txt"},     {"ok/sub/h.txt", "ok/sub/h.txt"}, {"dir/..", "dir/.."},
  };
  std::vector<ZipItem> items;
  for (const auto& [stored, cleaned] : names)
    items.emplace_back(stored, "data of " + cleaned);
  writeZip(zipPath, items);
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  ArchiveEntry entry;
  // Index -1 asks about the archive as a whole, and the entry's index field then holds the number
  // of entries, 9 here.
  ASSERT_EQ(readEntryInfo(handle, -1, entry), kArchiveOk);
  EXPECT_EQ(entry.index, static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(readEntryInfo(handle, static_cast<int32_t>(i), entry), kArchiveOk);
    EXPECT_EQ(qvwin::utf8(entry.name), names[i].second) << names[i].first;
  }
  closeArchive(handle);

  ASSERT_TRUE(extractArchive(qvwin::wide(zipPath), qvwin::wide(root)));
  // A backslash in a cleaned name separates folders on disk, so evil\a.txt lands in the folder
  // evil, while the data still carries the name as listed.
  EXPECT_EQ(readFile(root + "/evil/a.txt"), "data of evil\\a.txt");
  EXPECT_EQ(readFile(root + "/server/f.txt"), "data of server\\f.txt");
  EXPECT_EQ(readFile(root + "/g.txt"), "data of g.txt");
  EXPECT_EQ(readFile(root + "/ok/sub/h.txt"), "data of ok/sub/h.txt");
  // These paths lie beside the root, where names joined to it without cleaning could have ended
  // up.
  for (const char* outside : {"/evil", "/abs", "/d.txt", "/g.txt"})
    EXPECT_FALSE(exists(temp() + outside)) << outside;
}

TEST_F(Archive, TargetsOutsideTheRootLongerThanAPathOrThroughALinkAreRefused) {
  std::string outside = temp() + "/outside";
  mkdir(outside.c_str(), 0700);
  mkdir(root.c_str(), 0700);
  // The link itself lies under the root but leads out of it, so a comparison of path texts alone
  // would accept link/x.txt.
  ASSERT_EQ(symlink(outside.c_str(), (root + "/link").c_str()), 0);
  // A name of 300 characters is longer than MAX_PATH, which is 260, even before the root is put in
  // front.
  writeZip(zipPath, {{"link/x.txt", "x"}, {std::string(300, 'n'), "long"}, {"plain.txt", "p"}});
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(setExtractRoot(handle, qvwin::wide(root)), kArchiveOk);
  EXPECT_EQ(extractEntry(handle, 0, L"link/x.txt"), kArchiveCantCreate);
  EXPECT_EQ(extractEntry(handle, 1, qvwin::wide(std::string(300, 'n'))), kArchiveCantCreate);
  EXPECT_EQ(lastArchiveResult.load(), kArchiveCantCreate);
  // The target name is given apart from the entry's index, so the plain entry 2 can be tried
  // against one target after another. What is refused here is the target, not the entry.
  EXPECT_EQ(extractEntry(handle, 2, qvwin::wide(outside + "/abs.txt")), kArchiveCantCreate);
  EXPECT_EQ(extractEntry(handle, 2, L"..\\up.txt"), kArchiveCantCreate);
  EXPECT_EQ(extractEntry(handle, 2, qvwin::wide(root + "/inside.txt")), kArchiveOk) << "absolute, but under the root";
  EXPECT_EQ(extractEntry(handle, 2, L"plain.txt"), kArchiveOk);
  // The archive holds entries 0 to 2, so 3 is the first index past its end.
  EXPECT_EQ(extractEntry(handle, 3, L"x"), kArchiveBadArguments);
  EXPECT_EQ(extractEntry(nullptr, 0, L"x"), kArchiveBadArguments);
  // Since -1 is the query for the whole archive, -2 is the first negative index that counts as a
  // bad argument.
  EXPECT_EQ(readEntryInfo(handle, -2, *std::make_unique<ArchiveEntry>()), kArchiveBadArguments);
  closeArchive(handle);
  EXPECT_FALSE(exists(outside + "/x.txt"));
  EXPECT_FALSE(exists(outside + "/abs.txt"));
  EXPECT_FALSE(exists(temp() + "/up.txt"));
  EXPECT_EQ(readFile(root + "/plain.txt"), "p");
  EXPECT_EQ(readFile(root + "/inside.txt"), "p");
}

TEST_F(Archive, AttributesFollowTheSystemThatMadeTheEntry) {
  writeZip(zipPath, {
                        {"unix-ro.txt", "r", kUnix, (0100444u << 16)},
                        {"unix-rw.txt", "w", kUnix, (0100644u << 16)},
                        {"unix-dir/", "", kUnix, (040755u << 16)},
                        {"dos-ro-hidden.txt", "d", kDos, 0x01 | 0x02 | 0x20},
                        {"dos-dir/", "", kDos, 0x10},
                    });
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  // In DOS bits, 0x01 is read-only, 0x02 hidden, 0x10 a folder and 0x20 archive. The Unix mode
  // 0100444 has no write bit and gives 0x20 | 0x01 = 0x21; the folder mode 040755 gives 0x20 |
  // 0x10 = 0x30. Entries made by DOS keep their bits, so 0x01 | 0x02 | 0x20 stays 0x23.
  const uint32_t expected[] = {0x21, 0x20, 0x30, 0x23, 0x10};
  for (int32_t i = 0; i < 5; ++i) {
    ArchiveEntry entry;
    ASSERT_EQ(readEntryInfo(handle, i, entry), kArchiveOk);
    EXPECT_EQ(entry.attributes, expected[i]) << i;
  }
  closeArchive(handle);
  ASSERT_TRUE(extractArchive(qvwin::wide(zipPath), qvwin::wide(root)));
  struct stat st;
  ASSERT_EQ(stat((root + "/unix-ro.txt").c_str(), &st), 0);
  // The read-only attribute has to arrive on disk as a file without a write bit for owner, group
  // or others.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(stat((root + "/unix-rw.txt").c_str(), &st), 0);
  // Just the owner's write bit is tested, because the process's umask may take away the others.
  EXPECT_NE(st.st_mode & 0200, 0u);
  ASSERT_EQ(stat((root + "/dos-ro-hidden.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_TRUE(exists(root + "/unix-dir") && exists(root + "/dos-dir"));
}

TEST_F(Archive, TimesComeFromTheTimestampBlockWhereItHoldsThemElseFromTheDosTime) {
  // The three values differ by 100 seconds, so a mix-up of two of them would show.
  const int32_t modified = 1600000000, accessed = 1600000100, created = 1600000200;
  const int64_t dosTime = 1704074400;  // kDosDate, in UTC
  writeZip(zipPath, {
                        {"all.txt", "a", kDos, 0x20, timestampBlock(7, {modified, accessed, created})},
                        {"modified.txt", "m", kDos, 0x20, timestampBlock(1, {modified})},
                        {"cut.txt", "c", kDos, 0x20, timestampBlock(3, {modified, accessed}, 5)},
                        {"dos.txt", "d"},
                    });
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  struct Expected {
    int64_t modify, access, create;
  };
  // In the order of the archive's entries. Flags 7 announce all three times and flags 1 just the
  // modification time. The third block's flags announce two times, but its length of 5 has room
  // for one, so the access time falls back to the DOS time.
  const Expected expected[] = {{modified, accessed, created},
                               {modified, dosTime, dosTime},
                               {modified, dosTime, dosTime},
                               {dosTime, dosTime, dosTime}};
  for (int32_t i = 0; i < 4; ++i) {
    ArchiveEntry entry;
    ASSERT_EQ(readEntryInfo(handle, i, entry), kArchiveOk);
    EXPECT_EQ(unixSecondsOf(entry.modifyTime), expected[i].modify) << i;
    EXPECT_EQ(unixSecondsOf(entry.accessTime), expected[i].access) << i;
    EXPECT_EQ(unixSecondsOf(entry.creationTime), expected[i].create) << i;
  }
  ASSERT_EQ(setExtractRoot(handle, qvwin::wide(root)), kArchiveOk);
  ASSERT_EQ(extractEntry(handle, 0, L"all.txt"), kArchiveOk);
  closeArchive(handle);
  struct stat st;
  // The file is not read before this call, since reading could move its access time.
  ASSERT_EQ(stat((root + "/all.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, modified);
  EXPECT_EQ(st.st_atime, accessed);
}

TEST_F(Archive, AnEntryReadTwiceIsTheCachedCopyAndACorruptLocalHeaderIsReported) {
  writeZip(zipPath, {{"first.txt", "1"}, {"second.txt", "2"}});
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  ArchiveEntry entry;
  ASSERT_EQ(readEntryInfo(handle, 1, entry), kArchiveOk);
  // Spoil the second entry's local header on disk.
  std::string bytes = readFile(zipPath);
  // The search starts at 1 because the first entry's signature is at 0, so the first hit is the
  // second entry's local header.
  size_t second = bytes.find("PK\x03\x04", 1);
  ASSERT_NE(second, std::string::npos);
  bytes[second + 3] = 'X';
  // The temporary stream is closed at the end of the statement, so the changed bytes are in the
  // file before the next read.
  std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << bytes;

  ArchiveEntry again;
  // Entry 1 was the last one read, so it comes from the handle's copy and the damage goes
  // unnoticed. Reading entry 0 replaces that copy, and the next read of entry 1 has to go to the
  // file.
  EXPECT_EQ(readEntryInfo(handle, 1, again), kArchiveOk);
  EXPECT_EQ(again.name, L"second.txt");
  EXPECT_EQ(readEntryInfo(handle, 0, entry), kArchiveOk);
  EXPECT_EQ(readEntryInfo(handle, 1, again), kArchiveCorrupt);
  // A failed read also empties the entry, so the name from the earlier read does not linger.
  EXPECT_TRUE(again.name.empty());
  ASSERT_EQ(setExtractRoot(handle, qvwin::wide(root)), kArchiveOk);
  EXPECT_EQ(extractEntry(handle, 1, L"second.txt"), kArchiveCorrupt);
  closeArchive(handle);
  EXPECT_FALSE(exists(root + "/second.txt"));

  std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << "not a zip archive";
  EXPECT_EQ(openArchive(qvwin::wide(zipPath)), nullptr);
  // openArchive returns a handle and not a result code, so the reason for a null handle is found
  // in lastArchiveResult.
  EXPECT_EQ(lastArchiveResult.load(), kArchiveCantCreate);
  EXPECT_FALSE(extractArchive(qvwin::wide(zipPath), qvwin::wide(root)));
}

TEST_F(Archive, AnEncryptedEntryNeedsAPasswordAndLeavesAnEmptyFile) {
  writeZip(zipPath, {{"secret.txt", "hidden text", kDos, 0x20, "", "password"}, {"open.txt", "o"}});
  ArchiveHandle* handle = openArchive(qvwin::wide(zipPath));
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(setExtractRoot(handle, qvwin::wide(root)), kArchiveOk);
  EXPECT_EQ(extractEntry(handle, 0, L"secret.txt"), kArchivePassword);
  EXPECT_STREQ(archiveResultText(kArchivePassword), "Correct password required");
  // The refusal concerns one entry; the same handle still extracts the next.
  EXPECT_EQ(extractEntry(handle, 1, L"open.txt"), kArchiveOk);
  closeArchive(handle);
  // The refused entry leaves its target behind with no content, so the existence of a file does
  // not prove that its extraction worked.
  ASSERT_TRUE(exists(root + "/secret.txt"));
  EXPECT_EQ(readFile(root + "/secret.txt"), "");
  EXPECT_EQ(readFile(root + "/open.txt"), "o");
}

TEST_F(Archive, RemovingTheOldExtensionDeletesOneEntryAndALinkNotWhatItPointsTo) {
  std::string extensions = profile() + "/.vscode/extensions/";
  CQvUnZipLispIDE installer;
  ASSERT_EQ(qvwin::localPath(installer.extensions()), extensions);
  std::string kept = temp() + "/kept";
  mkdir(kept.c_str(), 0700);
  std::ofstream(kept + "/file.txt") << "keep me";
  // The link bears an old extension's name but points to a folder with a file in it. A recursive
  // delete that followed the link would take that file too.
  ASSERT_EQ(symlink(kept.c_str(), (extensions + "orbelsoft.orbellisp-0.9").c_str()), 0);
  mkdir((extensions + "orbelsoft.orbellisp-1.0").c_str(), 0700);
  mkdir((extensions + "other.extension").c_str(), 0700);
  installer.removeInstalledExtension();
  // The test does not rely on which of the two entries goes first; it counts those left, each
  // exists() adding 0 or 1.
  int left = exists(extensions + "orbelsoft.orbellisp-0.9") + exists(extensions + "orbelsoft.orbellisp-1.0");
  EXPECT_EQ(left, 1) << "one run deletes one entry";
  installer.removeInstalledExtension();
  EXPECT_FALSE(exists(extensions + "orbelsoft.orbellisp-0.9") || exists(extensions + "orbelsoft.orbellisp-1.0"));
  EXPECT_TRUE(exists(extensions + "other.extension"));
  EXPECT_EQ(readFile(kept + "/file.txt"), "keep me");
}

TEST_F(Archive, WithoutAProfileFolderNothingIsWritten) {
  // The value is copied, because unsetenv may invalidate the pointer that getenv returned.
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  unsetenv("USERPROFILE");
  unsetenv("HOME");
  CQvUnZipLispIDE installer;
  // HOME comes back right after construction, yet extensions() is expected to stay empty: the
  // folder is settled when the installer is built.
  if (!home.empty())
    setenv("HOME", home.c_str(), 1);
  EXPECT_TRUE(installer.extensions().empty());
  EXPECT_TRUE(installer.hasPackage()) << "the package is built beside the program";
  EXPECT_FALSE(installer.reinstall());
  // An empty profile path joined with /.vscode would name a folder at the top of the file system.
  EXPECT_FALSE(exists("/.vscode"));
  EXPECT_FALSE(exists(profile() + "/.vscode"));
}

}  // namespace
