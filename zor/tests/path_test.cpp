/*
 * Checks path handling on wide strings, mostly through tables of input and expected text. The
 * arithmetic tests work on text alone and pin down how slashes, backslashes, dots, extensions and
 * overlong names come out. The environment tests change process-wide variables and put them back
 * or unset them afterwards. The folder tests do the same with the application data folder, which
 * is also shared by the whole process and therefore reset between uses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "system/path.h"
#include "zor/error.h"
#include "zor/path.h"

namespace {

// Shared by several tables, so the meaning of argument depends on the test: a component to append,
// an extension, a base folder, or NULL where there is no second input.
struct TwoArgCase {
    const wchar_t *path;
    const wchar_t *argument;
    const wchar_t *expected;
};

// gPathAppend works in place, so the path is first copied into a buffer of full G_PATH_MAX size.
std::wstring Appended(const wchar_t *path, const wchar_t *component)
{
    wchar_t buffer[G_PATH_MAX];
    gPathCopy(buffer, path);
    EXPECT_TRUE(gPathAppend(buffer, component));
    return buffer;
}

TEST(PathArithmetic, AppendJoinsWithOneSlash)
{
    // Separators at the joint collapse into one slash, and backslashes become slashes throughout.
    // A component made only of separators adds nothing, so "a" stays "a", and an empty path gains
    // no leading slash.
    const TwoArgCase cases[] = {
        {L"a/b/", L"/c", L"a/b/c"},     {L"", L"c", L"c"},          {L"a", L"", L"a"},
        {L"a", L"//\\", L"a"},          {L"a\\b", L"c\\d", L"a/b/c/d"}, {L"/", L"etc", L"/etc"},
        {L"/srv//", L"x", L"/srv/x"},
    };
    for (const TwoArgCase &c : cases)
        EXPECT_EQ(Appended(c.path, c.argument), c.expected) << c.path << L" + " << c.argument;
}

TEST(PathArithmetic, AppendCutsAtTheBufferEnd)
{
    std::wstring longName(2000, L'x');
    wchar_t buffer[G_PATH_MAX];
    gPathCopy(buffer, L"base");
    gPathAppend(buffer, longName.c_str());
    // An overlong result is cut to fill the buffer, with the last place kept for the terminator.
    // gPathAppendExt behaves differently and refuses instead.
    EXPECT_EQ(wcslen(buffer), size_t(G_PATH_MAX - 1));
}

TEST(PathArithmetic, BuildAppendsEachComponent)
{
    wchar_t buffer[G_PATH_MAX];
    ASSERT_TRUE(gPathBuild(buffer, L"conf", L"locales", L"en-US", NULL));
    EXPECT_STREQ(buffer, L"conf/locales/en-US");
    // NULL ends the argument list, but as the first component it counts as an invalid argument and
    // not as an empty path.
    EXPECT_FALSE(gPathBuild(buffer, NULL, L"x", NULL));
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

using Splitter = bool (*)(wchar_t *, const wchar_t *);

// The tested functions all take a destination and a source, so one table can run them through a
// single pointer type. The name serves only the failure messages.
struct SplitCase {
    Splitter function;
    const char *name;
    const wchar_t *path;
    const wchar_t *expected;
    bool result;
};

TEST(PathArithmetic, RemovingPartsOfAPath)
{
    // The functions differ at the edges. For "a/b/" RemoveName sees an empty name and changes
    // nothing, while RemoveLast takes off the slash. For "abc" both leave the text alone, but only
    // RemoveLast reports false. An extension is looked for in the last component only, so
    // "dir.d/name" keeps its dot.
    const SplitCase cases[] = {
        {gPathRemoveName, "RemoveName", L"a/b/c", L"a/b", true},
        {gPathRemoveName, "RemoveName", L"a/b/", L"a/b/", true},
        {gPathRemoveName, "RemoveName", L"abc", L"abc", true},
        {gPathRemoveName, "RemoveName", L"a\\b", L"a", true},
        {gPathRemoveName, "RemoveName", L"/a", L"/", true},
        {gPathRemoveLast, "RemoveLast", L"a/b/", L"a/b", true},
        {gPathRemoveLast, "RemoveLast", L"a/b/c", L"a/b", true},
        {gPathRemoveLast, "RemoveLast", L"abc", L"abc", false},
        {gPathRemoveExt, "RemoveExt", L"dir/name.txt", L"dir/name", true},
        {gPathRemoveExt, "RemoveExt", L".gitkeep", L".gitkeep", true},
        {gPathRemoveExt, "RemoveExt", L"dir/.gitkeep", L"dir/", true},
        {gPathRemoveExt, "RemoveExt", L"dir.d/name", L"dir.d/name", true},
        {gPathRemoveDir, "RemoveDir", L"a/b/c.txt", L"c.txt", true},
        {gPathRemoveDir, "RemoveDir", L"a\\b", L"b", true},
        {gPathRemoveDir, "RemoveDir", L"abc", L"abc", true},
    };
    for (const SplitCase &c : cases) {
        wchar_t buffer[G_PATH_MAX];
        EXPECT_EQ(c.function(buffer, c.path), c.result) << c.name << " " << c.path;
        // The buffer is compared even when the function returns false, because the source is
        // expected there in that case too.
        EXPECT_STREQ(buffer, c.expected) << c.name << " " << c.path;
    }
}

TEST(PathArithmetic, RemovingInPlace)
{
    wchar_t buffer[G_PATH_MAX];
    gPathCopy(buffer, L"a\\b\\c");
    // Destination and source may be the same buffer. The remaining backslash is turned into a
    // slash on the way.
    EXPECT_TRUE(gPathRemoveName(buffer, buffer));
    EXPECT_STREQ(buffer, L"a/b");
}

TEST(PathArithmetic, FindingNameAndExtension)
{
    const wchar_t *tarball = L"dir/name.tar.gz";
    // In "dir/name.tar.gz" the last dot stands at index 12, so only ".gz" counts as the extension.
    // Comparing pointers also proves that the result points into the string passed in.
    EXPECT_EQ(gPathFindExt(tarball), tarball + 12);
    EXPECT_EQ(gPathFindExt(L"dir.d/name"), nullptr);
    EXPECT_STREQ(gPathFindName(tarball), L"name.tar.gz");
    EXPECT_STREQ(gPathFindName(L"plain"), L"plain");
    // A trailing slash stays with the name before it, so the result is "b/" and not an empty
    // string.
    EXPECT_STREQ(gPathFindName(L"a/b/"), L"b/");
}

TEST(PathArithmetic, ExtensionsRenamedAndAppended)
{
    // A name without an extension gains one. In "v1.2/notes" the dot belongs to the folder, so
    // ".txt" is added to the name and the folder is left alone.
    const TwoArgCase renames[] = {
        {L"logs/error.log", L".old", L"logs/error.old"},
        {L"logs\\error", L".old", L"logs/error.old"},
        {L"v1.2/notes", L".txt", L"v1.2/notes.txt"},
    };
    for (const TwoArgCase &c : renames) {
        wchar_t buffer[G_PATH_MAX];
        EXPECT_TRUE(gPathRenameExt(buffer, c.path, c.argument));
        EXPECT_STREQ(buffer, c.expected);
    }

    wchar_t buffer[G_PATH_MAX];
    EXPECT_TRUE(gPathAppendExt(buffer, L"a\\en-US", L".lang"));
    EXPECT_STREQ(buffer, L"a/en-US.lang");

    // 1018 characters plus the five of ".lang" make 1023 before the terminator, which is refused.
    // The buffer must then hold the untouched path and not a shortened extension.
    std::wstring nearlyFull(1018, L'p');
    EXPECT_FALSE(gPathAppendExt(buffer, nearlyFull.c_str(), L".lang"));
    EXPECT_EQ(gErrorCode(), ENAMETOOLONG);
    EXPECT_EQ(gErrorClass(), gErrStd);
    EXPECT_EQ(std::wstring(buffer), nearlyFull);
}

TEST(PathArithmetic, CanonicalAndAbsoluteForms)
{
    // A leading slash does not discard the base: "/etc" under "/base" gives "/base/etc". With
    // "../../x" under "a", the first ".." uses up "a" and the second is kept, giving "../x". Under
    // the absolute "/a", surplus ".." steps stop at the root, giving "/x". A NULL base only tidies
    // the path, so a relative one stays relative.
    const TwoArgCase absolute[] = {
        {L"..", L"/opt/app/bin", L"/opt/app"},
        {L"conf/./x/../y", L"/a", L"/a/conf/y"},
        {L"/etc", L"/base", L"/base/etc"},
        {L"a/b/", NULL, L"a/b"},
        {L"/a/./b/", NULL, L"/a/b"},
        {L"../../x", L"a", L"../x"},
        {L"../../../x", L"/a", L"/x"},
    };
    for (const TwoArgCase &c : absolute) {
        wchar_t buffer[G_PATH_MAX];
        EXPECT_TRUE(gPathMakeAbsolute(buffer, c.path, c.argument));
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    wchar_t buffer[G_PATH_MAX];
    // The trailing separator survives here, whereas gPathMakeAbsolute drops it.
    EXPECT_TRUE(gPathCanonicalized(buffer, L"a\\.\\b\\..\\c\\"));
    EXPECT_STREQ(buffer, L"a/c/");
}

TEST(PathArithmetic, RelativePaths)
{
    // The second path is taken as a folder. From "/a/b" to "/a/x/c.txt" the shared part is "/a",
    // so one step up gives "../x/c.txt". Targets at or below the folder start with "." instead.
    const TwoArgCase cases[] = {
        {L"/a/b/c.txt", L"/a/b", L"./c.txt"},
        {L"/a/x/c.txt", L"/a/b", L"../x/c.txt"},
        {L"/x", L"/a/b", L"../../x"},
        {L"/a/b", L"/a/b", L"."},
        {L"a/b/c", L"a", L"./b/c"},
    };
    for (const TwoArgCase &c : cases) {
        wchar_t buffer[G_PATH_MAX];
        EXPECT_TRUE(gPathMakeRelative(buffer, c.path, c.argument)) << c.path;
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    wchar_t buffer[G_PATH_MAX];
    // No relative form exists between an absolute and a relative path, nor between two relative
    // paths that share no first component.
    EXPECT_FALSE(gPathMakeRelative(buffer, L"/a/b", L"c/d"));
    EXPECT_FALSE(gPathMakeRelative(buffer, L"x/b", L"y/d"));
}

TEST(PathArithmetic, SamenessAndKinds)
{
    // Case, the kind of separator, a trailing slash and ".." steps are all evened out before the
    // comparison.
    EXPECT_TRUE(gPathIsSame(L"C:/A/b/", L"c:\\a\\B"));
    EXPECT_TRUE(gPathIsSame(L"/srv/x/../y", L"/srv/y/"));
    EXPECT_FALSE(gPathIsSame(L"/srv/x", L"/srv/y"));
    EXPECT_TRUE(gPathIsAbsolute(L"/etc"));
    EXPECT_TRUE(gPathIsAbsolute(L"\\etc"));
    EXPECT_TRUE(gPathIsRelative(L"etc/x"));
    EXPECT_FALSE(gPathIsRelative(L"/etc"));
}

TEST(PathEnvironment, ExpansionOfReferences)
{
    setenv("ZOR_PATH_TEST", "/v\\w", 1);
    unsetenv("ZOR_PATH_UNSET");
    // An unset reference stays as written, and its closing percent sign can still open the next
    // one. In the last case the text up to "UNSET" is therefore copied, and the sign after it
    // starts the reference that does expand.
    const TwoArgCase cases[] = {
        {L"%ZOR_PATH_TEST%/x", NULL, L"/v/w/x"},
        {L"%ZOR_PATH_UNSET%/x", NULL, L"%ZOR_PATH_UNSET%/x"},
        {L"100%", NULL, L"100%"},
        {L"%ZOR_PATH_UNSET%ZOR_PATH_TEST%", NULL, L"%ZOR_PATH_UNSET/v/w"},
    };
    for (const TwoArgCase &c : cases) {
        wchar_t buffer[G_PATH_MAX];
        EXPECT_TRUE(gPathExpandEnvStrings(buffer, c.path));
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    unsetenv("ZOR_PATH_TEST");
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    // The value is copied because a later setenv may invalidate what getenv returned. A separate
    // flag tells an unset variable from one set to an empty string.
    explicit SavedVariable(const char *name) : name_(name)
    {
        const char *value = getenv(name);
        saved_ = value != nullptr;
        if (saved_)
            value_ = value;
    }
    // Runs on each way out of the test, including the early return of a failed ASSERT.
    ~SavedVariable()
    {
        if (saved_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char *name_;
    bool saved_;
    std::string value_;
};

TEST(PathEnvironment, AppDataFallsBackToTheUsersConfigFolder)
{
    // The sources are tried from weakest to strongest: HOME with ".config" added, then
    // XDG_CONFIG_HOME, then APPDATA. Each step leaves the weaker ones set, which proves the
    // precedence. The last value also shows that ".." is resolved.
    SavedVariable appdata("APPDATA"), xdg("XDG_CONFIG_HOME"), home("HOME");
    unsetenv("APPDATA");
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    wchar_t buffer[G_PATH_MAX];
    ASSERT_TRUE(gPathGetHome(buffer));
    EXPECT_STREQ(buffer, L"/home/someone/.config");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ASSERT_TRUE(gPathGetHome(buffer));
    EXPECT_STREQ(buffer, L"/cfg");
    setenv("APPDATA", "/roaming/../data", 1);
    ASSERT_TRUE(gPathGetHome(buffer));
    EXPECT_STREQ(buffer, L"/data");
}

TEST(PathEnvironment, TemporaryFolderEndsInASeparator)
{
    SavedVariable tmpdir("TMPDIR");
    wchar_t buffer[G_PATH_MAX];
    unsetenv("TMPDIR");
    ASSERT_TRUE(gPathGetTemp(buffer));
    // The slash is added even though neither "/tmp" nor the variable's value ends in one, so a
    // file name can be appended directly.
    EXPECT_STREQ(buffer, L"/tmp/");
    setenv("TMPDIR", "/var/tmp", 1);
    ASSERT_TRUE(gPathGetTemp(buffer));
    EXPECT_STREQ(buffer, L"/var/tmp/");
}

TEST(PathFolders, ModuleFolderAndProgramName)
{
    wchar_t bin[G_PATH_MAX], name[G_PATH_MAX];
    ASSERT_TRUE(gPathGetBin(bin));
    EXPECT_TRUE(gPathIsAbsolute(bin));
    EXPECT_TRUE(gPathDirExists(bin));
    ASSERT_TRUE(gPathGetProcName(name));
    // Tied to the name of the test executable; renaming that program breaks this check.
    EXPECT_STREQ(name, L"zor_tests");
}

struct AppDataCase {
    const wchar_t *value;
    const wchar_t *base;
    const wchar_t *expected;
};

TEST(PathFolders, AppDataAbsoluteRelativeAndFromTheEnvironment)
{
    setenv("ZOR_PATH_DATA", "/data/zor", 1);
    // An absolute value is kept as given, trailing slash included, and the base is ignored. A
    // relative one is resolved against the base: "../data/./x" from "/opt/app/bin" gives
    // "/opt/app/data/x". Keep the environment case last, since the folder it sets is still in
    // force for the conf and logs checks below.
    const AppDataCase cases[] = {
        {L"/srv/zor/", L"/opt/bin", L"/srv/zor/"},
        {L"..", L"/opt/app/bin", L"/opt/app"},
        {L"../data/./x", L"/opt/app/bin", L"/opt/app/data/x"},
        {L"%ZOR_PATH_DATA%/app", L"/opt/bin", L"/data/zor/app"},
    };
    for (const AppDataCase &c : cases) {
        ASSERT_TRUE(gPathSetAppData(c.value, c.base)) << c.value;
        wchar_t buffer[G_PATH_MAX];
        ASSERT_TRUE(gPathGetAppData(buffer));
        EXPECT_STREQ(buffer, c.expected) << c.value;
    }
    wchar_t conf[G_PATH_MAX], logs[G_PATH_MAX];
    ASSERT_TRUE(gPathGetConf(conf));
    ASSERT_TRUE(gPathGetLog(logs));
    EXPECT_STREQ(conf, L"/data/zor/app/conf");
    EXPECT_STREQ(logs, L"/data/zor/app/logs");
    unsetenv("ZOR_PATH_DATA");
    xPathResetAppData();
}

TEST(PathFolders, AppDataDefaultsToTheModuleFoldersParent)
{
    // Drops whatever an earlier test may have set, so that the default is worked out afresh.
    xPathResetAppData();
    wchar_t bin[G_PATH_MAX], expected[G_PATH_MAX], appdata[G_PATH_MAX];
    ASSERT_TRUE(gPathGetBin(bin));
    gPathRemoveName(expected, bin);
    ASSERT_TRUE(gPathGetAppData(appdata));
    EXPECT_STREQ(appdata, expected);
}

} // namespace
