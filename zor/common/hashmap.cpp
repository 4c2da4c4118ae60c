// gHashmap: a balanced search tree keyed by wide text in UTF-16 order, and
// its forward and reverse iterators.
#include "zor/hashmap.h"

#include <map>
#include <new>
#include <tuple>
#include <utility>
#include <cwchar>

#include "common/blockpool.h"
#include "common/failure.h"
#include "common/hashmap.h"
#include "common/utf8.h"
#include "zor/error.h"

namespace {

// Keeps void pointers under wide-text keys in a std::map that copies its keys but does not own its
// values: replacing, removing, clearing or freeing never releases what a value points to. The map,
// its nodes and its long keys live in pool blocks, each given back with the size it was taken
// with. Insertion goes through xHashmapPut. An iterator is a heap object that begins with a table
// of function pointers; the gIterator functions call through that table, which holds the forward
// or the reverse set chosen at creation.
const wchar_t kSource[] = L"common/hashmap";

// A copied key. Short keys, the common case of member names, live inside
// the tree node, which saves an allocation per entry; longer ones go to a
// block of their own, whose size the unused inline room remembers. Nodes
// never move, so the key needs no copy or move.
class xMapKey {
public:
    // Throws std::bad_alloc.
    xMapKey(const wchar_t *text, size_t length) {
        // Both short paths below return with text_ left here, and the destructor takes that as the
        // sign that there is no block to give back.
        text_ = inline_;
        // Eleven characters is the longest key that fits, as the terminator takes the twelfth
        // place. A given length must have the terminator at text[length], because length + 1
        // characters are copied.
        if (length < kInline) {
            std::wmemcpy(inline_, text, length + 1);
            return;
        }
        if (length == SIZE_MAX) {
            // A short key is copied as it is measured.
            for (size_t n = 0; n < kInline; n++)
                if ((inline_[n] = text[n]) == L'\0')
                    return;
            // The first 12 characters held no terminator, so counting goes on from there: a
            // 15-character key gives 12 + 3.
            length = kInline + std::wcslen(text + kInline);
        }
        // This overwrites characters just copied into inline_, which no longer matter because the
        // block is filled from text.
        bytes_ = (length + 1) * sizeof(wchar_t);
        text_ = static_cast<wchar_t *>(xBlockTake(bytes_));
        if (!text_)
            throw std::bad_alloc();
        std::wmemcpy(text_, text, length + 1);
    }
    xMapKey(const xMapKey &) = delete;
    xMapKey &operator=(const xMapKey &) = delete;
    ~xMapKey() {
        if (text_ != inline_)
            xBlockGive(text_, bytes_);
    }
    const wchar_t *c_str() const { return text_; }

private:
    static const size_t kInline = 12;
    union {
        wchar_t inline_[kInline];
        size_t bytes_;
    };
    wchar_t *text_;
};

// Tree nodes come from the thread's block cache: a document's objects make
// and drop them by the thousand.
template <typename T>
struct xNodeAllocator {
    using value_type = T;
    xNodeAllocator() = default;
    template <typename U>
    xNodeAllocator(const xNodeAllocator<U> &) {}
    T *allocate(size_t n) {
        // std::map asks for one node at a time, and T is then its node type; any other count ends
        // in std::bad_alloc.
        void *block = n == 1 ? xBlockTake(sizeof(T)) : nullptr;
        if (!block)
            throw std::bad_alloc();
        return static_cast<T *>(block);
    }
    void deallocate(T *node, size_t) { xBlockGive(node, sizeof(T)); }
    // The allocator has no state, so any instance may release what another one allocated.
    template <typename U>
    bool operator==(const xNodeAllocator<U> &) const { return true; }
    template <typename U>
    bool operator!=(const xNodeAllocator<U> &) const { return false; }
};

// Transparent, so that lookups by a plain text make no temporary key.
struct xUtf16Less {
    using is_transparent = void;
    static const wchar_t *text(const xMapKey &key) { return key.c_str(); }
    static const wchar_t *text(const wchar_t *key) { return key; }
    template <typename A, typename B>
    bool operator()(const A &a, const B &b) const {
        return xStrcmpUtf16(text(a), text(b)) < 0;
    }
};

using xEntries = std::map<xMapKey, void *, xUtf16Less, xNodeAllocator<std::pair<const xMapKey, void *>>>;

}  // namespace

struct gHashmap {
    xEntries entries;
};

namespace {

// slots must stay the first member, because xSelf casts the address of the gIterator back to the
// whole object. A walk uses either forward or reverse, according to the functions in slots.
struct xMapIterator {
    gIterator slots;
    gHashmap *map;
    xEntries::iterator forward;
    xEntries::reverse_iterator reverse;
    gVariant key;
    gVariant value;
};

xMapIterator *xSelf(gIterator *iterator) {
    return reinterpret_cast<xMapIterator *>(iterator);
}

// Refills the iterator's single pair, so the next call overwrites what this one returned. The key
// text is the entry's own: it must not be written to, and it goes when the entry goes.
gVariant *xPair(xMapIterator *self, const xEntries::value_type &entry) {
    self->key.type = gVariantStrW;
    self->key.value.pointer = const_cast<wchar_t *>(entry.first.c_str());
    self->key.next = &self->value;
    self->value.type = gVariantPtr;
    self->value.value.pointer = entry.second;
    self->value.next = nullptr;
    return &self->key;
}

void xForwardFirst(gIterator *iterator) {
    xSelf(iterator)->forward = xSelf(iterator)->map->entries.begin();
}

// Erasing the entry the iterator stands on leaves nothing to step from, so step past an entry
// before removing it.
void xForwardNext(gIterator *iterator) {
    ++xSelf(iterator)->forward;
}

bool xForwardDone(gIterator *iterator) {
    return xSelf(iterator)->forward == xSelf(iterator)->map->entries.end();
}

// Valid only while xForwardDone is false, since end() refers to no entry.
gVariant *xForwardCurrent(gIterator *iterator) {
    return xPair(xSelf(iterator), *xSelf(iterator)->forward);
}

void xReverseFirst(gIterator *iterator) {
    xSelf(iterator)->reverse = xSelf(iterator)->map->entries.rbegin();
}

// A std::reverse_iterator is stored as a position one past its entry in key order, which is the
// entry visited just before. Erasing an entry just passed therefore breaks this walk, though not
// the forward one.
void xReverseNext(gIterator *iterator) {
    ++xSelf(iterator)->reverse;
}

bool xReverseDone(gIterator *iterator) {
    return xSelf(iterator)->reverse == xSelf(iterator)->map->entries.rend();
}

gVariant *xReverseCurrent(gIterator *iterator) {
    return xPair(xSelf(iterator), *xSelf(iterator)->reverse);
}

void xIteratorFree(gIterator *iterator) {
    delete xSelf(iterator);
}

gIterator *xNewIterator(gHashmap *map, const gIterator &slots) {
    xMapIterator *self = new (std::nothrow) xMapIterator();
    if (!self) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // Copied, because the argument is a temporary in the functions that create iterators.
    self->slots = slots;
    self->map = map;
    gVariantInit(&self->key);
    gVariantInit(&self->value);
    // Places the iterator on the first entry, so it can be read without gIteratorFirst; on an
    // empty map it is done at once.
    self->slots.first(&self->slots);
    return &self->slots;
}

}  // namespace

gHashmap *gHashmapNew(void) {
    void *block = xBlockTake(sizeof(gHashmap));
    if (!block) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    return new (block) gHashmap();
}

void gHashmapFree(gHashmap *map) {
    if (!map)
        return;
    // The map was built by placement new in a pool block, so its destructor is called by hand,
    // dropping nodes and keys before the block goes back.
    map->~gHashmap();
    xBlockGive(map, sizeof(gHashmap));
}

uint64_t gHashmapSize(const gHashmap *map) {
    return map->entries.size();
}

bool gHashmapIsEmpty(const gHashmap *map) {
    return map->entries.empty();
}

// True also when the key was already there. The replaced pointer is not reported, so a caller that
// must release it needs xHashmapPut.
bool gHashmapInsert(gHashmap *map, const wchar_t *key, void *value) {
    void *old;
    return xHashmapPut(map, key, value, &old);
}

// NULL means either that the key is absent or that NULL is stored under it; gHashmapExist tells
// the two apart.
void *gHashmapAt(const gHashmap *map, const wchar_t *key) {
    auto found = map->entries.find(key);
    return found == map->entries.end() ? nullptr : found->second;
}

bool gHashmapExist(const gHashmap *map, const wchar_t *key) {
    return map->entries.find(key) != map->entries.end();
}

void gHashmapRemove(gHashmap *map, const wchar_t *key) {
    auto found = map->entries.find(key);
    if (found != map->entries.end())
        map->entries.erase(found);
}

void gHashmapClear(gHashmap *map) {
    map->entries.clear();
}

gIterator *gHashmapNewiter(gHashmap *map) {
    return xNewIterator(map, {xForwardFirst, xForwardNext, xForwardDone, xIteratorFree, xForwardCurrent});
}

gIterator *gHashmapNewriter(gHashmap *map) {
    return xNewIterator(map, {xReverseFirst, xReverseNext, xReverseDone, xIteratorFree, xReverseCurrent});
}

void gIteratorFirst(gIterator *iterator) {
    iterator->first(iterator);
}

void gIteratorNext(gIterator *iterator) {
    iterator->next(iterator);
}

bool gIteratorDone(gIterator *iterator) {
    return iterator->done(iterator);
}

gVariant *gIteratorCurrent(gIterator *iterator) {
    return iterator->current(iterator);
}

void gIteratorFree(gIterator *iterator) {
    if (iterator)
        iterator->free(iterator);
}

// Values have no index, so this walks the entries and takes time in proportion to their number. It
// returns right after erasing, as the erased iterator cannot be advanced.
bool xHashmapRemoveValue(gHashmap *map, const void *value) {
    for (auto entry = map->entries.begin(); entry != map->entries.end(); ++entry) {
        if (entry->second == value) {
            map->entries.erase(entry);
            return true;
        }
    }
    return false;
}

bool xHashmapPut(gHashmap *map, const wchar_t *key, void *value, void **old, size_t length) {
    // Keys that arrive in order, as written documents hold them, go to the
    // end after one comparison; a key already there keeps its entry.
    size_t before = map->entries.size();
    try {
        auto entry = map->entries.emplace_hint(map->entries.end(), std::piecewise_construct,
                                               std::forward_as_tuple(key, length), std::forward_as_tuple(value));
        *old = nullptr;
        // emplace_hint returns the entry without telling whether it is new, so the size decides: 3
        // entries before and 3 after mean that the key existed and only its value changes.
        if (map->entries.size() == before) {
            *old = entry->second;
            entry->second = value;
        }
        return true;
    } catch (const std::bad_alloc &) {
        // Either the node or a long key's block could not be had; the map is as before and *old
        // has not been written.
        return false;
    }
}

void xHashmapEach(const gHashmap *map, void (*visit)(const wchar_t *key, void *value, void *context),
                  void *context) {
    for (const auto &entry : map->entries)
        visit(entry.first.c_str(), entry.second, context);
}
