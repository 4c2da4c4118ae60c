/* The rights service of the repository server: the table of 36 operations
 * that the rights library "zorauth" fills when the server starts. Every
 * rights decision and every rights-management request of the server goes
 * through it.
 *
 * Conventions of the operations: each returns a status, gAuthOk on success
 * and gAuthExists when the thing to be created exists already; every other
 * status is the library's own. Passwords are password codes (the SHA-1 of
 * the password's UTF-16LE text as 40 lower-case hexadecimal digits). A JSON
 * out-value is new and freed by the caller with gJsonFree; the name of
 * groupGetName is freed with gFree. Callers preset group-id out-values to
 * -1. Roles and privilege settings belong to the repository handed in,
 * users and departments (groups) to the whole server. */
#ifndef ZOR_RIGHTS_H
#define ZOR_RIGHTS_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gJson;
struct gRepository;

enum {
    gAuthOk = 100,
    gAuthExists = 104
};

/* Privilege bits; gPrivNone is the value of "no rights". */
enum {
    gPrivNone = 0x1,
    gPrivRead = 0x10,
    gPrivWrite = 0x20,
    gPrivExport = 0x40,
    gPrivAll = 0x70
};

typedef struct gAuthService {
    void *module;

    int32_t (*userCreate)(const wchar_t *login, const wchar_t *name, const wchar_t *password,
                          const wchar_t *mail, bool power, bool lock);
    /* New login, name and mail may each be missing: they then stay. */
    int32_t (*userModify)(const wchar_t *login, const wchar_t *newLogin, const wchar_t *name,
                          const wchar_t *mail, bool power, bool lock);
    int32_t (*userDelete)(const wchar_t *login);
    int32_t (*userResetPassword)(const wchar_t *login, const wchar_t *password);
    /* {"user":{"login","name","mail","power","lock","lastlogin"}} */
    int32_t (*userGetInfo)(const wchar_t *login, struct gJson **info);
    int32_t (*userList)(struct gJson **users);
    /* gAuthOk: the credentials are valid and, with power set, the account
     * is an administrator or power user. A login also records its time. */
    int32_t (*userLogin)(const wchar_t *login, const wchar_t *password, bool power);
    int32_t (*userCheck)(const wchar_t *login, const wchar_t *password, bool power);

    int32_t (*groupCreate)(const wchar_t *name, int32_t parent, int32_t *id);
    int32_t (*groupGet)(int32_t parent, const wchar_t *name, int32_t *id);
    int32_t (*groupGetName)(int32_t id, wchar_t **name);
    int32_t (*groupDelete)(int32_t id);
    int32_t (*groupGetRoot)(int32_t *id);
    int32_t (*groupRename)(int32_t id, const wchar_t *name);
    int32_t (*groupSetParent)(int32_t id, int32_t parent);
    int32_t (*groupAddMember)(int32_t id, const wchar_t *login);
    int32_t (*groupRemoveMember)(int32_t id, const wchar_t *login);
    /* [{"isgroup":true,"gid"} or {"isgroup":false,"username"}] */
    int32_t (*groupMemberList)(int32_t id, struct gJson **members);

    int32_t (*roleCreate)(struct gRepository *repository, const wchar_t *role);
    int32_t (*roleDelete)(struct gRepository *repository, const wchar_t *role);
    int32_t (*roleRename)(struct gRepository *repository, const wchar_t *role, const wchar_t *newName);
    /* [{"name","members":[member items as roleMemberList]}] */
    int32_t (*roleList)(struct gRepository *repository, struct gJson **roles);
    int32_t (*roleAddUser)(struct gRepository *repository, const wchar_t *role, const wchar_t *login);
    int32_t (*roleRemoveUser)(struct gRepository *repository, const wchar_t *role, const wchar_t *login);
    int32_t (*roleAddGroup)(struct gRepository *repository, const wchar_t *role, int32_t group);
    int32_t (*roleRemoveGroup)(struct gRepository *repository, const wchar_t *role, int32_t group);
    /* [{"isgroup":true,"id"} or {"isgroup":false,"username"}] */
    int32_t (*roleMemberList)(struct gRepository *repository, const wchar_t *role, struct gJson **members);

    int32_t (*settingsSetDefault)(struct gRepository *repository, int32_t privilege);
    int32_t (*settingsGetDefault)(struct gRepository *repository, int32_t *privilege);
    int32_t (*settingsAdd)(struct gRepository *repository, const wchar_t *path, const wchar_t *role,
                           int32_t privilege);
    int32_t (*settingsRemove)(struct gRepository *repository, const wchar_t *path, const wchar_t *role);
    int32_t (*settingsClear)(struct gRepository *repository, const wchar_t *path);
    /* [{"role","setting"}]: the privileges granted on that path */
    int32_t (*settingsList)(struct gRepository *repository, const wchar_t *path, struct gJson **settings);
    /* [{"setting":{"path","privilege"}}] */
    int32_t (*settingsOfRole)(struct gRepository *repository, const wchar_t *role, struct gJson **settings);
    int32_t (*roleMemberPurge)(struct gRepository *repository, const wchar_t *role);
    /* The privileges that reach the user through all of his roles, in the
     * form of settingsOfRole. */
    int32_t (*settingsOfUser)(struct gRepository *repository, const wchar_t *login, struct gJson **settings);
} gAuthService;

/* The entry that the rights library exports under the name "gAuthSvrInit";
 * it fills every operation of the record. */
typedef int32_t (*gAuthSvrInitProc)(gAuthService *service);

/* Loads the rights library from the folder of the collaboration library
 * and has it fill a new table; NULL with the error raised and logged. */
ZOR_API gAuthService *gAuthServerStart(void);
/* Unloads the library and frees the table; NULL is accepted. */
ZOR_API void gAuthServerShutdown(gAuthService *service);

ZOR_END_DECLS

#endif
