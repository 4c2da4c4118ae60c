// The server's rights-management routes walked over their failure points,
// with the rights library's own store behind the server: its SQLite data
// and the rights summaries it writes beside it. After every failed run the
// store must be as before or as completed as a whole (rows and summaries
// alike), success must mean completed, and a server must still start on
// what the run left.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "faults/road_server.h"
#include "passcode.h"
#include "store.h"
#include "system/fault.h"
#include "zor/oid.h"
#include "zor/path.h"
#include "zor/repository.h"

extern "C" int32_t gAuthSvrInit(gAuthService *service);

namespace fs = std::filesystem;

namespace {

// Each route is a few SQLite transactions and a summary: a handful of file
// calls and allocations of each kind, spread over the route's whole count.
const uint64_t kRightsFileCap = 6, kRightsAllocationCap = 4;
const char kBobCode[] = "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b";
const char kNewCode[] = "1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c1c";

// SQLite's allocations count on the switch as the library's do. Set before
// SQLite starts, when the program does.
void *countedMalloc(int size)
{
    return xFaultAlloc() ? nullptr : malloc(static_cast<size_t>(size));
}
void *countedRealloc(void *block, int size)
{
    return xFaultAlloc() ? nullptr : realloc(block, static_cast<size_t>(size));
}
int usableSize(void *block)
{
    return static_cast<int>(malloc_usable_size(block));
}
int roundedUp(int size)
{
    return (size + 7) & ~7;
}
const bool kSqliteAllocationsCount = [] {
    static const sqlite3_mem_methods methods = {
        countedMalloc, free, countedRealloc, usableSize, roundedUp, [](void *) { return SQLITE_OK; },
        [](void *) {}, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}();

std::string bytesOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "missing";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Rows ordered by what they say once ids are named: ids drawn at random
// order them differently from run to run. Rows of a repository no folder
// holds any more (one whose making failed, or deleted) no route reaches.
std::string sortedLines(const std::string &text)
{
    static const std::regex unreached("rid=[0-9a-f]{40}");
    std::istringstream in(text);
    std::multiset<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!std::regex_search(line, unreached))
            lines.insert(line);
    std::string sorted;
    for (const std::string &line : lines)
        sorted += line + "\n";
    return sorted;
}

std::string query(const std::string &target, const std::string &name, const std::string &args)
{
    return "{\"query\":{\"target\":\"" + target + "\",\"name\":\"" + name + "\",\"args\":{" + args + "}}}";
}

// Copies one SQLite database over another through SQLite, as a second
// server would write it: the server's own connection stays open.
std::string copyDatabase(const std::string &from, const std::string &to)
{
    sqlite3 *source = nullptr, *target = nullptr;
    std::string failure;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        failure = "cannot open";
    } else {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        int stepped = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE)
            failure = sqlite3_errmsg(target);
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return failure;
}

// Other suites' servers may write their files into the shared folder while
// it is copied: one that is gone by the time it is copied was one of theirs.
void copyConfiguration(const fs::path &from, const fs::path &to)
{
    fs::create_directories(to);
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        std::error_code failure;
        if (entry.is_directory(failure))
            fs::create_directories(target);
        else
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, failure);
        if (failure && failure != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("cannot copy", entry.path(), target, failure);
    }
}

class RightsWalks : public RoadWalks {
protected:
    static void SetUpTestSuite()
    {
        prepareSuite();
        // The server-wide summary goes to the library's configuration
        // folder: the suite's own copy of it, so that no other test's
        // server writes there meanwhile.
        wchar_t conf[G_PATH_MAX], appData[G_PATH_MAX];
        ASSERT_TRUE(gPathGetConf(conf) && gPathGetAppData(appData));
        appData_ = appData;
        fs::create_directories(root_ + "/app/logs");
        copyConfiguration(Narrow(conf), root_ + "/app/conf");
        fs::create_directories(root_ + "/rights");
        ASSERT_TRUE(gPathSetAppData(Widen(root_ + "/app").c_str(), nullptr));
        static gAuthService table;
        ASSERT_EQ(gAuthSvrInit(&table), gAuthOk);
        serve(&table, "{\"database\":\"" + database() + "\",\"iterations\":1}");
        gLoginInfoSet(L"rerir", nullptr, Widen(kAdminCode).c_str());
    }
    static void TearDownTestSuite()
    {
        gPathSetAppData(appData_.c_str(), nullptr);
        RoadWalks::TearDownTestSuite();
    }

    // Users bob and dan, departments team (bob in it) and sub, and on
    // ann/plan a role editors (bob and team) granted writing on Plans;
    // ann/fresh is a repository the rights have not seen yet.
    void SetUp() override
    {
        RoadWalks::SetUp();
        if (HasFatalFailure())
            return;
        gRepository *fresh = gRepositoryInit(Widen(xRunFolderOf(repos()) + "/ann/fresh").c_str(), true);
        ASSERT_NE(fresh, nullptr);
        gRepositoryFree(fresh);
        const std::string code = std::string(",\"password\":\"") + kBobCode + "\"";
        const struct {
            const char *path, *target, *name;
            std::string args;
        } steps[] = {
            {"/rms", "user", "create", "\"login\":\"bob\",\"name\":\"Bob\"" + code},
            {"/rms", "user", "create", "\"login\":\"dan\"" + code},
            {"/rms", "group", "create", "\"name\":\"team\",\"parent\":0"},
            {"/rms", "group", "create", "\"name\":\"sub\",\"parent\":0"},
            {"/rms", "group", "add-member", "\"id\":1,\"user\":\"bob\""},
            {"/repos/ann/plan/rms", "role", "create", "\"name\":\"editors\""},
            {"/repos/ann/plan/rms", "role", "add-user", "\"name\":\"editors\",\"user\":\"bob\""},
            {"/repos/ann/plan/rms", "role", "add-group", "\"name\":\"editors\",\"id\":1"},
            {"/repos/ann/plan/rms", "settings", "add-setting",
             "\"path\":\"Plans\",\"role\":\"editors\",\"setting\":32"},
        };
        for (const auto &step : steps) {
            RawReply reply = Exchange(port_, "POST", step.path, query(step.target, step.name, step.args), kAdmin);
            ASSERT_EQ(reply.status, 200) << step.target << " " << step.name << ": " << reply.body;
        }
        ASSERT_EQ(copyDatabase(database(), templateDatabase()), "");
        serverSummary_ = bytesOf(serverSummaryPath());
    }

    static std::string database() { return root_ + "/rights/zorauth.db"; }
    static std::string templateDatabase() { return root_ + "/rights.template.db"; }
    static std::string serverSummaryPath() { return root_ + "/app/conf/AUTHZ"; }

    static WalkStore rightsStore() { return {restore, capture}; }

    static void restore()
    {
        std::string failure = copyDatabase(templateDatabase(), database());
        if (!failure.empty())
            ADD_FAILURE() << "the rights data could not be put back: " << failure;
        if (serverSummary_ == "missing")
            fs::remove(serverSummaryPath());
        else
            std::ofstream(serverSummaryPath(), std::ios::binary | std::ios::trunc) << serverSummary_;
    }

    // The repositories' ids, by their folders: ids are drawn at random
    // when a repository is made.
    static std::map<std::string, std::string> repositoryNames()
    {
        std::map<std::string, std::string> names;
        std::string place = xRunFolderOf(repos());
        for (const auto &owner : fs::directory_iterator(place)) {
            for (const auto &folder : fs::directory_iterator(owner.path())) {
                gRepository *repository = gRepositoryOpenBare(Widen(folder.path().string()).c_str());
                const gOid *id = repository ? gRepositoryId(repository, false) : nullptr;
                if (id && !gOidIsZero(id))
                    names[Narrow(gOidToStr(id))] = "<" + fs::relative(folder.path(), place).string() + ">";
                gRepositoryFree(repository);
            }
        }
        return names;
    }

    // Rows of every table (codes by the code they verify, login times by
    // whether there is one), the summaries, and whether a server opens the
    // data.
    static WorkState capture()
    {
        WorkState state;
        std::map<std::string, std::string> names = repositoryNames();
        auto named = [&names](std::string text) {
            for (const auto &[id, name] : names)
                text = std::regex_replace(text, std::regex(id), name);
            return text;
        };
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            state.parts["rows"] = std::string("unreadable: ") + sqlite3_errmsg(db);
        } else {
            // Rows of a role name its repository's id.
            for (const char *table : {"users", "groups", "group_users", "repositories", "roles", "role_users",
                                      "role_groups", "role_settings"}) {
                bool ofRole = std::string(table).rfind("role_", 0) == 0;
                std::string sql = ofRole ? std::string("SELECT roles.rid, ") + table + ".* FROM " + table +
                                               " JOIN roles USING(role_id)"
                                         : std::string("SELECT * FROM ") + table;
                sqlite3_stmt *rows = nullptr;
                std::string text;
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK)
                    text = std::string("unreadable: ") + sqlite3_errmsg(db);
                int stepped;
                while (rows && (stepped = sqlite3_step(rows)) == SQLITE_ROW) {
                    for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                        std::string name = sqlite3_column_name(rows, column);
                        const unsigned char *value = sqlite3_column_text(rows, column);
                        std::string cell = value ? reinterpret_cast<const char *>(value) : "NULL";
                        if (name == "code_hash")
                            cell = zorauth::verifyCode(cell, kBobCode)     ? "bob's code"
                                   : zorauth::verifyCode(cell, kNewCode)   ? "the new code"
                                   : zorauth::verifyCode(cell, kAdminCode) ? "the administrator's code"
                                                                           : "another code";
                        else if (name == "lastlogin")
                            cell = cell.empty() ? "never" : "stamped";
                        text += name + "=" + cell + " ";
                    }
                    text += "\n";
                }
                if (rows && stepped != SQLITE_DONE)
                    text += std::string("unreadable: ") + sqlite3_errmsg(db);
                sqlite3_finalize(rows);
                state.parts[std::string("rows/") + table] = sortedLines(named(text));
            }
        }
        sqlite3_close(db);
        state.parts["summary/server"] = bytesOf(serverSummaryPath());
        std::string place = xRunFolderOf(repos());
        for (const auto &entry : fs::recursive_directory_iterator(place)) {
            if (entry.path().filename() == "AUTHZ")
                state.parts["summary/" + fs::relative(entry.path(), place).string()] = named(bytesOf(entry.path()));
        }
        zorauth::Settings settings;
        settings.database = Widen(database());
        settings.summaryFolder = Widen(root_ + "/app/conf");
        zorauth::Store store(settings);
        state.parts["opens"] = store.open() ? "yes" : store.failure();
        return state;
    }

    inline static std::wstring appData_;
    inline static std::string serverSummary_;
};

// Every route that writes the rights, each with a request that succeeds
// when nothing fails; of the four member changes of a role, which share
// their steps, one adding and one removing.
TEST_F(RightsWalks, RightsRoutes)
{
    ASSERT_TRUE(kSqliteAllocationsCount);
    const std::string plan = "/repos/ann/plan/rms";
    static const struct Route {
        const char *name;
        std::string path, body;
    } routes[] = {
        {"user create", "/rms", query("user", "create", std::string("\"login\":\"carol\",\"password\":\"") +
                                                            kNewCode + "\"")},
        {"user modify", "/rms", query("user", "modify", "\"login\":\"bob\",\"name\":\"Robert\",\"power\":true")},
        {"user delete", "/rms", query("user", "delete", "\"login\":\"bob\"")},
        {"user password", "/rms",
         query("user", "reset-password", std::string("\"login\":\"bob\",\"password\":\"") + kNewCode + "\"")},
        {"user login", "/rms",
         query("user", "login", std::string("\"login\":\"bob\",\"password\":\"") + kBobCode + "\"")},
        {"department create", "/rms", query("group", "create", "\"name\":\"crew\",\"parent\":0")},
        {"department delete", "/rms", query("group", "delete", "\"id\":1")},
        {"department rename", "/rms", query("group", "rename", "\"id\":1,\"name\":\"squad\"")},
        {"department move", "/rms", query("group", "set-parent", "\"id\":2,\"parent\":1")},
        {"department member add", "/rms", query("group", "add-member", "\"id\":1,\"user\":\"dan\"")},
        {"department member remove", "/rms", query("group", "rem-member", "\"id\":1,\"user\":\"bob\"")},
        {"role create", plan, query("role", "create", "\"name\":\"viewers\"")},
        {"role create on a repository not seen yet", "/repos/ann/fresh/rms",
         query("role", "create", "\"name\":\"viewers\"")},
        {"role delete", plan, query("role", "delete", "\"name\":\"editors\"")},
        {"role rename", plan, query("role", "rename", "\"name\":\"editors\",\"newname\":\"writers\"")},
        {"role user add", plan, query("role", "add-user", "\"name\":\"editors\",\"user\":\"dan\"")},
        {"role department remove", plan, query("role", "remove-group", "\"name\":\"editors\",\"id\":1")},
        {"role purge", plan, query("role", "member-purge", "\"name\":\"editors\"")},
        {"default privilege", plan, query("settings", "set-default", "\"setting\":16")},
        {"privilege add", plan,
         query("settings", "add-setting", "\"path\":\"Docs\",\"role\":\"editors\",\"setting\":16")},
        {"privilege remove", plan, query("settings", "remove-setting", "\"path\":\"Plans\",\"role\":\"editors\"")},
        {"privileges clear", plan, query("settings", "clear-settings", "\"path\":\"Plans\"")},
        {"repository create (its administrator role)", "/repos",
         "{\"query\":{\"owner\":\"bob\",\"name\":\"extra\"}}"},
    };
    static const Route *current;
    for (const Route &route : routes) {
        current = &route;
        walk(route.name,
             [](gRepository *) {
                 RawReply reply = Exchange(port_, "POST", current->path, current->body, kAdmin);
                 return reply.ok && reply.status == 200;
             },
             kRightsFileCap, kRightsAllocationCap, {rightsStore()});
    }
}

} // namespace
