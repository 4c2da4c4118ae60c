/*
 * Tests the gUri type from text to parts and back, then its setters, copies, escaping and route
 * matching, and finally the plain URL buffers. A gUri holds decoded parts, and gUriStringfy joins
 * them into a text without escaping them again. Most tests are tables whose rows give an input and
 * the parts or text expected from it. Route captures are stored as query parameters whose names
 * start with a colon, so the same helper reads both.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/uri.h"

namespace {

// Lets a test leave early on a failed assertion without leaking. The deleter isn't run for a null
// pointer, so a refused gUriNew needs no special care.
struct UriDeleter {
    void operator()(gUri *uri) const { gUriFree(uri); }
};
using UriPtr = std::unique_ptr<gUri, UriDeleter>;

using Query = std::map<std::wstring, std::wstring>;

// Names without a value are left out of the map, so comparing maps also proves that a parameter is
// absent. A parameter whose name isn't in the list goes unnoticed.
Query Parameters(gUri *uri, std::initializer_list<const wchar_t *> names)
{
    Query found;
    for (const wchar_t *name : names) {
        if (const wchar_t *value = gUriQuery(uri, name))
            found[name] = value;
    }
    return found;
}

TEST(UriParse, PartsAreDecodedAndTheTextRebuilt)
{
    // Missing parts read as empty strings, not null. A missing port is filled in from the scheme,
    // as with 443 for https, but such a default is not written back into the text.
    struct Case {
        const wchar_t *text;
        const wchar_t *scheme;
        const wchar_t *host;
        int32_t port;
        const wchar_t *path;
        const wchar_t *fragment;
        Query query;
        const wchar_t *form;
    };
    // A parameter without a value is dropped, whether written as flag or as k2=. The name ends at
    // the last equals sign, so a=b=c is the name a=b with the value c. Decoding runs twice over a
    // path: %2541 becomes %41 and then A. Repeated and trailing slashes collapse.
    const Case cases[] = {
        {L"/a%20b/c?x=1&y=2#top", L"", L"", 0, L"/a b/c", L"top", {{L"x", L"1"}, {L"y", L"2"}},
         L"/a b/c?x=1&y=2#top"},
        {L"http://Example.COM:8080/x", L"http", L"Example.COM", 8080, L"/x", L"", {}, L"http://Example.COM:8080/x"},
        {L"https://h/p", L"https", L"h", 443, L"/p", L"", {}, L"https://h/p"},
        {L"zor://server", L"zor", L"server", 3001, L"/", L"", {}, L"zor://server/"},
        {L"/p?flag&k=v&k2=", L"", L"", 0, L"/p", L"", {{L"k", L"v"}}, L"/p?k=v"},
        {L"/q?a=b=c", L"", L"", 0, L"/q", L"", {{L"a=b", L"c"}}, L"/q?a=b=c"},
        {L"/x/%2541", L"", L"", 0, L"/x/A", L"", {}, L"/x/A"},
        {L"//a///b/", L"", L"", 0, L"/a/b", L"", {}, L"/a/b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        UriPtr uri(gUriNew(c.text));
        ASSERT_NE(uri, nullptr);
        EXPECT_STREQ(gUriSchema(uri.get()), c.scheme);
        EXPECT_STREQ(gUriHost(uri.get()), c.host);
        EXPECT_EQ(gUriPort(uri.get()), c.port);
        EXPECT_STREQ(gUriPath(uri.get()), c.path);
        EXPECT_STREQ(gUriFragment(uri.get()), c.fragment);
        // Asking for a as well as a=b shows that the first equals sign did not split the pair.
        EXPECT_EQ(Parameters(uri.get(), {L"x", L"y", L"k", L"k2", L"flag", L"a", L"a=b"}), c.query);
        EXPECT_STREQ(gUriStringfy(uri.get()), c.form);
    }
}

// The decoded space stays a plain space when the text is rebuilt, as it does in paths.
TEST(UriParse, UserInfoIsDecodedAndWrittenBack)
{
    UriPtr uri(gUriNew(L"http://al%20ice@host/r"));
    ASSERT_NE(uri, nullptr);
    EXPECT_STREQ(uri->userinfo, L"al ice");
    EXPECT_STREQ(gUriStringfy(uri.get()), L"http://al ice@host/r");
}

// The same gUri is reused on purpose. The first refused text meets the host and query of an
// earlier success and must wipe them; the later ones show that a cleared gUri can be parsed into
// again.
TEST(UriParse, RejectedTextsLeaveTheUriCleared)
{
    gUri uri;
    ASSERT_TRUE(gUriInit(&uri, L"http://h/p?x=1"));
    for (const wchar_t *text : {L"", L"http://", L"no slash"}) {
        gErrorClear();
        EXPECT_FALSE(gUriParse(&uri, text)) << text;
        EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
        EXPECT_EQ(uri.host, nullptr);
        EXPECT_EQ(uri.query, nullptr);
    }
    gUriDeinit(&uri);
    EXPECT_EQ(gUriNew(L"http://"), nullptr);
}

// The text is built once before the edits, so a setter that kept the cached copy would show the
// old address in the next comparison.
TEST(UriEdit, SettersDropTheCachedText)
{
    UriPtr uri(gUriNew(L"https://h/p"));
    EXPECT_STREQ(gUriStringfy(uri.get()), L"https://h/p");
    EXPECT_TRUE(gUriSetPort(uri.get(), 8443));
    EXPECT_STREQ(gUriStringfy(uri.get()), L"https://h:8443/p");
    EXPECT_TRUE(gUriSetPath(uri.get(), L"//a///b/"));
    EXPECT_STREQ(gUriPath(uri.get()), L"/a/b");
    EXPECT_TRUE(gUriAppendPath(uri.get(), L"c%20d"));
    EXPECT_STREQ(gUriPath(uri.get()), L"/a/b/c d");
    EXPECT_TRUE(gUriSetQuery(uri.get(), L"b", L"2"));
    EXPECT_TRUE(gUriSetQuery(uri.get(), L"a", L"1"));
    // An empty value stores nothing, which is why c is missing from the text below.
    EXPECT_TRUE(gUriSetQuery(uri.get(), L"c", L""));
    EXPECT_TRUE(gUriSetFragment(uri.get(), L"f"));
    // Parameters come out sorted by name: b was set first, yet a=1 leads.
    EXPECT_STREQ(gUriStringfy(uri.get()), L"https://h:8443/a/b/c d?a=1&b=2#f");
    EXPECT_TRUE(gUriRemoveQuery(uri.get(), L"a"));
    EXPECT_TRUE(gUriSetPath(uri.get(), nullptr));
    EXPECT_TRUE(gUriSetHost(uri.get(), nullptr));
    // A null path turns into a single slash and a null host into nothing, and the port is no
    // longer written once the host is gone. What remains is the scheme, the slash, b=2 and the
    // fragment.
    EXPECT_STREQ(gUriStringfy(uri.get()), L"https:///?b=2#f");
    EXPECT_TRUE(gUriClearQuery(uri.get()));
    EXPECT_EQ(gUriQuery(uri.get(), L"b"), nullptr);
}

// The source is edited after copying; a copy sharing its host or query would show those edits.
TEST(UriEdit, CopiesAreIndependent)
{
    UriPtr uri(gUriNew(L"http://h:81/p?k=v#f"));
    UriPtr copy(gUriDup(uri.get()));
    ASSERT_NE(copy, nullptr);
    gUriSetQuery(uri.get(), L"k", L"changed");
    gUriSetHost(uri.get(), L"other");
    EXPECT_STREQ(gUriStringfy(copy.get()), L"http://h:81/p?k=v#f");
    EXPECT_EQ(gUriDup(nullptr), nullptr);
    EXPECT_FALSE(gUriCopy(copy.get(), nullptr));
}

// With a null gUri, getters fall back to an empty string or 0 and setters return false, so callers
// can chain them without a check. Scheme names are looked up without regard to case, and an
// unknown one gives 0.
TEST(UriEdit, MissingUriIsInvalid)
{
    gErrorClear();
    EXPECT_STREQ(gUriStringfy(nullptr), L"");
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_STREQ(gUriPath(nullptr), L"");
    EXPECT_EQ(gUriPort(nullptr), 0);
    EXPECT_FALSE(gUriSetQuery(nullptr, L"a", L"b"));
    EXPECT_EQ(gUriDefaultPort(L"SMTP"), 25);
    EXPECT_EQ(gUriDefaultPort(L"gopher"), 0);
    EXPECT_EQ(gUriDefaultPort(nullptr), 0);
}

TEST(UriEscape, RoundTripsUtf8)
{
    struct Case {
        const wchar_t *plain;
        const wchar_t *escaped;
    };
    // One character can need several escapes: U+00E9 is the two UTF-8 bytes C3 A9. The percent
    // sign in the last row survives unescaping because the characters after it are not hexadecimal
    // digits.
    const Case cases[] = {
        {L"Ab c/\u00e9", L"Ab%20c/%C3%A9"},
        {L"a+b~c", L"a%2Bb%7Ec"},
        {L"/:.%?#&<>@=_-", L"/:.%?#&<>@=_-"},
    };
    for (const Case &c : cases) {
        // Both calls take the address of the pointer and may replace the text behind it, so it
        // must be a heap copy, and the pointer as it stands afterwards is the one to free.
        wchar_t *text = gStrdupW(c.plain);
        EXPECT_STREQ(gUriEscape(&text), c.escaped);
        EXPECT_STREQ(gUriUnescape(&text), c.plain);
        gFree(text);
    }
    // A "%" without two hexadecimal digits is kept as it is.
    for (const wchar_t *kept : {L"100%", L"%zz", L"%4"}) {
        wchar_t *text = gStrdupW(kept);
        EXPECT_STREQ(gUriUnescape(&text), kept);
        gFree(text);
    }
    EXPECT_EQ(gUriEscape(nullptr), nullptr);
}

// The first literal of the pattern is searched for in the path, ignoring case. What precedes it
// becomes :base, or a slash when nothing does, and what follows the matched pattern becomes
// :other. For /x/REPOS/a/b that gives /x, then a and b. A path may end before a trailing capture,
// which then stays unset, but not before a literal.
TEST(UriRoute, CapturesSegmentsAroundTheFirstLiteral)
{
    struct Case {
        const wchar_t *path;
        const wchar_t *pattern;
        bool matches;
        Query captures;
    };
    const Case cases[] = {
        {L"/repos/alice/proj/blobs/0f/1e", L"/repos/:owner/:repo/blobs", true,
         {{L":base", L"/"}, {L":owner", L"alice"}, {L":repo", L"proj"}, {L":other", L"0f/1e"}}},
        {L"/repos/alice/proj/blobs/0f/1e", L"/repos/:owner/:repo/trees", false, {}},
        {L"/x/REPOS/a/b", L"/repos/:owner/:repo", true,
         {{L":base", L"/x"}, {L":owner", L"a"}, {L":repo", L"b"}}},
        {L"/repos/alice", L"/repos/:owner/:repo", true, {{L":base", L"/"}, {L":owner", L"alice"}}},
        {L"/repos/alice", L"/repos/:owner/:repo/blobs", false, {}},
        {L"/api/v1/repos/a", L"/repos/:owner", true, {{L":base", L"/api/v1"}, {L":owner", L"a"}}},
        {L"/elsewhere", L"/repos/:owner", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " against " << c.pattern);
        gUri uri = {};
        ASSERT_TRUE(gUriSetPath(&uri, c.path));
        // An old value is planted first: a match must overwrite it, and a mismatch must leave it
        // alone and add nothing.
        gUriSetQuery(&uri, L":owner", L"stale");
        EXPECT_EQ(gUriCatchPath(&uri, c.pattern), c.matches);
        Query expected = c.captures;
        if (!c.matches)
            expected = {{L":owner", L"stale"}};
        EXPECT_EQ(Parameters(&uri, {L":base", L":owner", L":repo", L":other"}), expected);
        gUriDeinit(&uri);
    }
    // Without a path there is nothing to match, which counts as an invalid argument and not as a
    // plain mismatch.
    gUri bare = {};
    gErrorClear();
    EXPECT_FALSE(gUriCatchPath(&bare, L"/repos"));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

// Slashes at either end of a part are trimmed before joining, so base and parts meet in exactly
// one. An empty base and a lone slash give the same result. Spaces are kept as they are.
TEST(UrlBuffer, PartsAppendWithOneSlash)
{
    struct Case {
        const wchar_t *base;
        std::vector<const wchar_t *> parts;
        const wchar_t *url;
    };
    const Case cases[] = {
        {L"http://h:8080", {L"repos", L"a", L"b"}, L"http://h:8080/repos/a/b"},
        {L"https://h/", {L"/branches/", L"x y"}, L"https://h/branches/x y"},
        {L"/", {L"repos"}, L"/repos"},
        {L"", {L"repos"}, L"/repos"},
    };
    for (const Case &c : cases) {
        wchar_t buffer[G_URL_BUFFER];
        ASSERT_TRUE(gUrlCopy(buffer, c.base));
        for (const wchar_t *part : c.parts)
            EXPECT_TRUE(gUrlAppend(buffer, part)) << part;
        EXPECT_STREQ(buffer, c.url);
    }
    wchar_t built[G_URL_BUFFER];
    // The closing null ends the argument list; without it the call would read past its last part.
    EXPECT_TRUE(gUrlBuild(built, L"http://h:8080", L"repos", L"a", L"b", nullptr));
    EXPECT_STREQ(built, L"http://h:8080/repos/a/b");
    EXPECT_FALSE(gUrlBuild(nullptr, L"x", nullptr));
    EXPECT_FALSE(gUrlAppend(built, nullptr));
}

// Copying a text that is too long cuts it to fit with its terminator and still succeeds, so
// success doesn't mean the whole text arrived. Appending to a full buffer fails with out-of-range
// instead.
TEST(UrlBuffer, CopyStopsAtTheBufferLimit)
{
    std::wstring longText(3000, L'a');
    wchar_t buffer[G_URL_BUFFER];
    EXPECT_TRUE(gUrlCopy(buffer, longText.c_str()));
    EXPECT_EQ(gStrlenW(buffer), static_cast<size_t>(G_URL_BUFFER - 1));
    gErrorClear();
    EXPECT_FALSE(gUrlAppend(buffer, L"more"));
    EXPECT_EQ(gErrorClass(), gErrOutOfRange);
}

}  // namespace
