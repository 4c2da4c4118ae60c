// Pattern matching and capturing over PCRE2; wide texts go through UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "zor/regex.h"

#include <pcre2.h>
#include <string>

#include "zor/error.h"
#include "zor/memory.h"
#include "common/failure.h"
#include "common/utf8.h"

namespace {

const wchar_t kSource[] = L"common/regex";

// A compiled pattern matched once against a subject; empty when the pattern
// does not compile or does not match.
class xMatch {
public:
    // Stops at the first step that fails, leaving matched_ false and the later pointers null,
    // which the destructor accepts.
    xMatch(const char *subject, const char *pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                              &offset, nullptr);
        if (!code_)
            return;
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        if (!data_)
            return;
        // The result is one more than the highest group that took part, so a match without groups
        // gives 1. No match and errors are negative. Zero would mean too few offset pairs, which
        // cannot happen with match data sized from the pattern.
        matched_ = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject), PCRE2_ZERO_TERMINATED, 0, 0, data_,
                               nullptr) > 0;
    }
    ~xMatch()
    {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    // A copy would free the same PCRE2 objects twice.
    xMatch(const xMatch &) = delete;
    xMatch &operator=(const xMatch &) = delete;

    bool matched() const { return matched_; }

    // Pushes one narrow text per offset pair: the whole match, then each
    // group, unset groups as empty texts.
    gVector *captures(const char *subject) const
    {
        // Call this just after matched() is true, and with the same subject, because the offsets
        // are byte positions in it. The pair count depends on the pattern, not on the match:
        // "(a)(b)?" on "a" gives three texts, "a", "a" and an empty one.
        uint32_t pairs = pcre2_get_ovector_count(data_);
        const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(data_);
        gVector *vector = gVectorNewPrim(gVectorTStrA, pairs);
        if (!vector)
            return nullptr;
        for (uint32_t i = 0; i < pairs; ++i) {
            PCRE2_SIZE start = offsets[2 * i];
            PCRE2_SIZE end = offsets[2 * i + 1];
            // A \K inside a lookahead can put the start after the end; without this test the
            // length would wrap to a huge number.
            bool empty = start == PCRE2_UNSET || end <= start;
            std::string text = empty ? std::string() : std::string(subject + start, end - start);
            if (!gVectorPush(vector, text.c_str())) {
                gVectorFree(vector);
                return nullptr;
            }
        }
        return vector;
    }

private:
    pcre2_code *code_ = nullptr;
    pcre2_match_data *data_ = nullptr;
    bool matched_ = false;
};

// UTF-8 copies of both texts, or false with invalid-args raised.
bool xToUtf8(const wchar_t *subject, const wchar_t *pattern, char **narrowSubject, char **narrowPattern)
{
    *narrowSubject = subject ? gStrduptoutf8(subject) : nullptr;
    *narrowPattern = pattern ? gStrduptoutf8(pattern) : nullptr;
    if (*narrowSubject && *narrowPattern)
        return true;
    // Either copy may be null here, because its input was null or its conversion failed; freeing
    // null does nothing, so both can go the same way.
    gFree(*narrowSubject);
    gFree(*narrowPattern);
    X_INVALID_ARGS(kSource);
    return false;
}

// The entry of a narrow or wide match vector, borrowed.
template <typename Char>
const Char *xResult(const gVector *match, uint64_t index)
{
    // Char must fit the vector: char for one from gRegexCatchA, wchar_t for one from gRegexCatchW.
    if (!match) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Stays null for an index past the end, which raises no error, unlike a null match.
    const Char *text = nullptr;
    if (index < gVectorSize(match))
        gVectorAt(match, index, &text);
    return text;
}

}  // namespace

// The search is not anchored, so the pattern may match anywhere in the subject. A pattern that
// does not compile gives false, just like one that does not match.
bool gRegexMatchA(const char *subject, const char *pattern)
{
    if (!subject || !pattern)
        return X_INVALID_ARGS(kSource);
    return xMatch(subject, pattern).matched();
}

// Null stands for no match, a bad pattern or a failed allocation alike. A returned vector belongs
// to the caller.
gVector *gRegexCatchA(const char *subject, const char *pattern)
{
    if (!subject || !pattern) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    xMatch match(subject, pattern);
    return match.matched() ? match.captures(subject) : nullptr;
}

bool gRegexMatchW(const wchar_t *subject, const wchar_t *pattern)
{
    char *narrowSubject;
    char *narrowPattern;
    if (!xToUtf8(subject, pattern, &narrowSubject, &narrowPattern))
        return false;
    bool matched = gRegexMatchA(narrowSubject, narrowPattern);
    gFree(narrowSubject);
    gFree(narrowPattern);
    return matched;
}

// Cuts out the captures in UTF-8 and widens each one afterwards, because the offsets count bytes:
// in "é1" the digit is at byte 2 but at wide index 1.
gVector *gRegexCatchW(const wchar_t *subject, const wchar_t *pattern)
{
    char *narrowSubject;
    char *narrowPattern;
    if (!xToUtf8(subject, pattern, &narrowSubject, &narrowPattern))
        return nullptr;
    gVector *narrow = gRegexCatchA(narrowSubject, narrowPattern);
    gFree(narrowSubject);
    gFree(narrowPattern);
    if (!narrow)
        return nullptr;
    uint64_t count = gVectorSize(narrow);
    gVector *wide = gVectorNewPrim(gVectorTStrW, count);
    // Testing wide on each pass covers both a vector that could not be made and one dropped after
    // a failed push.
    for (uint64_t i = 0; wide && i < count; ++i) {
        wchar_t *text = gStrdupfromutf8(gMatchResultA(narrow, i));
        bool pushed = text && gVectorPush(wide, text);
        gFree(text);
        if (!pushed) {
            gVectorFree(wide);
            wide = nullptr;
        }
    }
    gVectorFree(narrow);
    return wide;
}

// The count includes the whole match, so "(a)(b)" gives 2 groups but a count of 3.
uint64_t gMatchCountA(const gVector *match)
{
    if (!match) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(match);
}

uint64_t gMatchCountW(const gVector *match)
{
    return gMatchCountA(match);
}

// Index 0 is the whole match and groups start at 1. The text is borrowed from the vector and must
// not be used after gMatchFreeA.
const char *gMatchResultA(const gVector *match, uint64_t index)
{
    return xResult<char>(match, index);
}

const wchar_t *gMatchResultW(const gVector *match, uint64_t index)
{
    return xResult<wchar_t>(match, index);
}

void gMatchFreeA(gVector *match)
{
    gVectorFree(match);
}

void gMatchFreeW(gVector *match)
{
    gVectorFree(match);
}
