// Copies of the working files a tree checkout is about to change, and the
// record of them on disk.
#include "objects/checkoutjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "objects/trash.h"
#include "system/io.h"
#include "system/path.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// Records end with a NUL: "k", then 'd' when a folder stood at the path
// and 'c' when its file was copied (each else '-'), then the path; or "t"
// and a trash slot; or "f", 'd' or '-', the path, then the file's mode in
// octal and its length, and after that NUL the file's bytes. A copy is
// named by the order of its path's record.
const char kRecordName[] = "record";

bool journalsRoot(wchar_t *root, gRepository *repository)
{
    return gPathBuild(root, gRepositoryPath(repository), L"journal", NULL);
}

// Numbers count items, not copies: a path noted without a copy still uses one up. With a missing
// file, a folder and a regular file noted in that order, the third item's copy is named "2". The
// replay counts the same way, so a change to the numbering has to be made in both places.
std::wstring copyName(const std::wstring &folder, size_t ordinal)
{
    return folder + L"/" + std::to_wstring(ordinal);
}

// Makes a copy's bytes and its name in the journal's folder durable; a
// symbolic link is all name.
bool syncCopy(const std::wstring &copy)
{
    std::string path = xPathNarrow(copy.c_str());
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    // The bytes are synced before the name, so a name that survives a crash stands for a complete
    // file. A link is not opened here, since opening it would reach its target.
    if (!S_ISLNK(info.st_mode)) {
        int fd = xIoOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
        bool synced = fd >= 0 && xIoSync(fd);
        if (fd >= 0)
            close(fd);
        if (!synced)
            return false;
    }
    return xIoSyncParent(path.c_str());
}

// A folder whose record is missing or cannot be opened gives an empty string, from which the
// replay rebuilds no items and so puts nothing back.
std::string readRecords(const std::wstring &folder)
{
    std::string path = xPathNarrow(folder.c_str()) + "/" + kRecordName;
    std::string records;
    int fd = xIoOpen(path.c_str(), O_RDONLY | O_CLOEXEC);
    char piece[4096];
    for (ssize_t n; fd >= 0 && (n = read(fd, piece, sizeof piece)) > 0;)
        records.append(piece, (size_t)n);
    if (fd >= 0)
        close(fd);
    return records;
}

int collectFolder(const wchar_t *path, gDirent *entry, void *user)
{
    if (gDirentIsDir(entry))
        static_cast<std::vector<std::wstring> *>(user)->push_back(path);
    return 0;
}

// The folders are gathered into a list first, so that callers can delete them while going through
// it without disturbing the directory walk. No journal root gives an empty list.
std::vector<std::wstring> journalFolders(gRepository *repository)
{
    std::vector<std::wstring> folders;
    wchar_t root[G_PATH_MAX];
    if (journalsRoot(root, repository) && gPathDirExists(root))
        gDirForeach(root, false, collectFolder, &folders);
    return folders;
}

// Removes a journal's folder, its record first: a folder without a record
// puts nothing back.
void removeJournal(const std::wstring &folder)
{
    std::string record = xPathNarrow(folder.c_str()) + "/" + kRecordName;
    xIoUnlink(record.c_str());
    gDirRemove(folder.c_str(), true, true);
}

// For "src/a.c" this gives "k-csrc/a.c" when its file was copied and "k--src/a.c" when nothing
// stood there. The closing NUL is added by whoever writes the record, by writing one byte more
// than the string's size.
std::string keptRecord(const std::wstring &path, bool folder, bool copied)
{
    return std::string("k") + (folder ? 'd' : '-') + (copied ? 'c' : '-') + xPathNarrow(path.c_str());
}

// Whether the file at path is a regular file with exactly the mode and the
// bytes that the record holds at offset.
bool holdsBytes(const std::string &path, int record, int64_t offset, uint64_t length, uint32_t mode)
{
    // The type, mode and length are compared first, so that most differences are found without
    // reading content; lstat makes a link that replaced the file count as a change.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 07777) != mode ||
        static_cast<uint64_t>(info.st_size) != length)
        return false;
    int fd = xIoOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char mine[65536], kept[65536];
    bool same = true;
    // Both sides are read at explicit positions, so neither descriptor's own position matters. A
    // length of 70000 takes a piece of 65536 and one of 4464. A read of 0 means that the file
    // shrank meanwhile and counts as a difference; a length of 0 skips the loop and compares
    // equal.
    for (uint64_t at = 0; same && at < length;) {
        size_t want = length - at < sizeof mine ? static_cast<size_t>(length - at) : sizeof mine;
        ssize_t n = pread(fd, mine, want, static_cast<off_t>(at));
        same = n > 0 && pread(record, kept, static_cast<size_t>(n), static_cast<off_t>(offset + at)) == n &&
               memcmp(mine, kept, static_cast<size_t>(n)) == 0;
        at += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
    close(fd);
    return same;
}

// Writes the bytes that the record holds at offset to a new file at path.
bool writeBytes(const std::string &path, int record, int64_t offset, uint64_t length, uint32_t mode)
{
    // O_TRUNC matters when a restore was killed while writing this copy: the next replay writes to
    // the same name and must not keep the old remains.
    int out = xIoOpen(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0)
        return false;
    char piece[65536];
    bool ok = true;
    for (uint64_t at = 0; ok && at < length;) {
        size_t want = length - at < sizeof piece ? static_cast<size_t>(length - at) : sizeof piece;
        ssize_t n = pread(record, piece, want, static_cast<off_t>(offset + at));
        ok = n > 0 && xIoWrite(out, piece, static_cast<size_t>(n));
        at += n > 0 ? static_cast<uint64_t>(n) : 0;
    }
    // A delayed write error may surface only at close, so its result counts too; otherwise an
    // incomplete copy could replace the working file.
    return close(out) == 0 && ok;
}

} // namespace

CheckoutJournal::CheckoutJournal(gRepository *repository) : repository_(repository) {}

// Also ends a replay: xCheckoutJournalsReplay sets folder_ on a local journal, and leaving the
// scope after restore removes that folder. If folder_ is empty, nothing was made and nothing is
// removed.
CheckoutJournal::~CheckoutJournal()
{
    if (record_ >= 0)
        close(record_);
    if (!folder_.empty())
        removeJournal(folder_);
}

// Makes the folder and the record at the first path noted, so a checkout that changes nothing
// leaves no journal. Later calls just tell whether the record is open.
bool CheckoutJournal::prepare()
{
    if (!folder_.empty())
        return record_ >= 0;
    wchar_t root[G_PATH_MAX], folder[G_PATH_MAX];
    if (!journalsRoot(root, repository_) || !gDirMake(root, true) || !gPathTmpnam(folder, root) ||
        !gDirMake(folder, true))
        return false;
    // Set before the record is opened, so that the destructor also removes a folder whose record
    // could not be made.
    folder_ = folder;
    std::string record = xPathNarrow(folder) + "/" + kRecordName;
    record_ = xIoOpen(record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Two directory entries have to last: the record's name in the journal's folder, then the
    // folder's own name in the root.
    return record_ >= 0 && xIoSyncParent(record.c_str()) && xIoSyncParent(xPathNarrow(folder).c_str());
}

bool CheckoutJournal::note(const std::string &record)
{
    // The extra byte is the string's closing NUL, which ends the record. Syncing before returning
    // lets the caller change the path right after.
    return xIoWrite(record_, record.data(), record.size() + 1) && xIoSync(record_);
}

CheckoutJournal::Item CheckoutJournal::itemFor(const wchar_t *path, bool &file) const
{
    file = gWorkdirFileExists(repository_, path);
    // The offset keeps its default of -1, which tells restore that the record holds no bytes for
    // this item; copyAside or noteWithBytes fills in the rest.
    return Item{path, L"", gWorkdirDirExists(repository_, path)};
}

bool CheckoutJournal::copyAside(Item &item)
{
    wchar_t full[G_PATH_MAX];
    // The item will get this index once remember adds it, so no other item may be added between
    // the two calls.
    std::wstring copy = copyName(folder_, items_.size());
    if (!gPathBuild(full, gRepositoryWorkdir(repository_), item.path.c_str(), NULL) || !gCopy(full, copy.c_str()) ||
        !syncCopy(copy))
        return false;
    item.copy = copy;
    return true;
}

void CheckoutJournal::remember(Item item)
{
    // The path is inserted before the item is moved from, as the move may empty it.
    kept_.insert(item.path);
    items_.push_back(std::move(item));
}

// The order is copy, record, memory: a record that says 'c' is written after its copy is durable,
// so a replay never expects a copy that was not finished. A path noted earlier returns at once,
// because a second copy would hold the checkout's own changes.
bool CheckoutJournal::keep(const wchar_t *path)
{
    if (kept_.count(path))
        return true;
    if (!prepare())
        return false;
    bool file = false;
    Item item = itemFor(path, file);
    if (file && !copyAside(item))
        return false;
    if (!note(keptRecord(item.path, item.folder, !item.copy.empty())))
        return false;
    remember(std::move(item));
    return true;
}

bool CheckoutJournal::keepAll(const std::vector<std::wstring> &paths)
{
    if (!prepare())
        return false;
    bool unsynced = false;
    for (const std::wstring &path : paths) {
        // Also skips a path listed twice, as the first pass has already remembered it.
        if (kept_.count(path))
            continue;
        bool kept = false;
        if (!keepInRecord(path.c_str(), kept))
            return false;
        // A link or another kind of file gets its own copy, as keep makes it.
        if (!kept && !keep(path.c_str()))
            return false;
        unsynced = unsynced || kept;
    }
    // keep syncs what it notes, but keepInRecord only appends. This one sync covers those appended
    // records, and the caller must not change the paths before it succeeds.
    return !unsynced || xIoSync(record_);
}

// Has three outcomes: true with kept set means noted; true with kept unset means that the path
// needs a copy of its own through keep; false means that the note failed.
bool CheckoutJournal::keepInRecord(const wchar_t *path, bool &kept)
{
    bool file = false;
    Item item = itemFor(path, file);
    if (!file) {
        std::string record = keptRecord(item.path, item.folder, false);
        kept = xIoWrite(record_, record.data(), record.size() + 1);
        if (kept)
            remember(std::move(item));
        return kept;
    }
    wchar_t full[G_PATH_MAX];
    if (!gPathBuild(full, gRepositoryWorkdir(repository_), path, NULL))
        return false;
    int fd = xIoOpen(xPathNarrow(full).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // With O_NOFOLLOW a link at the path fails with ELOOP, which is no error here but hands the
    // path to keep.
    if (fd < 0)
        return errno == ELOOP;
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bool noted = regular && noteWithBytes(item, fd, static_cast<uint64_t>(info.st_size), info.st_mode & 07777);
    // close may overwrite errno, and the caller should find the reason the note failed.
    int errnum = errno;
    close(fd);
    errno = errnum;
    kept = noted;
    if (noted)
        remember(std::move(item));
    return noted || !regular;
}

bool CheckoutJournal::noteWithBytes(Item &item, int fd, uint64_t length, uint32_t mode)
{
    char sizes[48];
    snprintf(sizes, sizeof sizes, "%o %llu", mode, static_cast<unsigned long long>(length));
    // A file "a.c" of 5 bytes with mode 0644 gives "f-a.c", a NUL and "644 5", 11 characters in
    // all. With the closing NUL the header takes 12 bytes, so the content starts 12 bytes after
    // the old end of the record.
    std::string header = std::string("f") + (item.folder ? 'd' : '-') + xPathNarrow(item.path.c_str()) + '\0' + sizes;
    off_t end = lseek(record_, 0, SEEK_END);
    if (end < 0 || !xIoWrite(record_, header.data(), header.size() + 1))
        return false;
    char piece[65536];
    // Reads exactly the length announced in the header, even if the file grows meanwhile, because
    // the replay finds the next record by that length.
    for (uint64_t left = length; left > 0;) {
        ssize_t n = read(fd, piece, left < sizeof piece ? left : sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The file shrank while it was read: the record is cut short.
            errno = n == 0 ? EIO : errno;
            return false;
        }
        if (!xIoWrite(record_, piece, static_cast<size_t>(n)))
            return false;
        left -= static_cast<uint64_t>(n);
    }
    // Set after the last byte is written, so a failed note leaves the item without an offset.
    item.offset = end + static_cast<off_t>(header.size() + 1);
    item.length = length;
    item.mode = mode;
    return true;
}

CheckoutJournal::Restored CheckoutJournal::unchangedOrCopied(Item &item, size_t ordinal) const
{
    std::string record = xPathNarrow(folder_.c_str()) + "/" + kRecordName;
    // Opened again by name, since record_ is write-only and a replay has no open record_ at all.
    int in = xIoOpen(record.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Restored::Failed;
    wchar_t full[G_PATH_MAX];
    bool unchanged = gPathBuild(full, gRepositoryWorkdir(repository_), item.path.c_str(), NULL) &&
                     holdsBytes(xPathNarrow(full), in, item.offset, item.length, item.mode);
    // An in-record item never had a copy of its own, so the name for its number is free. From here
    // restore moves it into place like a copy made by copyAside.
    std::wstring copy = copyName(folder_, ordinal);
    bool copied = !unchanged && writeBytes(xPathNarrow(copy.c_str()), in, item.offset, item.length, item.mode);
    close(in);
    if (copied)
        item.copy = copy;
    return unchanged ? Restored::Unchanged : copied ? Restored::Copied : Restored::Failed;
}

void CheckoutJournal::trashed(const std::wstring &slot)
{
    // Callers pass their slot without checking it, and it stays empty when the file was deleted
    // instead of moved to the trash.
    if (slot.empty())
        return;
    slots_.push_back(slot);
    if (record_ >= 0)
        note("t" + xPathNarrow(slot.c_str()));
}

void CheckoutJournal::restore()
{
    size_t ordinal = items_.size();
    // Newest first undoes nested changes in the right order. If "a/x" was deleted and then folder
    // "a" gave way to a file, the file goes and the folder returns before "a/x" is put back inside
    // it. The ordinal counts down alongside to match the copy names.
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
        --ordinal;
        // A file whose bytes are in the record and still there is left
        // alone; one that changed comes back through a copy.
        if (item->offset >= 0 && unchangedOrCopied(*item, ordinal) != Restored::Copied)
            continue;
        // A copy that is gone was put back already by a restore that was
        // killed before it ended.
        struct stat copy;
        if (!item->copy.empty() && lstat(xPathNarrow(item->copy.c_str()).c_str(), &copy) != 0)
            continue;
        wchar_t full[G_PATH_MAX], parent[G_PATH_MAX];
        gPathBuild(full, gRepositoryWorkdir(repository_), item->path.c_str(), NULL);
        gWorkdirChread(repository_, item->path.c_str(), false);
        gWorkdirRemove(repository_, item->path.c_str());
        if (!item->copy.empty()) {
            gPathRemoveName(parent, full);
            gDirMake(parent, true);
            // The move also marks the item as done: if this restore is killed, the next one finds
            // the copy gone and leaves the path alone.
            gMove(item->copy.c_str(), full, true);
        } else if (item->folder) {
            gDirMake(full, true);
        }
    }
    // With the lists empty, a second call does nothing.
    items_.clear();
    kept_.clear();
    for (const std::wstring &slot : slots_)
        xTrashDropSlot(repository_, slot);
    slots_.clear();
}

void xCheckoutJournalsReplay(gRepository *repository)
{
    for (const std::wstring &folder : journalFolders(repository)) {
        CheckoutJournal journal(repository);
        journal.folder_ = folder;
        std::string records = readRecords(folder);
        // A record cut short by the kill announced a change never made.
        for (size_t at = 0, end; (end = records.find('\0', at)) != std::string::npos; at = end + 1) {
            std::string record = records.substr(at, end - at);
            if (record.size() >= 3 && record[0] == 'k') {
                // The item count at this point equals the count when the copy was made, because
                // 'k' and 'f' records each add one item and 't' records add none.
                std::wstring copy = record[2] == 'c' ? copyName(folder, journal.items_.size()) : L"";
                journal.items_.push_back({xPathWide(record.c_str() + 3), copy, record[1] == 'd'});
            } else if (record.size() >= 3 && record[0] == 'f') {
                size_t bytes = records.find('\0', end + 1);
                unsigned mode = 0;
                unsigned long long length = 0;
                // The content has to be there in full; a shorter rest means that the record was
                // cut off while being appended, and parsing stops.
                if (bytes == std::string::npos ||
                    sscanf(records.c_str() + end + 1, "%o %llu", &mode, &length) != 2 ||
                    records.size() - (bytes + 1) < length)
                    break;
                CheckoutJournal::Item item{xPathWide(record.c_str() + 2), L"", record[1] == 'd'};
                item.offset = static_cast<int64_t>(bytes + 1);
                item.length = length;
                item.mode = mode;
                journal.items_.push_back(item);
                // The content may hold NULs itself, so it is skipped by length. For "f-a.c", "644
                // 5" and 5 bytes, end is 5, bytes is 11 and the content starts at 12; end becomes
                // 16, and the loop goes on at 17.
                end = bytes + length;
            } else if (record.size() > 1 && record[0] == 't') {
                journal.slots_.push_back(xPathWide(record.c_str() + 1));
            }
        }
        journal.restore();
    }
}

void xCheckoutJournalsDiscard(gRepository *repository)
{
    // No record is read here, so working files and trash slots stay as the checkout left them.
    for (const std::wstring &folder : journalFolders(repository))
        removeJournal(folder);
}
