/* Index conflicts (the ancestor, our and their entries of one path) and
 * their analysis: conflicts grouped into nodes by the path that obstructs
 * them, each with our and their items, a chosen solution and options, and
 * the resolution that applies each node's solution to the working folder
 * and the index. */
#ifndef ZOR_CONFLICT_H
#define ZOR_CONFLICT_H

#include "zor/index.h"
#include "zor/notify.h"

ZOR_BEGIN_DECLS

typedef struct gConflict gConflict;
/* A vector of conflict pointers in the order added, owning them. */
typedef struct gVector gConflictList;
typedef struct gConflictSide gConflictSide;
typedef struct gConflictNode gConflictNode;
typedef struct gConflictAnalysis gConflictAnalysis;

/* Solutions of a node. */
enum { gConflictUseTheirs = 0, gConflictUseOurs = 1, gConflictLeave = 2 };
/* Option bits of a node: removed files are deleted, not moved to the trash. */
enum { gConflictNoTrash = 1 };

/* A non-zero result stops the walk: positive as success, negative as failure.
 * The conflict is freed right after the call. */
typedef int (*gConflictWalkFn)(gIndex *index, gConflict *conflict, void *user);

ZOR_API gConflict *gConflictNew(const gIndexEntry *ancestor, const gIndexEntry *ours, const gIndexEntry *theirs);
ZOR_API gConflict *gConflictDup(const gConflict *conflict);
ZOR_API void gConflictFree(gConflict *conflict);
ZOR_API const gIndexEntry *gConflictAncestorEntry(const gConflict *conflict);
ZOR_API const gIndexEntry *gConflictOurEntry(const gConflict *conflict);
ZOR_API const gIndexEntry *gConflictTheirEntry(const gConflict *conflict);
ZOR_API int gConflictOurStatus(const gConflict *conflict);
ZOR_API int gConflictTheirStatus(const gConflict *conflict);
/* Temporary texts in the calling thread's ring. */
ZOR_API const wchar_t *gConflictOurPath(const gConflict *conflict);
ZOR_API const wchar_t *gConflictTheirPath(const gConflict *conflict);
ZOR_API bool gConflictAdd(gIndex *index, const gIndexEntry *ancestor, const gIndexEntry *ours,
                          const gIndexEntry *theirs);
ZOR_API gConflict *gConflictGet(gIndex *index, const wchar_t *path);
ZOR_API bool gConflictRemove(gIndex *index, const wchar_t *path);
ZOR_API bool gConflictRemoveAll(gIndex *index);
ZOR_API gConflictList *gConflictMatch(gIndex *index, gPathSpec *spec);
ZOR_API bool gConflictWalk(gIndex *index, gConflictWalkFn function, void *user);

ZOR_API bool gConflictListInit(gConflictList *list);
ZOR_API gConflictList *gConflictListNew(void);
ZOR_API void gConflictListDeinit(gConflictList *list);
ZOR_API void gConflictListFree(gConflictList *list);
ZOR_API uint64_t gConflictListLength(const gConflictList *list);
/* The list takes the conflict. */
ZOR_API bool gConflictListAdd(gConflictList *list, gConflict *conflict);
ZOR_API gConflict *gConflictListEntry(const gConflictList *list, uint64_t index);

ZOR_API gConflictNode *gConflictNodeNew(const wchar_t *path);
ZOR_API void gConflictNodeFree(gConflictNode *node);
ZOR_API int gConflictNodeCompare(const gConflictNode *a, const gConflictNode *b);
ZOR_API const wchar_t *gConflictNodePath(const gConflictNode *node);
ZOR_API bool gConflictNodeSetPath(gConflictNode *node, const wchar_t *path);
ZOR_API const wchar_t *gConflictNodeType(gConflictNode *node);
ZOR_API int gConflictNodeSolution(const gConflictNode *node);
ZOR_API bool gConflictNodeSetSolution(gConflictNode *node, int solution);
ZOR_API int gConflictNodeOptions(const gConflictNode *node);
ZOR_API bool gConflictNodeSetOptions(gConflictNode *node, int options);
ZOR_API bool gConflictNodeIsOptionOn(const gConflictNode *node, int bits);
ZOR_API bool gConflictNodeIsOptionOff(const gConflictNode *node, int bits);
ZOR_API bool gConflictNodeSetOptionOn(gConflictNode *node, int bits);
ZOR_API bool gConflictNodeSetOptionOff(gConflictNode *node, int bits);
ZOR_API bool gConflictNodeIsResolved(const gConflictNode *node);
ZOR_API bool gConflictNodeSetResolved(gConflictNode *node, bool resolved);
ZOR_API uint64_t gConflictNodeOurCount(const gConflictNode *node);
ZOR_API uint64_t gConflictNodeTheirCount(const gConflictNode *node);
ZOR_API gConflictSide *gConflictOurSide(const gConflictNode *node, uint64_t index);
ZOR_API gConflictSide *gConflictTheirSide(const gConflictNode *node, uint64_t index);
ZOR_API const gIndexEntry *gConflictNodeOurEntry(const gConflictNode *node, uint64_t index);
ZOR_API const gIndexEntry *gConflictNodeTheirEntry(const gConflictNode *node, uint64_t index);
ZOR_API const gIndexEntry *gConflictNodeOurAncestor(const gConflictNode *node, uint64_t index);
ZOR_API const gIndexEntry *gConflictNodeTheirAncestor(const gConflictNode *node, uint64_t index);
ZOR_API int gConflictNodeOurStatus(const gConflictNode *node, uint64_t index);
ZOR_API int gConflictNodeTheirStatus(const gConflictNode *node, uint64_t index);
/* Temporary texts in the calling thread's ring. */
ZOR_API const wchar_t *gConflictNodeOurPath(const gConflictNode *node, uint64_t index);
ZOR_API const wchar_t *gConflictNodeTheirPath(const gConflictNode *node, uint64_t index);
ZOR_API bool gConflictNodeAddOurs(gConflictNode *node, gIndex *index, const gIndexEntry *ours,
                                  const gIndexEntry *ancestor);
ZOR_API bool gConflictNodeAddTheirs(gConflictNode *node, const gIndexEntry *theirs, const gIndexEntry *ancestor);
ZOR_API bool gConflictNodeAddPair(gConflictNode *node, gIndex *index, const gConflict *conflict);

ZOR_API gConflictAnalysis *gConflictAnalysisNew(gIndex *index);
ZOR_API void gConflictAnalysisFree(gConflictAnalysis *analysis);
ZOR_API uint64_t gConflictAnalysisLength(const gConflictAnalysis *analysis);
ZOR_API gConflictNode *gConflictAnalysisEntry(const gConflictAnalysis *analysis, uint64_t index);
ZOR_API gNotify *gConflictAnalysisNotify(const gConflictAnalysis *analysis);
ZOR_API bool gConflictAnalysisSetNotify(gConflictAnalysis *analysis, gNotify *notify);
ZOR_API bool gConflictAnalysisInsert(gConflictAnalysis *analysis, const gConflict *conflict);
ZOR_API gConflictAnalysis *gConflictAnalyze(gIndex *index, gPathSpec *spec);
ZOR_API bool gConflictNodeResolve(gIndex *index, gConflictNode *node);
ZOR_API bool gConflictResolve(gIndex *index, gConflictAnalysis *analysis);

ZOR_END_DECLS

#endif
