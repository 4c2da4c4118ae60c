// What a tree checkout changed in the working folder, kept so that a
// checkout that fails, is canceled or is killed leaves the working files as
// it found them.
//
// The journal lives on disk in a folder of its own below ".git/journal":
// copies of the files about to change and a record naming each path (and
// each trash slot made) in order. Every record is durable before the change
// it announces. A checkout writes only while the index is locked, so the
// journals and the index's lock go together: a left lock of the index (its
// writer died) puts the journals back before the index goes back, and a
// journal found while the index's lock is free or newly taken belongs to a
// checkout that completed and goes.
#ifndef ZOR_OBJECTS_CHECKOUTJOURNAL_H
#define ZOR_OBJECTS_CHECKOUTJOURNAL_H

#include <string>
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
    };
    bool prepare();
    bool note(const std::string &record);

    gRepository *repository_;
    std::wstring folder_;
    int record_ = -1;
    std::vector<Item> items_;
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
