// The one-pass JSON reader: the checker validates each character and the
// builder grows the tree from the checker's events.
#ifndef ZOR_COMMON_JSONREADER_H
#define ZOR_COMMON_JSONREADER_H

#include <cstdint>
#include <string>

#include "common/jsonchecker.h"
#include "zor/json.h"

// Unit is wchar_t for wide text (one code unit per character) or char for
// UTF-8 bytes (one byte per character; strings are decoded from UTF-8).
template <typename Unit>
class xJsonReader {
public:
    xJsonReader() = default;
    xJsonReader(const xJsonReader &) = delete;
    xJsonReader &operator=(const xJsonReader &) = delete;
    ~xJsonReader();

    // Takes the next block of the text. False when the text is rejected
    // (logged) or a value cannot be made (raised); the reader is then done.
    bool feed(const Unit *block, size_t length);

    // The root once the whole text has been fed; NULL (logged) when the
    // text is incomplete or was rejected. The caller owns the root.
    gJson *finish();

private:
    bool reject();
    bool act(xJsonEvent event, const Unit *token, size_t length);
    bool attach(gJson *value);
    // The token's text into out (room for length + 1), escapes decoded and
    // terminated; the number of characters, or SIZE_MAX when rejected.
    size_t decode(const Unit *token, size_t length, wchar_t *out);
    gJson *makeString(const Unit *token, size_t length);
    gJson *makeInteger(const Unit *token, size_t length);
    gJson *makeReal(const Unit *token, size_t length);

    xJsonChecker checker_;
    bool failed_ = false;
    gJson *root_ = nullptr;
    gJson *current_ = nullptr;
    // The member name read last and not yet used, in nameRoom_ or name_.
    static const size_t kNameRoom = 32;
    wchar_t nameRoom_[kNameRoom];
    std::wstring name_;
    wchar_t *nameText_ = nameRoom_;
    bool hasName_ = false;
    // Its length, or SIZE_MAX when it is to be measured.
    size_t nameLength_ = SIZE_MAX;
    uint64_t position_ = 0;
    // A token that began in an earlier block, gathered here.
    std::basic_string<Unit> spilled_;
    bool inToken_ = false;
    // The current token holds a backslash, so its escapes need decoding.
    bool escaped_ = false;
};

extern template class xJsonReader<char>;
extern template class xJsonReader<wchar_t>;

#endif
