// Git configuration files through libgit2.
#include "zor/config.h"

#include <git2.h>

#include "common/failure.h"
#include "objects/narrow.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

// Wraps libgit2 configurations in a small heap handle and reads or writes their keys by
// wide-character name. The opening functions get a git_config from libgit2 and hand it to wrap,
// which takes ownership of it; gConfigFree later releases both it and the handle. The functions
// that take a key pass it through narrowKey first, which also rejects a null handle or key, and
// then make the libgit2 call. Getters answer a failure with false, 0 or NULL, so the return value
// alone does not tell a missing key from a stored false or zero.
struct gConfig {
    git_config *git;
};

namespace {

const wchar_t kSource[] = L"objects/config";

// Owns git from the moment it is called, even on failure: when the handle cannot be allocated, git
// is freed here. Callers can therefore return the result directly.
gConfig *wrap(git_config *git)
{
    gConfig *config = (gConfig *)gCalloc(1, sizeof(gConfig));
    if (!config) {
        git_config_free(git);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    config->git = git;
    return config;
}

// The UTF-8 key for libgit2, or NULL after raising.
const char *narrowKey(gConfig *config, const wchar_t *key)
{
    if (!config || !key) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return X_NARROW(key, kSource);
}

} // namespace

gConfig *gConfigNew(void)
{
    git_config *git = nullptr;
    if (xGitFailed(git_config_new(&git)))
        return nullptr;
    return wrap(git);
}

// The copy is a libgit2 snapshot, a read-only view of the values at this moment. Later writes to
// the original do not show in it, and it is no handle to write through.
gConfig *gConfigDup(gConfig *config)
{
    if (!config) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_config *git = nullptr;
    if (xGitFailed(git_config_snapshot(&git, config->git)))
        return nullptr;
    return wrap(git);
}

// The handle holds just this one file, so a key missing from it is not looked up at the user or
// system level.
gConfig *gConfigRead(const wchar_t *path)
{
    if (!path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(path, kSource);
    if (!narrow)
        return nullptr;
    git_config *git = nullptr;
    if (xGitFailed(git_config_open_ondisk(&git, narrow)))
        return nullptr;
    return wrap(git);
}

gConfig *gConfigUser(void)
{
    git_config *all = nullptr;
    if (git_config_open_default(&all) < 0)
        return nullptr;
    git_config *global = nullptr;
    // Picks the per-user level out of the combined configuration. It holds its own reference to
    // that level, so the combined one can be freed before rc is checked.
    int rc = git_config_open_global(&global, all);
    git_config_free(all);
    if (rc < 0)
        return nullptr;
    return wrap(global);
}

gConfig *gConfigRepo(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_config *git = nullptr;
    // libgit2 hands out a reference that the caller must release, which matches the free in
    // gConfigFree; the repository itself is not affected by that.
    if (xGitFailed(git_repository_config(&git, xRepositoryGit(repository))))
        return nullptr;
    return wrap(git);
}

void gConfigFree(gConfig *config)
{
    if (!config)
        return;
    git_config_free(config->git);
    gFree(config);
}

bool gConfigExists(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    if (!narrow)
        return false;
    git_config_entry *entry = nullptr;
    // The entry is fetched just to learn whether the lookup works, then dropped. False therefore
    // also covers bad arguments and failed lookups, not just an absent key.
    if (xGitFailed(git_config_get_entry(&entry, config->git, narrow)))
        return false;
    git_config_entry_free(entry);
    return true;
}

bool gConfigRemove(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    if (!narrow)
        return false;
    int rc = git_config_delete_entry(config->git, narrow);
    // An absent key already is the wanted end state, so it counts as success. The test comes first
    // to keep that case out of xGitFailed.
    return rc == GIT_ENOTFOUND || !xGitFailed(rc);
}

bool gConfigGetBool(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    int value = 0;
    // libgit2 does the parsing: "yes", "on" and "1" give 1, "no" gives 0. The chain stops at the
    // first failure, so value is used only after a successful read.
    return narrow && !xGitFailed(git_config_get_bool(&value, config->git, narrow)) && value;
}

bool gConfigSetBool(gConfig *config, const wchar_t *key, bool value)
{
    const char *narrow = narrowKey(config, key);
    return narrow && !xGitFailed(git_config_set_bool(config->git, narrow, value ? 1 : 0));
}

// libgit2 accepts the suffixes k, m and g, so "8k" reads as 8192. A value that does not fit 32
// bits is a failure and gives 0.
int32_t gConfigGetInt(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    int32_t value = 0;
    if (!narrow || xGitFailed(git_config_get_int32(&value, config->git, narrow)))
        return 0;
    return value;
}

bool gConfigSetInt(gConfig *config, const wchar_t *key, int32_t value)
{
    const char *narrow = narrowKey(config, key);
    return narrow && !xGitFailed(git_config_set_int32(config->git, narrow, value));
}

// Use this for values beyond 32 bits: "3g" is 3221225472, which is returned here but fails in
// gConfigGetInt.
int64_t gConfigGetLarge(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    int64_t value = 0;
    if (!narrow || xGitFailed(git_config_get_int64(&value, config->git, narrow)))
        return 0;
    return value;
}

bool gConfigSetLarge(gConfig *config, const wchar_t *key, int64_t value)
{
    const char *narrow = narrowKey(config, key);
    return narrow && !xGitFailed(git_config_set_int64(config->git, narrow, value));
}

const wchar_t *gConfigGetString(gConfig *config, const wchar_t *key)
{
    const char *narrow = narrowKey(config, key);
    if (!narrow)
        return nullptr;
    // An entry reads live configurations too; a plain string get is
    // limited to snapshots.
    git_config_entry *entry = nullptr;
    if (xGitFailed(git_config_get_entry(&entry, config->git, narrow)))
        return nullptr;
    // The text belongs to the entry, so it must be converted before the entry is freed. An entry
    // without a value reads as an empty string.
    const wchar_t *value = gStrfromutf8(entry->value ? entry->value : "");
    git_config_entry_free(entry);
    if (!value) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
    }
    return value;
}

bool gConfigSetString(gConfig *config, const wchar_t *key, const wchar_t *value)
{
    const char *narrow = narrowKey(config, key);
    if (!narrow)
        return false;
    // A null value is stored as an empty string; it does not remove the key, which is the work of
    // gConfigRemove.
    const char *narrowValue = X_NARROW(value ? value : L"", kSource);
    if (!narrowValue)
        return false;
    return !xGitFailed(git_config_set_string(config->git, narrow, narrowValue));
}
