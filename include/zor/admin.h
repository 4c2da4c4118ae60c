/* The administration client: logs in to a repository server's rights
 * management and administers its users, departments (groups), roles,
 * privilege settings, repositories and repository folders.
 *
 * Each call sends one query synchronously on the calling thread and returns
 * a status: 100 on success, the rights service's own status when the server
 * refused, or one of the client's statuses below. Password arguments are
 * clear passwords, hashed before anything is sent, unless "hashed" says they
 * are login codes already; a clear password never leaves the client.
 *
 * A session serves one call at a time. JSON results are new and detached;
 * the caller frees them with gJsonFree, texts with gFree. */
#ifndef ZOR_ADMIN_H
#define ZOR_ADMIN_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gJson;

typedef struct gAdminSession gAdminSession;

/* Statuses of the client itself. */
enum {
    gAdminNoStatus = 0,     /* the reply carried no readable status */
    gAdminMissingArgs = 101, /* nothing sent */
    gAdminOwnUser = 102,    /* a session cannot delete its own user */
    gAdminBadName = 106,    /* a name breaks the name rule; nothing sent */
    gAdminNoReply = 107     /* no request made, no reply, or HTTP 400 */
};

/* Log-in without a session. */
ZOR_API int32_t gAdminLoginRms(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed,
                               bool power, gAdminSession **session);
ZOR_API void gAdminLogoutRms(gAdminSession *session);
ZOR_API int32_t gAdminLogin(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed,
                            bool power);
ZOR_API int32_t gAdminCheckUser(const wchar_t *server, const wchar_t *login, const wchar_t *password, bool hashed,
                                bool power);
ZOR_API int32_t gAdminGetUserName(const wchar_t *server, const wchar_t *login, const wchar_t *code, wchar_t **name);

/* Users. */
ZOR_API int32_t gAdminCreateUser(gAdminSession *session, const wchar_t *login, const wchar_t *name,
                                 const wchar_t *password, const wchar_t *mail, bool power, bool lock);
ZOR_API int32_t gAdminModifyUser(gAdminSession *session, const wchar_t *login, const wchar_t *newLogin,
                                 const wchar_t *name, const wchar_t *mail, bool power, bool lock);
ZOR_API int32_t gAdminDeleteUser(gAdminSession *session, const wchar_t *login);
ZOR_API int32_t gAdminResetPassword(gAdminSession *session, const wchar_t *login, const wchar_t *password);
ZOR_API int32_t gAdminGetUserInfo(gAdminSession *session, const wchar_t *login, struct gJson **info);
ZOR_API int32_t gAdminUserList(gAdminSession *session, struct gJson **users);

/* Departments. */
ZOR_API int32_t gAdminCreateGroup(gAdminSession *session, const wchar_t *name, int32_t parent, int32_t *id);
ZOR_API int32_t gAdminGetGroupId(gAdminSession *session, int32_t parent, const wchar_t *name, int32_t *id);
ZOR_API int32_t gAdminGetGroupName(gAdminSession *session, int32_t id, wchar_t **name);
ZOR_API int32_t gAdminDeleteGroup(gAdminSession *session, int32_t id);
ZOR_API int32_t gAdminGetRootGroup(gAdminSession *session, int32_t *id);
ZOR_API int32_t gAdminRenameGroup(gAdminSession *session, int32_t id, const wchar_t *name);
ZOR_API int32_t gAdminSetGroupOwner(gAdminSession *session, int32_t id, int32_t parent);
ZOR_API int32_t gAdminGroupAddUser(gAdminSession *session, int32_t id, const wchar_t *login);
ZOR_API int32_t gAdminGroupRemoveUser(gAdminSession *session, int32_t id, const wchar_t *login);
ZOR_API int32_t gAdminGroupMembers(gAdminSession *session, int32_t id, struct gJson **members);

/* Roles of one repository. */
ZOR_API int32_t gAdminCreateRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *role);
ZOR_API int32_t gAdminDeleteRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *role);
ZOR_API int32_t gAdminRenameRole(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *role, const wchar_t *newName);
ZOR_API int32_t gAdminRoleList(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                               struct gJson **roles);
ZOR_API int32_t gAdminRoleAddUser(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                  const wchar_t *role, const wchar_t *login);
ZOR_API int32_t gAdminRoleRemoveUser(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                     const wchar_t *role, const wchar_t *login);
ZOR_API int32_t gAdminRoleAddGroup(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                   const wchar_t *role, int32_t group);
ZOR_API int32_t gAdminRoleRemoveGroup(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                      const wchar_t *role, int32_t group);
ZOR_API int32_t gAdminRoleMembers(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                  const wchar_t *role, struct gJson **members);
ZOR_API int32_t gAdminRoleMembersPurge(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                       const wchar_t *role);

/* Privilege settings of one repository. */
ZOR_API int32_t gAdminSetDefaultPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                          int32_t privilege);
ZOR_API int32_t gAdminDefaultPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                       int32_t *privilege);
ZOR_API int32_t gAdminSetPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                   const wchar_t *path, const wchar_t *role, int32_t privilege);
ZOR_API int32_t gAdminRemovePrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                      const wchar_t *path, const wchar_t *role);
ZOR_API int32_t gAdminClearPrivilege(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                     const wchar_t *path);
ZOR_API int32_t gAdminPrivilegeList(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                    const wchar_t *path, struct gJson **settings);
ZOR_API int32_t gAdminRolePrivileges(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                     const wchar_t *role, struct gJson **settings);
ZOR_API int32_t gAdminUserPrivileges(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                     const wchar_t *login, struct gJson **settings);

/* Folders of one repository, on a reference (NULL: "HEAD"). The folder
 * list is NULL when the repository has none. */
ZOR_API bool gAdminRepoDirectories(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                   const wchar_t *reference, struct gJson **folders);
ZOR_API bool gAdminRepoCreateDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *reference, const wchar_t *path);
ZOR_API bool gAdminRepoDeleteDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *reference, const wchar_t *path);
ZOR_API bool gAdminRepoRenameDir(gAdminSession *session, const wchar_t *owner, const wchar_t *repo,
                                 const wchar_t *reference, const wchar_t *path, const wchar_t *newName);

/* Repositories. */
ZOR_API bool gAdminCreateRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name);
ZOR_API bool gAdminCloneRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name,
                             const wchar_t *templateOwner, const wchar_t *templateName);
ZOR_API bool gAdminDestroyRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name);
ZOR_API bool gAdminRenameRepo(gAdminSession *session, const wchar_t *owner, const wchar_t *name,
                              const wchar_t *newName);
ZOR_API bool gAdminListRepo(gAdminSession *session, struct gJson **repositories);

ZOR_END_DECLS

#endif
