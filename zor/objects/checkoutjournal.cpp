// Copies of the working files a tree checkout is about to change, and the
// record of them on disk.
#include "objects/checkoutjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// and a trash slot. A copy is named by the order of its path's record.
const char kRecordName[] = "record";

bool journalsRoot(wchar_t *root, gRepository *repository)
{
    return gPathBuild(root, gRepositoryPath(repository), L"journal", NULL);
}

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

} // namespace

CheckoutJournal::CheckoutJournal(gRepository *repository) : repository_(repository) {}

CheckoutJournal::~CheckoutJournal()
{
    if (record_ >= 0)
        close(record_);
    if (!folder_.empty())
        removeJournal(folder_);
}

bool CheckoutJournal::prepare()
{
    if (!folder_.empty())
        return record_ >= 0;
    wchar_t root[G_PATH_MAX], folder[G_PATH_MAX];
    if (!journalsRoot(root, repository_) || !gDirMake(root, true) || !gPathTmpnam(folder, root) ||
        !gDirMake(folder, true))
        return false;
    folder_ = folder;
    std::string record = xPathNarrow(folder) + "/" + kRecordName;
    record_ = xIoOpen(record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return record_ >= 0 && xIoSyncParent(record.c_str()) && xIoSyncParent(xPathNarrow(folder).c_str());
}

bool CheckoutJournal::note(const std::string &record)
{
    return xIoWrite(record_, record.data(), record.size() + 1) && xIoSync(record_);
}

bool CheckoutJournal::keep(const wchar_t *path)
{
    for (const Item &item : items_) {
        if (item.path == path)
            return true;
    }
    if (!prepare())
        return false;
    Item item{path, L"", gWorkdirDirExists(repository_, path)};
    if (gWorkdirFileExists(repository_, path)) {
        wchar_t full[G_PATH_MAX];
        std::wstring copy = copyName(folder_, items_.size());
        if (!gPathBuild(full, gRepositoryWorkdir(repository_), path, NULL) || !gCopy(full, copy.c_str()) ||
            !syncCopy(copy))
            return false;
        item.copy = copy;
    }
    std::string record = std::string("k") + (item.folder ? 'd' : '-') + (item.copy.empty() ? '-' : 'c') +
                         xPathNarrow(path);
    if (!note(record))
        return false;
    items_.push_back(item);
    return true;
}

void CheckoutJournal::trashed(const std::wstring &slot)
{
    if (slot.empty())
        return;
    slots_.push_back(slot);
    if (record_ >= 0)
        note("t" + xPathNarrow(slot.c_str()));
}

void CheckoutJournal::restore()
{
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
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
            gMove(item->copy.c_str(), full, true);
        } else if (item->folder) {
            gDirMake(full, true);
        }
    }
    items_.clear();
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
                std::wstring copy = record[2] == 'c' ? copyName(folder, journal.items_.size()) : L"";
                journal.items_.push_back({xPathWide(record.c_str() + 3), copy, record[1] == 'd'});
            } else if (record.size() > 1 && record[0] == 't') {
                journal.slots_.push_back(xPathWide(record.c_str() + 1));
            }
        }
        journal.restore();
    }
}

void xCheckoutJournalsDiscard(gRepository *repository)
{
    for (const std::wstring &folder : journalFolders(repository))
        removeJournal(folder);
}
