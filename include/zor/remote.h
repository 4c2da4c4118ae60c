/* The remote: the repository service as a working copy sees it. A remote is
 * bound to a repository whose configuration names the server ("origin");
 * its operations go through a class table whose only implementation talks
 * HTTP to the server. The front functions check their arguments and call
 * the table; the composite ones peel, push and pull commits, tags, branches
 * and drawings on top of it.
 *
 * Every call is synchronous on the caller's thread. Failures go to the
 * thread's error record; the composite operations also report through the
 * remote's notify table. A remote serves one thread at a time. */
#ifndef ZOR_REMOTE_H
#define ZOR_REMOTE_H

#include "zor/export.h"
#include "zor/object.h"
#include "zor/oid.h"
#include "zor/repository.h"
#include "zor/time.h"

/* Three layers share this header. Callers use the gRemote functions, which reach an implementation
   through the klass pointer in the remote, and the gHttpRemote functions fill that table. Each
   remote carries the state that the layers share: repository, object database, server URL, timeout
   and notify table. A remote comes from one of the open, create or anonymous functions and ends
   with gRemoteClose. Downloads mostly return just success, because their result is what they leave
   in the local repository, while listings return new records to the caller. */
ZOR_BEGIN_DECLS

struct git_remote;
/* Incomplete types are enough here because the header handles them by pointer only. Code that
   looks inside one of them must include its own header. */
struct gAuthdb;
struct gHttpRequest;
struct gHttpResponse;
struct gJson;
struct gNotify;
struct gPathSpec;
struct gStream;
struct gTable;
struct gVector;
/* This and the next two names are aliases of gVector, as gOidList and gRemoteHeadList are. The
   compiler therefore accepts one list kind in place of another, and the entries would then be read
   as the wrong record. */
typedef struct gVector gSliceList;
typedef struct gVector gRevList;
typedef struct gVector gTagList;
/* Unlike the lists above, this is no gVector, so the vector functions do not apply to it. */
typedef struct gStatusList gDiffList;
/* A tag handle has the common object layout, so the gObject functions take it without a cast. Its
   repository is borrowed and must outlive it. */
typedef gObject gTag;

/* Named ahead of its definition because the class table and the record refer to each other. */
typedef struct gRemote gRemote;
typedef struct gRemoteHead gRemoteHead;
typedef struct gVector gRemoteHeadList;

/* The operations of a remote, in slot order. Flags travel as one byte. */
typedef struct gRemoteClass {
    /* Slot 0 is the one operation that takes no remote, since it makes one. It has to be reached
       through a class, not through a remote's klass. */
    gRemote *(*open)(gRepository *repository);
    void (*close)(gRemote *remote);
    bool (*usrbrk)(gRemote *remote);
    bool (*updateSummary)(gRemote *remote);
    bool (*updateAuthdb)(gRemote *remote);
    /* The answer is only a success flag. After true the caller reads the object from the local
       repository under the same id. */
    bool (*downloadObject)(gRemote *remote, const gOid *id);
    bool (*uploadObject)(gRemote *remote, const gOid *id);
    /* An int where most yes-or-no slots use bool, as in tagExists and branchExists. Do not narrow
       the result to bool on the way up, or values other than 0 and 1 are lost. */
    int (*objectExists)(gRemote *remote, const gOid *id);
    gOidList *(*missingObjects)(gRemote *remote, gOidList *ids);
    bool (*downloadPack)(gRemote *remote, gOidList *ids);
    bool (*uploadPack)(gRemote *remote, gOidList *ids);
    /* The flag is uint8_t here but bool in the front function. A function declared with bool would
       not match this pointer type, so an implementation has to use the byte. */
    bool (*updateTable)(gRemote *remote, struct gTable *table, gSliceList *keys, uint8_t force);
    bool (*commitTable)(gRemote *remote, struct gTable *table, gSliceList *keys, uint8_t flag);
    gRevList *(*listRevisions)(gRemote *remote, const gOid *head, int32_t limit, uint8_t brief);
    bool (*downloadCommits)(gRemote *remote, const gOid *head, int32_t limit);
    /* The out id comes before the remote here, while the other slots that work on a remote take it
       first. */
    bool (*createCommit)(gOid *out, gRemote *remote, const wchar_t *update, const wchar_t *author,
                         const wchar_t *message, const gTime *time, const gOid *tree, const gOid *parent);
    /* The type says what kind of object the id names, in libgit2's numbers: 1 for a commit, 2 for
       a tree, 4 for a tag. */
    bool (*downloadTree)(gRemote *remote, const gOid *id, gOType type, struct gPathSpec *spec);
    bool (*uploadTree)(gRemote *remote, const gOid *tree, const gOid *base);
    gRemoteHeadList *(*listHeads)(gRemote *remote, struct gPathSpec *spec);
    gTagList *(*listTags)(gRemote *remote, struct gPathSpec *spec);
    gTag *(*getTag)(gRemote *remote, const wchar_t *name);
    int (*tagExists)(gRemote *remote, const wchar_t *name);
    gTag *(*createTag)(gRemote *remote, const wchar_t *name, const gOid *target, const wchar_t *tagger,
                       const wchar_t *message, const gTime *time, uint8_t force);
    bool (*deleteTag)(gRemote *remote, const wchar_t *name);
    /* Two adjacent flags of the same type: swapping prune and force compiles without complaint.
       The front function keeps the same order. */
    bool (*fetchBranches)(gRemote *remote, struct gPathSpec *spec, uint8_t prune, uint8_t force);
    int (*branchExists)(gRemote *remote, const wchar_t *name);
    bool (*createBranch)(gRemote *remote, const wchar_t *name, const gOid *target, uint8_t force);
    bool (*deleteBranch)(gRemote *remote, const wchar_t *name);
} gRemoteClass;

/* The base record that every implementation begins with. The repository is
 * borrowed, except for an anonymous remote, which owns it and its folder. */
struct gRemote {
    /* Selects the implementation. It must be set before any front function that goes through the
       table is called; gRemoteCtor receives it for that reason. */
    const gRemoteClass *klass;
    struct git_remote *git;
    /* Object handles borrow this repository. With an anonymous remote it goes away together with
       the remote, so handles taken from it must be freed before gRemoteClose; with a borrowed one
       they only have to go before the repository itself. */
    gRepository *repository;
    gOdb *odb;
    struct gAuthdb *authdb;
    wchar_t *name;
    wchar_t *url; /* server URL + "/repos/" + owner + "/" + name */
    /* In milliseconds, the unit gRemoteSetTimeout takes, so 30000 means 30 seconds. */
    int32_t timeout;
    /* Decides who owns the repository, so changing it on a live remote would either leak the
       repository or free one that belongs to the caller. */
    bool anonymous;
    /* The table has to stay alive until the remote is closed or gRemoteSetNotify puts another in
       its place. */
    struct gNotify *notify; /* borrowed, or NULL */
};

/* The HTTP remote: the base record and the one request it reuses. */
typedef struct gHttpRemote {
    /* Must stay the first member. A pointer to the whole record and one to its base are then the
       same address, which lets the HTTP functions accept a gRemote pointer and reach request
       behind it. */
    gRemote base;
    /* Since there is only this one, overlapping calls on the same remote would work on the same
       request. Threads that need to run in parallel need a remote each. */
    struct gHttpRequest *request;
} gHttpRemote;

/* One reference of the server as the head listing gives it. */
enum { gRemoteHeadDirect = 1, gRemoteHeadSymbolicKind = 2 };
/* The kind tells which of the last two fields counts. A direct head "refs/heads/main" has kind 1,
   an id in target and NULL in symbolic; a symbolic "HEAD" has kind 2, a zero target and
   "refs/heads/main" in symbolic. Check the kind before using target, because a zero id is no
   object. */
struct gRemoteHead {
    wchar_t *name;
    /* The values 1 and 2 agree with gReftypeDirect and gReftypeSymbolic. */
    int32_t kind;
    gOid target;       /* zero for a symbolic head */
    wchar_t *symbolic; /* NULL for a direct head */
};

/* The id is stored by value in the record, so the caller's gOid may go out of scope afterwards. */
ZOR_API gRemoteHead *gRemoteHeadNewDirect(const wchar_t *name, const gOid *target);
ZOR_API gRemoteHead *gRemoteHeadNewSymbolic(const wchar_t *name, const wchar_t *target);
ZOR_API void gRemoteHeadFree(gRemoteHead *head);
ZOR_API const wchar_t *gRemoteHeadName(const gRemoteHead *head);
ZOR_API const wchar_t *gRemoteHeadShorthand(const gRemoteHead *head);
ZOR_API bool gRemoteHeadIsBranch(const gRemoteHead *head);
ZOR_API bool gRemoteHeadIsTag(const gRemoteHead *head);
ZOR_API bool gRemoteHeadIsDirect(const gRemoteHead *head);
ZOR_API bool gRemoteHeadIsSymbolic(const gRemoteHead *head);
ZOR_API const gOid *gRemoteHeadTarget(const gRemoteHead *head);
ZOR_API const wchar_t *gRemoteHeadSymbolic(const gRemoteHead *head);
ZOR_API gRemoteHeadList *gRemoteHeadListNew(void);
/* Heads that were pushed belong to the list, so one obtained through gRemoteHeadListEntry is not
   freed separately and must not be used after this call. */
ZOR_API void gRemoteHeadListFree(gRemoteHeadList *list);
ZOR_API uint64_t gRemoteHeadListLength(const gRemoteHeadList *list);
ZOR_API bool gRemoteHeadListIsEmpty(const gRemoteHeadList *list);
ZOR_API gRemoteHead *gRemoteHeadListEntry(const gRemoteHeadList *list, uint64_t index);
/* The list takes the head, also when the push fails. */
ZOR_API bool gRemoteHeadListPush(gRemoteHeadList *list, gRemoteHead *head);

/* Life cycle. */
ZOR_API bool gRemoteCtor(gRemote *remote, const gRemoteClass *klass, gRepository *repository);
/* Works on the base record only, like gRemoteCtor, and is meant for implementations. Holders of an
   opened remote call gRemoteClose instead, since a larger record such as gHttpRemote has more to
   release than its base. */
ZOR_API void gRemoteDtor(gRemote *remote);
ZOR_API gRemote *gRemoteOpen(gRepository *repository, struct gNotify *notify);
ZOR_API void gRemoteClose(gRemote *remote);
/* Takes the server's URL from the caller, where gRemoteOpen relies on the repository's
   configuration to name it. */
ZOR_API gRemote *gRemoteCreate(gRepository *repository, const wchar_t *url);
/* Needs no repository from the caller because the remote owns one of its own, with its folder.
   Closing the remote is therefore also what ends that repository. */
ZOR_API gRemote *gRemoteAnonymous(const wchar_t *url, struct gNotify *notify);
/* Returns a flag, not a new remote, so the caller goes on with the same pointer. Do not keep a
   text from gRemoteUrl across the call. */
ZOR_API bool gRemoteRedirectAnonymous(gRemote *remote, const wchar_t *url);

/* Accessors. */
ZOR_API gRepository *gRemoteOwner(gRemote *remote);
ZOR_API gOdb *gRemoteOdb(gRemote *remote);
ZOR_API struct gAuthdb *gRemoteAuthdb(gRemote *remote);
ZOR_API const wchar_t *gRemoteUrl(gRemote *remote);
ZOR_API const wchar_t *gRemoteName(gRemote *remote);
ZOR_API int32_t gRemoteTimeout(gRemote *remote);
ZOR_API bool gRemoteSetTimeout(gRemote *remote, int32_t milliseconds);
ZOR_API struct gNotify *gRemoteNotify(gRemote *remote);
/* NULL is allowed and leaves the remote without a receiver. The table is not owned, so replacing
   it leaves the old one to the caller. */
ZOR_API bool gRemoteSetNotify(gRemote *remote, struct gNotify *notify);
ZOR_API void gRemoteOops(gRemote *remote, const wchar_t *format, ...);

/* Fronts of slots 2 to 27. */
ZOR_API bool gRemoteUsrbrk(gRemote *remote);
ZOR_API bool gRemoteUpdateSummary(gRemote *remote);
ZOR_API bool gRemoteUpdateAuthdb(gRemote *remote);
ZOR_API bool gRemoteDownloadObject(gRemote *remote, const gOid *id);
ZOR_API bool gRemoteUploadObject(gRemote *remote, const gOid *id);
/* Keep the int result as it is, for the reason given at the objectExists slot. */
ZOR_API int gRemoteObjectExists(gRemote *remote, const gOid *id);
ZOR_API gOidList *gRemoteMissingObjects(gRemote *remote, gOidList *ids);
ZOR_API bool gRemoteDownloadPack(gRemote *remote, gOidList *ids);
ZOR_API bool gRemoteUploadPack(gRemote *remote, gOidList *ids);
/* The bool turns into exactly 0 or 1 when it is passed to the slot's byte. */
ZOR_API bool gRemoteUpdateTable(gRemote *remote, struct gTable *table, gSliceList *keys, bool force);
ZOR_API bool gRemoteCommitTable(gRemote *remote, struct gTable *table, gSliceList *keys, bool flag);
ZOR_API gRevList *gRemoteListRevisions(gRemote *remote, const gOid *head, int32_t limit, bool brief);
ZOR_API bool gRemoteDownloadCommits(gRemote *remote, const gOid *head, int32_t limit);
ZOR_API bool gRemoteCreateCommit(gOid *out, gRemote *remote, const wchar_t *update, const wchar_t *author,
                                 const wchar_t *message, const gTime *time, const gOid *tree, const gOid *parent);
ZOR_API bool gRemoteDownloadTree(gRemote *remote, const gOid *id, gOType type, struct gPathSpec *spec);
ZOR_API bool gRemoteUploadTree(gRemote *remote, const gOid *tree, const gOid *base);
ZOR_API gRemoteHeadList *gRemoteListHeads(gRemote *remote, struct gPathSpec *spec);
ZOR_API gTagList *gRemoteListTags(gRemote *remote, struct gPathSpec *spec);
ZOR_API gTag *gRemoteGetTag(gRemote *remote, const wchar_t *name);
ZOR_API int gRemoteTagExists(gRemote *remote, const wchar_t *name);
ZOR_API gTag *gRemoteCreateTag(gRemote *remote, const wchar_t *name, const gOid *target, const wchar_t *tagger,
                               const wchar_t *message, const gTime *time, bool force);
ZOR_API bool gRemoteDeleteTag(gRemote *remote, const wchar_t *name);
ZOR_API bool gRemoteFetchBranches(gRemote *remote, struct gPathSpec *spec, bool prune, bool force);
ZOR_API int gRemoteBranchExists(gRemote *remote, const wchar_t *name);
ZOR_API bool gRemoteCreateBranch(gRemote *remote, const wchar_t *name, const gOid *target, bool force);
ZOR_API bool gRemoteDeleteBranch(gRemote *remote, const wchar_t *name);

/* Composite operations. */
ZOR_API gObject *gRemotePeelObject(gRemote *remote, const gOid *id, gOType type);
/* The new side comes first. Exchanging the two ids still compiles but reverses the result, so that
   added paths show up as deleted ones. */
ZOR_API gDiffList *gRemoteListChanges(gRemote *remote, const gOid *newTreeish, const gOid *oldTreeish);
/* Newest first. */
ZOR_API gOidList *gRemoteMissingCommits(gRemote *remote, const gOid *commit);
/* The spec narrows which paths are pulled; under the path spec rules a NULL one matches
   everything. */
ZOR_API bool gRemotePullCommit(gRemote *remote, const gOid *commit, struct gPathSpec *spec);
/* The out id may be the parent's buffer: the parent is read first. */
ZOR_API bool gRemotePushCommit(gOid *out, gRemote *remote, const wchar_t *update, const gOid *commit,
                               const gOid *parent);
/* There is one out id even when several commits are pushed. */
ZOR_API bool gRemotePushRevisions(gOid *out, gRemote *remote, const gOid *commit, bool squash);
ZOR_API bool gRemoteDownloadDrawing(gRemote *remote, const gOid *blob, const wchar_t *display);
ZOR_API bool gRemoteUploadDrawing(gRemote *remote, const gOid *blob, const gOid *base, const wchar_t *display);
/* Takes no path spec, unlike gRemotePullTag, so a caller that wants to choose paths needs the
   pull. */
ZOR_API bool gRemoteFetchTag(gRemote *remote, const wchar_t *name, bool force);
ZOR_API bool gRemotePullTag(gRemote *remote, const wchar_t *name, struct gPathSpec *spec, bool force);
/* Squash comes before force, both bool, so a swapped pair goes unnoticed by the compiler.
   gRemotePushBranch has the same order. */
ZOR_API bool gRemotePushTag(gRemote *remote, const wchar_t *name, bool squash, bool force);
ZOR_API bool gRemotePullBranch(gRemote *remote, const wchar_t *name, struct gPathSpec *spec, bool force);
ZOR_API bool gRemotePushBranch(gRemote *remote, const wchar_t *name, bool squash, bool force);

/* Publishes the changes of the paths (NULL: all) as one commit on the
 * server's branch; see the working-copy commit. */
ZOR_API bool gRemoteCommit(gRemote *remote, struct gPathSpec *spec, const wchar_t *author, const wchar_t *message);

/* The HTTP remote. */
ZOR_API const gRemoteClass *gHttpRemoteClass(void);
/* Hands out the request that the remote itself holds and reuses, so the caller must not free it. */
ZOR_API struct gHttpRequest *gHttpRemoteConnect(gRemote *remote);
/* The caller gives only the route and query, as the server part belongs to the remote. In HTTP
   terms accept names the form wanted for the answer and contentType the form of the body, so
   contentType matters only when a body is sent. */
ZOR_API struct gHttpResponse *gHttpRemoteSend(gRemote *remote, int32_t method, const wchar_t *route,
                                              const wchar_t *query, const wchar_t *accept,
                                              const wchar_t *contentType, struct gStream *body);
ZOR_API struct gJson *gHttpRemoteGetJson(gRemote *remote, const wchar_t *route, const wchar_t *query);
ZOR_API struct gJson *gHttpRemoteGetData(gRemote *remote, const wchar_t *route, const wchar_t *query);
ZOR_API struct gJson *gHttpRemoteGetList(gRemote *remote, const wchar_t *route, const wchar_t *query);
ZOR_API struct gStream *gHttpRemoteGetOctet(gRemote *remote, const wchar_t *route, const wchar_t *query);
ZOR_API struct gStream *gHttpRemotePostOctet(gRemote *remote, const wchar_t *route, const wchar_t *accept,
                                             struct gStream *body);
/* The answer is a stream although the request is JSON, because accept decides its form. The json
   is const and stays the caller's. */
ZOR_API struct gStream *gHttpRemotePostJson(gRemote *remote, const wchar_t *route, const wchar_t *accept,
                                            const struct gJson *json);
ZOR_API bool gHttpRemoteDelete(gRemote *remote, const wchar_t *route, const wchar_t *query);

/* From here on the functions follow the slots of gRemoteClass one by one, 28 in all, with matching
   signatures. Changing an operation's parameters means changing its slot, its front function and
   its HTTP function together. The remote passed in must be the base of a gHttpRemote, not a bare
   gRemote. */
ZOR_API gRemote *gHttpRemoteOpen(gRepository *repository);
ZOR_API void gHttpRemoteClose(gRemote *remote);
ZOR_API bool gHttpRemoteUsrbrk(gRemote *remote);
ZOR_API bool gHttpRemoteUpdateSummary(gRemote *remote);
ZOR_API bool gHttpRemoteUpdateAuthdb(gRemote *remote);
ZOR_API bool gHttpRemoteDownloadObject(gRemote *remote, const gOid *id);
ZOR_API bool gHttpRemoteUploadObject(gRemote *remote, const gOid *id);
ZOR_API int gHttpRemoteObjectExists(gRemote *remote, const gOid *id);
ZOR_API gOidList *gHttpRemoteMissingObjects(gRemote *remote, gOidList *ids);
ZOR_API bool gHttpRemoteDownloadPack(gRemote *remote, gOidList *ids);
ZOR_API bool gHttpRemoteUploadPack(gRemote *remote, gOidList *ids);
ZOR_API bool gHttpRemoteUpdateTable(gRemote *remote, struct gTable *table, gSliceList *keys, uint8_t force);
ZOR_API bool gHttpRemoteCommitTable(gRemote *remote, struct gTable *table, gSliceList *keys, uint8_t flag);
ZOR_API gRevList *gHttpRemoteListRevisions(gRemote *remote, const gOid *head, int32_t limit, uint8_t brief);
ZOR_API bool gHttpRemoteDownloadCommits(gRemote *remote, const gOid *head, int32_t limit);
ZOR_API bool gHttpRemoteCreateCommit(gOid *out, gRemote *remote, const wchar_t *update, const wchar_t *author,
                                     const wchar_t *message, const gTime *time, const gOid *tree,
                                     const gOid *parent);
ZOR_API bool gHttpRemoteDownloadTree(gRemote *remote, const gOid *id, gOType type, struct gPathSpec *spec);
ZOR_API bool gHttpRemoteUploadTree(gRemote *remote, const gOid *tree, const gOid *base);
ZOR_API gRemoteHeadList *gHttpRemoteListHeads(gRemote *remote, struct gPathSpec *spec);
ZOR_API gTagList *gHttpRemoteListTags(gRemote *remote, struct gPathSpec *spec);
ZOR_API gTag *gHttpRemoteGetTag(gRemote *remote, const wchar_t *name);
ZOR_API int gHttpRemoteTagExists(gRemote *remote, const wchar_t *name);
ZOR_API gTag *gHttpRemoteCreateTag(gRemote *remote, const wchar_t *name, const gOid *target, const wchar_t *tagger,
                                   const wchar_t *message, const gTime *time, uint8_t force);
ZOR_API bool gHttpRemoteDeleteTag(gRemote *remote, const wchar_t *name);
ZOR_API bool gHttpRemoteFetchBranches(gRemote *remote, struct gPathSpec *spec, uint8_t prune, uint8_t force);
ZOR_API int gHttpRemoteBranchExists(gRemote *remote, const wchar_t *name);
ZOR_API bool gHttpRemoteCreateBranch(gRemote *remote, const wchar_t *name, const gOid *target, uint8_t force);
ZOR_API bool gHttpRemoteDeleteBranch(gRemote *remote, const wchar_t *name);

ZOR_END_DECLS

#endif
