// What a tree checkout changed in the working folder, kept so that a
// checkout that fails or is canceled leaves the working files as it found
// them.
#ifndef ZOR_OBJECTS_CHECKOUTJOURNAL_H
#define ZOR_OBJECTS_CHECKOUTJOURNAL_H

#include <string>
#include <vector>

#include "zor/repository.h"

class CheckoutJournal {
public:
    explicit CheckoutJournal(gRepository *repository);
    ~CheckoutJournal();
    CheckoutJournal(const CheckoutJournal &) = delete;
    CheckoutJournal &operator=(const CheckoutJournal &) = delete;

    // Notes the path's current state once, before its first change; false
    // when its file cannot be copied aside.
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

    gRepository *repository_;
    std::wstring folder_;
    std::vector<Item> items_;
    std::vector<std::wstring> slots_;
};

#endif
