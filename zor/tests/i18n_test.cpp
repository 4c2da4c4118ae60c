#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "system/path.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/notify.h"
#include "zor/path.h"

namespace {

// An application-data folder of its own with a conf folder the test fills.
class ConfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/zor-conf-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_TRUE(gDirMake(Wide("conf/locales").c_str(), true));
        ASSERT_TRUE(gPathSetAppData(Wide("").c_str(), NULL));
    }
    void TearDown() override
    {
        // Drops the loaded values and tables before the path is reset and the folder removed, so
        // that the next test starts empty. Product tests come here without having called
        // gI18nInit.
        gI18nDeinit();
        gProductDeinit();
        xPathResetAppData();
        gDirRemove(Wide("").c_str(), true, true);
    }

    std::wstring Wide(const std::string &relative) const
    {
        return xPathWide((root_ + "/" + relative).c_str());
    }
    void Write(const std::string &relative, const std::string &text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next library call. An existing file is replaced; its folder must already exist.
        std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
    }

    std::string root_;
};

using ProductTest = ConfTest;

TEST_F(ProductTest, MissingFileGivesThePlaceholders)
{
    // A missing file is not an init failure. The language is the one value with a usable default,
    // en-US, instead of a placeholder.
    ASSERT_TRUE(gProductInit());
    EXPECT_STREQ(gProductName(), L"${ProductName}");
    EXPECT_STREQ(gProductCompany(), L"${ProductCompany}");
    EXPECT_STREQ(gProductPublisher(), L"${ProductPublisher}");
    EXPECT_STREQ(gProductWebsite(), L"${ProductWebsite}");
    EXPECT_STREQ(gProductLanguage(), L"en-US");
    EXPECT_STREQ(gProductServerName(), L"${ServerName}");
    EXPECT_STREQ(gProductClientName(), L"${ClientName}");
    EXPECT_STREQ(gProductMonitorName(), L"${MonitorName}");
}

TEST_F(ProductTest, ValuesNestedPathsAndNonTextValues)
{
    // The company is a number, so it is treated like an absent value. The program names sit one
    // level deeper, under "program", where the monitor is left out.
    Write("conf/product.conf",
          R"({"product":"Zor","company":5,"language":"de-DE","program":{"server":"Zor Server","client":"Zor Client"}})");
    ASSERT_TRUE(gProductInit());
    EXPECT_STREQ(gProductName(), L"Zor");
    EXPECT_STREQ(gProductCompany(), L"${ProductCompany}");
    EXPECT_STREQ(gProductLanguage(), L"de-DE");
    EXPECT_STREQ(gProductServerName(), L"Zor Server");
    EXPECT_STREQ(gProductClientName(), L"Zor Client");
    EXPECT_STREQ(gProductMonitorName(), L"${MonitorName}");

    // Read once: a later change of the file is not seen until shutdown.
    Write("conf/product.conf", R"({"product":"Other"})");
    ASSERT_TRUE(gProductInit());
    EXPECT_STREQ(gProductName(), L"Zor");
    gProductDeinit();
    // Without loaded values the getter still returns the placeholder rather than null.
    EXPECT_STREQ(gProductName(), L"${ProductName}");
}

TEST_F(ProductTest, BrokenFileGivesThePlaceholders)
{
    // The text ends where the value should start, so it cannot be parsed, yet init succeeds.
    Write("conf/product.conf", "{\"product\": ");
    ASSERT_TRUE(gProductInit());
    EXPECT_STREQ(gProductName(), L"${ProductName}");
}

class I18nTest : public ConfTest {
protected:
    void SetUp() override
    {
        ConfTest::SetUp();
        // The website is left out on purpose: one test checks that its placeholder survives in a
        // text.
        Write("conf/product.conf", R"({"product":"Zor","company":"Acme"})");
        // The last piece uses the delimiter j because its text contains a parenthesis followed by
        // a quote, which would end a plain raw string early.
        Write("conf/locales/en-US.lang",
              R"({"greet":{"sHello":"Hello from ${ProductName}","sTwice":"${ProductName}, ${ProductName} by )"
              R"(${ProductCompany}","sSite":"${ProductWebsite}"},"list":["${ProductCompany}"],)"
              R"j("action":{"sResolveProgress_4d":"%d of %d (%d ours, %d theirs)"}})j");
        Write("conf/locales/de-DE.lang", R"({"greet":{"sHello":"Hallo"}})");
        ASSERT_TRUE(gProductInit());
        ASSERT_TRUE(gI18nInit());
    }
};

TEST_F(I18nTest, TablesLoadLazilyWithPlaceholdersFilled)
{
    gJson *english = gI18nLangLookup(L"en-US");
    ASSERT_NE(english, nullptr);
    // The second lookup returns the same table, not a new one, and the test frees neither.
    EXPECT_EQ(gI18nLangLookup(L"en-US"), english);
    EXPECT_STREQ(gI18nTextLookup(english, L"greet.sHello"), L"Hello from Zor");
    EXPECT_STREQ(gI18nTextLookup(english, L"greet.sTwice"), L"Zor, Zor by Acme");
    // Product.conf gives no website, so filling the placeholder yields the same placeholder again.
    EXPECT_STREQ(gI18nTextLookup(english, L"greet.sSite"), L"${ProductWebsite}");
    EXPECT_TRUE(gI18nNodeExists(english, L"list"));

    gJson *german = gI18nLangLookup(L"de-DE");
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(gI18nTextLookup(german, L"greet.sHello"), L"Hallo");
}

TEST_F(I18nTest, MissingKeysShowTheKey)
{
    gJson *english = gI18nLangLookup(L"en-US");
    EXPECT_STREQ(gI18nTextLookup(english, L"greet.sMissing"), L"greet.sMissing");
    // "greet" exists but is an object, not a text, so it is answered like a missing key.
    EXPECT_STREQ(gI18nTextLookup(english, L"greet"), L"greet");
    EXPECT_FALSE(gI18nNodeExists(english, L"nowhere.sNothing"));

    // Even without a table the caller gets a printable string; the mistake shows only in the error
    // class.
    EXPECT_STREQ(gI18nTextLookup(NULL, L"greet.sHello"), L"greet.sHello");
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gI18nNodeLookup(english, NULL), nullptr);
    EXPECT_FALSE(gI18nNodeExists(NULL, L"greet"));
}

TEST_F(I18nTest, MissingLanguageFallsBackAndIsRetried)
{
    gJson *missing = gI18nLangLookup(L"fr-FR");
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(gI18nTextLookup(missing, L"greet.sHello"), L"Hello from Zor");
    // Both unknown languages get the one English table, not a copy for each.
    EXPECT_EQ(gI18nLangLookup(L"it-IT"), missing);

    Write("conf/locales/it-IT.lang", R"({"greet":{"sHello":"Ciao"}})");
    // The earlier fallback for it-IT was not remembered, so a file that appears later is picked up
    // by the next lookup.
    EXPECT_STREQ(gI18nTextLookup(gI18nLangLookup(L"it-IT"), L"greet.sHello"), L"Ciao");
}

TEST_F(I18nTest, LanguageNamesNeverReachOutsideTheLocales)
{
    // Tables that a path-shaped name would reach.
    Write("evil.lang", R"({"greet":{"sHello":"EVIL"}})");
    Write("conf/evil.lang", R"({"greet":{"sHello":"EVIL"}})");
    gDirMake(Wide("conf/locales/sub").c_str(), false);
    Write("conf/locales/sub/x.lang", R"({"greet":{"sHello":"EVIL"}})");
    // Joined to conf/locales and given the .lang ending, "../../evil" would name evil.lang in the
    // root and "../evil" the one in conf. Each of these names must end in the English fallback
    // instead.
    const wchar_t *hostile[] = {L"../../evil", L"../evil", L"de-DE/../../evil", L"sub/x", L"sub\\x",
                                L"..", L"", L"en-US.lang", L"%APPDATA%"};
    std::wstring absolute = Wide("evil");
    for (const wchar_t *name : hostile) {
        gJson *table = gI18nLangLookup(name);
        ASSERT_NE(table, nullptr) << name;
        EXPECT_STREQ(gI18nTextLookup(table, L"greet.sHello"), L"Hello from Zor") << name;
    }
    EXPECT_STREQ(gI18nTextLookup(gI18nLangLookup(absolute.c_str()), L"greet.sHello"), L"Hello from Zor");

    // Plain names other than ll-CC are looked for among the tables.
    Write("conf/locales/zh-Hans.lang", R"({"greet":{"sHello":"Ni hao"}})");
    EXPECT_STREQ(gI18nTextLookup(gI18nLangLookup(L"zh-Hans"), L"greet.sHello"), L"Ni hao");
}

TEST_F(I18nTest, CurrentLanguageIsSetOnce)
{
    ASSERT_TRUE(gI18nSetCurrentLang(L"de-DE"));
    gJson *current = gI18nCurrentLang();
    EXPECT_STREQ(gI18nTextLookup(current, L"greet.sHello"), L"Hallo");
    // True here does not mean that English is now current: the second call succeeds but leaves the
    // German table in place.
    EXPECT_TRUE(gI18nSetCurrentLang(L"en-US"));
    EXPECT_EQ(gI18nCurrentLang(), current);
}

TEST_F(I18nTest, NoTablesAtAll)
{
    // Tables are read at the first lookup, so removing them after init still counts. With English
    // gone there is nothing to fall back on, and setting a language fails too.
    gDirRemove(Wide("conf/locales").c_str(), true, true);
    EXPECT_EQ(gI18nLangLookup(L"en-US"), nullptr);
    EXPECT_FALSE(gI18nSetCurrentLang(L"de-DE"));
}

TEST_F(I18nTest, NothingBeforeInitOrAfterDeinit)
{
    gI18nDeinit();
    EXPECT_EQ(gI18nLangLookup(L"en-US"), nullptr);
    EXPECT_EQ(gI18nCurrentLang(), nullptr);
    EXPECT_FALSE(gI18nSetCurrentLang(L"en-US"));
    // Init works again after a deinit, and tables can be loaded as before.
    ASSERT_TRUE(gI18nInit());
    EXPECT_NE(gI18nLangLookup(L"en-US"), nullptr);
}

// A translation may hold a "%": the notifications pass table texts on as
// they are, never as formats.
TEST_F(I18nTest, NotificationsCarryTableTextsAsWritten)
{
    Write("conf/locales/fr-FR.lang", R"({"action":{"sCanceled":"%s annulé %d%%","sAborted":"%n arrêté"}})");
    ASSERT_TRUE(gI18nSetCurrentLang(L"fr-FR"));
    // Static so that the lambdas can reach it without a capture, which a plain function pointer
    // could not carry; it is cleared because static data outlives a run of the test.
    static std::vector<std::wstring> lines;
    lines.clear();
    gNotify notify = {};
    notify.cancel = [](gNotify *, const wchar_t *text) { lines.push_back(text); };
    notify.abort = [](gNotify *, const wchar_t *text) { lines.push_back(text); };

    // Each raise sets the error that the following gNotifyOops reports: the canceled one arrives
    // at cancel, the not-found one at abort. Had the text been used as a format, "%d%%" would not
    // have kept both of its last percent signs.
    gRaiseCanceled(NULL);
    gNotifyOops(&notify, NULL);
    gRaiseNotFound(NULL);
    gNotifyOops(&notify, NULL);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"%s annul\u00e9 %d%%", L"%n arr\u00eat\u00e9"}));
}

TEST_F(I18nTest, FormattedTexts)
{
    gJson *english = gI18nLangLookup(L"en-US");
    EXPECT_STREQ(gI18nTextFormat(english, L"action.sResolveProgress_4d", 3, 7, 2, 1), L"3 of 7 (2 ours, 1 theirs)");
    // A missing key comes back unformatted, and the argument goes unused.
    EXPECT_STREQ(gI18nTextFormat(english, L"greet.sMissing_s", L"x"), L"greet.sMissing_s");
}

// Every message key the library names must have an English text: a missing
// one shows the key itself to the user.
TEST(ShippedLanguage, EveryKeyTheLibraryNamesHasAnEnglishText)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(ZOR_DOCS_DIR).parent_path();
    // Read directly as JSON, without gI18nInit, so this table belongs to the test and is freed at
    // its end.
    gJson *english = gJsonReadFile((source / "conf/locales/en-US.lang").wstring().c_str());
    ASSERT_NE(english, nullptr);

    // Finds wide literals such as L"odb.eNoChangesToCommit" and captures the key without its
    // quotes. Keys put together at run time are not found, and a new key group has to be added to
    // this list to be checked.
    const std::regex key(R"re(L"((action|odb|net|srv|sys|zor|status|conflict|admin|refs)\.[se][A-Z][A-Za-z0-9_]*)")re");
    std::set<std::string> keys;
    for (const auto &entry : fs::recursive_directory_iterator(source / "zor")) {
        if (entry.path().extension() != ".cpp" || entry.path().string().find("/tests/") != std::string::npos)
            continue;
        std::ifstream file(entry.path());
        std::stringstream code;
        code << file.rdbuf();
        const std::string body = code.str();
        for (std::sregex_iterator it(body.begin(), body.end(), key), end; it != end; ++it)
            keys.insert((*it)[1]);
    }
    // Guards the loop below, which would pass with nothing to check if the pattern stopped
    // matching.
    EXPECT_GT(keys.size(), 100u);
    for (const std::string &name : keys) {
        // Widening char by char is enough because the pattern admits only ASCII letters, digits,
        // underscores and the dot.
        std::wstring wide(name.begin(), name.end());
        EXPECT_NE(gI18nTextLookup(english, wide.c_str()), wide) << name;
    }
    gJsonFree(english);
}

} // namespace
