/*
 * Covers path specs, which hold a list of patterns plus option bits and present them to libgit2 as
 * an escaped string array. Most tests change a spec and then read that array back, because it is
 * cached and has to follow each new pattern or option. Matching is checked separately, along with
 * the special treatment of null specs and empty patterns.
 */
#include <gtest/gtest.h>

#include <git2.h>

#include <string>

#include "objects/pathspec.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

// Lets unique_ptr release a spec through gPathSpecFree, also when a failed ASSERT leaves the test
// early.
struct SpecDeleter {
    void operator()(gPathSpec *spec) const { gPathSpecFree(spec); }
};
using Spec = std::unique_ptr<gPathSpec, SpecDeleter>;

// Joins the array with bars so that one comparison covers number, order and text. A null array
// gives an empty string, which differs from the "*" of a spec without patterns.
std::string strings(gPathSpec *spec)
{
    const git_strarray *array = xPathSpecStrings(spec);
    std::string joined;
    for (size_t i = 0; array && i < array->count; ++i)
        joined += (i ? "|" : "") + std::string(array->strings[i]);
    return joined;
}

} // namespace

TEST(PathSpec, WithoutPatternsMatchesEverythingThroughStar)
{
    // The cast gives both list elements the same type, without which the list could not be
    // deduced.
    for (const wchar_t *path : {(const wchar_t *)nullptr, L""}) {
        Spec spec(gPathSpecNew(path, 0));
        ASSERT_TRUE(spec);
        // The star appears only in the array meant for libgit2 and is not counted as a pattern.
        EXPECT_EQ(gPathSpecCount(spec.get()), 0u);
        EXPECT_EQ(strings(spec.get()), "*");
        EXPECT_TRUE(gPathSpecMatched(spec.get(), L"any/where/file.dwx"));
    }
    EXPECT_TRUE(gPathSpecMatched(nullptr, L"x"));
}

TEST(PathSpec, EmptyPatternsAreNeverStored)
{
    const wchar_t *paths[] = {L"a", nullptr, L"", L"b"};
    Spec spec(gPathSpecNewMulti(4, paths, 0));
    ASSERT_EQ(gPathSpecCount(spec.get()), 2u);
    EXPECT_STREQ(gPathSpecEntry(spec.get(), 1), L"b");

    // Refusing an empty pattern returns false but raises no error, so the class must still be
    // clear afterwards. An index past the end, by contrast, is an error.
    gErrorClear();
    EXPECT_FALSE(gPathSpecAdd(spec.get(), L""));
    EXPECT_FALSE(gPathSpecAdd(spec.get(), nullptr));
    EXPECT_EQ(gErrorClass(), gErrNone);
    EXPECT_EQ(gPathSpecCount(spec.get()), 2u);
    EXPECT_EQ(gPathSpecEntry(spec.get(), 2), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(PathSpec, MatchingEscapesSpecialsAndIgnoresCase)
{
    struct Case {
        const wchar_t *pattern;
        uint32_t options;
        const wchar_t *path;
        bool matched;
    } cases[] = {
        {L"a[1].dwx", 0, L"a[1].dwx", true},
        {L"a[1].dwx", 0, L"a1.dwx", false},
        {L"*.dwx", 0, L"plan.dwx", true},
        {L"*.dwx", gPathSpecExactPath, L"plan.dwx", false},
        {L"*.dwx", gPathSpecExactPath, L"*.dwx", true},
        {L"#notes", 0, L"#notes", true},
        {L"!keep", 0, L"!keep", true},
        {L"!keep", 0, L"other", false},
        {L"floor plan.dwx", 0, L"floor plan.dwx", true},
        {L"drawings/a.dwx", 0, L"Drawings/A.DWX", true},
        {L"drawings", 0, L"drawings/sub/a.dwx", true},
        {L"drawings", 0, L"drawingsx/a.dwx", false},
    };
    for (const Case &c : cases) {
        Spec spec(gPathSpecNew(c.pattern, c.options));
        EXPECT_EQ(gPathSpecMatched(spec.get(), c.path), c.matched) << c.pattern << L" " << c.path;
    }
}

TEST(PathSpec, EscapeBackslashesTheFiveSpecials)
{
    // The star is left alone so that wildcards keep working. The result belongs to the caller and
    // is released with gFree.
    char *escaped = xPathSpecEscape(L"[a b]#!c*");
    EXPECT_STREQ(escaped, "\\[a\\ b\\]\\#\\!c*");
    gFree(escaped);
    escaped = xPathSpecEscape(L"plain/*.dwx");
    EXPECT_STREQ(escaped, "plain/*.dwx");
    gFree(escaped);
}

TEST(PathSpec, OptionChangesRebuildTheCaches)
{
    Spec spec(gPathSpecNew(L"a[1].dwx", 0));
    // Reading the strings first fills the cache, so a stale copy would show up after the option
    // changes. Switching exact matching off again escapes both patterns, including the one added
    // while it was on.
    EXPECT_EQ(strings(spec.get()), "a\\[1\\].dwx");
    EXPECT_TRUE(gPathSpecMatched(spec.get(), L"a[1].dwx"));
    ASSERT_TRUE(gPathSpecSetOn(spec.get(), gPathSpecExactPath));
    EXPECT_EQ(strings(spec.get()), "a[1].dwx");
    ASSERT_TRUE(gPathSpecAdd(spec.get(), L"b c"));
    EXPECT_EQ(strings(spec.get()), "a[1].dwx|b c");
    ASSERT_TRUE(gPathSpecSetOff(spec.get(), gPathSpecExactPath));
    EXPECT_EQ(strings(spec.get()), "a\\[1\\].dwx|b\\ c");
}

TEST(PathSpec, OptionBitTests)
{
    Spec spec(gPathSpecNew(L"a", gPathSpecMustMatch | gPathSpecExcludeUntracked));
    struct Case {
        const gPathSpec *spec;
        uint32_t bits;
        bool on, off;
    } cases[] = {
        {spec.get(), 0, true, true},
        {spec.get(), gPathSpecMustMatch, true, false},
        {spec.get(), gPathSpecMustMatch | gPathSpecExactPath, false, false},
        {spec.get(), gPathSpecExactPath, false, true},
        {nullptr, gPathSpecMustMatch, false, true},
        {nullptr, 0, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gPathSpecIsOn(c.spec, c.bits), c.on) << c.bits;
        EXPECT_EQ(gPathSpecIsOff(c.spec, c.bits), c.off) << c.bits;
    }
    EXPECT_EQ(gPathSpecOptions(nullptr), 0u);
}

TEST(PathSpec, CopyAppendsAndDupKeepsEverything)
{
    // A made-up address that the test only compares and never follows.
    gNotify *notify = reinterpret_cast<gNotify *>(0x10);
    const wchar_t *paths[] = {L"x", L"y"};
    Spec source(gPathSpecNewMulti(2, paths, gPathSpecExactPath));
    gPathSpecSetNotify(source.get(), notify);
    Spec target(gPathSpecNew(L"t", gPathSpecMustMatch));
    EXPECT_EQ(strings(target.get()), "t");

    // Patterns are appended, but options and notify are replaced: the target loses
    // gPathSpecMustMatch and takes over the exact option.
    ASSERT_TRUE(gPathSpecCopy(target.get(), source.get()));
    EXPECT_EQ(strings(target.get()), "t|x|y");
    EXPECT_EQ(gPathSpecOptions(target.get()), (uint32_t)gPathSpecExactPath);
    EXPECT_EQ(gPathSpecNotify(target.get()), notify);

    Spec copy(gPathSpecDup(target.get()));
    EXPECT_EQ(strings(copy.get()), "t|x|y");
    EXPECT_EQ(gPathSpecNotify(copy.get()), notify);

    gPathSpecReinit(copy.get());
    EXPECT_EQ(gPathSpecCount(copy.get()), 0u);
    EXPECT_EQ(gPathSpecOptions(copy.get()), 0u);
    EXPECT_EQ(gPathSpecNotify(copy.get()), nullptr);
    EXPECT_EQ(strings(copy.get()), "*");
}

TEST(PathSpec, StrstrIsACaseInsensitiveSubstringTest)
{
    Spec spec(gPathSpecNew(L"plan", 0));
    // Here "plan" is found in the middle of "Floorplan", which ordinary matching by whole
    // components would not accept.
    EXPECT_TRUE(gPathSpecStrstr(spec.get(), L"c:/work/Floorplan.dwx"));
    EXPECT_FALSE(gPathSpecStrstr(spec.get(), L"c:/work/elevation.dwx"));
    EXPECT_FALSE(gPathSpecStrstr(spec.get(), nullptr));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}
