// What a tree checkout changed in the working folder, kept so that a
// checkout that fails, is canceled or is killed leaves the working files as
// it found them.
//
// The journal lives on disk in a folder of its own below ".git/journal":
// copies of the files about to change and a record naming each path (and
// each trash slot made) in order. Every record is durable before the change
// it announces. Paths noted together (keepAll) carry their files' bytes in
// the record itself, so that one sync makes all of them durable. A checkout
// writes only while the index is locked, so the
// journals and the index's lock go together: a left lock of the index (its
// writer died) puts the journals back before the index goes back, and a
// journal found while the index's lock is free or newly taken belongs to a
// checkout that completed and goes.
#ifndef ZOR_OBJECTS_CHECKOUTJOURNAL_H
#define ZOR_OBJECTS_CHECKOUTJOURNAL_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "zor/repository.h"

class CheckoutJournal {
public:
    explicit CheckoutJournal(gRepository *repository);
    // Removes the journal: what it noted stays as the checkout left it.
    ~CheckoutJournal();
    CheckoutJournal(const CheckoutJournal &) = delete;
    CheckoutJournal &operator=(const CheckoutJournal &) = delete;

    // Notes the path's current state once, before its first change; false
    // when its file cannot be copied aside or the note not written.
    bool keep(const wchar_t *path);
    // Notes each path as keep does, with one sync for all, before any of
    // them changes. For paths that no change of another path reaches; a
    // path left unchanged is left alone by restore.
    bool keepAll(const std::vector<std::wstring> &paths);
    // Notes a trash slot made by moving a noted path into the trash.
    void trashed(const std::wstring &slot);
    // Puts every noted path back as it was, newest change first, and takes
    // back out of the trash what went there.
    void restore();

private:
    struct Item {
        std::wstring path;
        std::wstring copy; // empty when no file was there
        bool folder;
        // A file whose bytes are in the record: where, how many, its mode.
        int64_t offset = -1;
        uint64_t length = 0;
        uint32_t mode = 0;
    };
    bool prepare();
    bool note(const std::string &record);
    // Item for a path not yet noted: its folder flag, and whether a file
    // (or a link to one) is there.
    Item itemFor(const wchar_t *path, bool &file) const;
    bool copyAside(Item &item);
    void remember(Item item);
    // Appends the path's record with the bytes of its regular file, unsynced.
    bool noteWithBytes(Item &item, int fd, uint64_t length, uint32_t mode);
    bool keepInRecord(const wchar_t *path, bool &kept);
    // An in-record file: Unchanged when the working file holds exactly its
    // bytes and mode; else written back out as the item's copy.
    enum class Restored { Unchanged, Copied, Failed };
    Restored unchangedOrCopied(Item &item, size_t ordinal) const;

    gRepository *repository_;
    std::wstring folder_;
    int record_ = -1;
    std::vector<Item> items_;
    std::unordered_set<std::wstring> kept_;
    std::vector<std::wstring> slots_;

    friend void xCheckoutJournalsReplay(gRepository *repository);
};

// Puts back what every journal of the repository noted and removes the
// journals. REQUIRES: the index's lock is left by a writer that died, and
// held by the caller or by nobody.
void xCheckoutJournalsReplay(gRepository *repository);
// Removes every journal of the repository without putting anything back.
// REQUIRES: no live writer holds the index's lock but the caller.
void xCheckoutJournalsDiscard(gRepository *repository);

#endif
