// Copies of the working files a tree checkout is about to change.
#include "objects/checkoutjournal.h"

#include "objects/trash.h"
#include "zor/file.h"
#include "zor/path.h"
#include "zor/strings.h"
#include "zor/tree.h"

CheckoutJournal::CheckoutJournal(gRepository *repository) : repository_(repository) {}

CheckoutJournal::~CheckoutJournal()
{
    if (!folder_.empty())
        gDirRemove(folder_.c_str(), true, true);
}

bool CheckoutJournal::prepare()
{
    if (!folder_.empty())
        return true;
    wchar_t tmp[G_PATH_MAX], folder[G_PATH_MAX];
    if (!gPathBuild(tmp, gRepositoryPath(repository_), L"tmp", NULL) || !gDirMake(tmp, true) ||
        !gPathTmpnam(folder, tmp) || !gDirMake(folder, true))
        return false;
    folder_ = folder;
    return true;
}

bool CheckoutJournal::keep(const wchar_t *path)
{
    for (const Item &item : items_) {
        if (item.path == path)
            return true;
    }
    Item item{path, L"", gWorkdirDirExists(repository_, path)};
    if (gWorkdirFileExists(repository_, path)) {
        wchar_t full[G_PATH_MAX], copy[G_PATH_MAX];
        if (!prepare() || !gPathBuild(full, gRepositoryWorkdir(repository_), path, NULL))
            return false;
        gSnprintfW(copy, G_PATH_MAX, L"%s/%zu", folder_.c_str(), items_.size());
        if (!gCopy(full, copy))
            return false;
        item.copy = copy;
    }
    items_.push_back(item);
    return true;
}

void CheckoutJournal::trashed(const std::wstring &slot)
{
    if (!slot.empty())
        slots_.push_back(slot);
}

void CheckoutJournal::restore()
{
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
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
