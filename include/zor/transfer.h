/* The contract between a transport (a loop that owns sockets) and a protocol
 * (an echo that turns bytes into messages and back). Both are reached
 * through class tables, so any protocol runs on any transport. */
#ifndef ZOR_TRANSFER_H
#define ZOR_TRANSFER_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

struct gStream;

/* A run of bytes handed between transport and echo. */
typedef struct gChunk {
    uint8_t *base;
    uint64_t size;
    uint64_t capacity;
} gChunk;

/* What an echo tells its transport to do next. */
enum {
    gActionRead = 0,
    gActionWriteHeader = 1,
    gActionWriteBody = 2,
    gActionKeep = 3,  /* exchange done, connection kept for the next one */
    gActionClose = 4, /* exchange done, close in order */
    gActionAbort = 5
};

typedef struct gEcho gEcho;
typedef struct gLoop gLoop;

typedef struct gEchoClass {
    gEcho *(*create)(va_list args);
    /* The per-connection copy of a prototype, with fresh state. */
    gEcho *(*dup)(gEcho *echo);
    void (*free)(gEcho *echo);
    int32_t (*action)(gEcho *echo);
    /* False: protocol error. */
    bool (*read)(gEcho *echo, gChunk *chunk);
    /* Fill the chunk with bytes that stay the echo's until it is asked for
     * more. */
    bool (*writeHeader)(gEcho *echo, gChunk *chunk);
    bool (*writeBody)(gEcho *echo, gChunk *chunk);
    void (*close)(gEcho *echo);
    void (*abort)(gEcho *echo);
} gEchoClass;

/* Every echo record begins with its class. */
struct gEcho {
    const gEchoClass *klass;
};

typedef struct gLoopClass {
    gLoop *(*create)(gEcho *prototype, int32_t limit, int32_t timeout);
    void (*free)(gLoop *loop);
    bool (*listen)(gLoop *loop, const wchar_t *host, uint32_t port);
    bool (*connect)(gLoop *loop, const wchar_t *host, uint32_t port);
    bool (*run)(gLoop *loop);
    bool (*once)(gLoop *loop);
    bool (*alive)(gLoop *loop);
    void *(*usage)(gLoop *loop);
    bool (*close)(gLoop *loop);
} gLoopClass;

/* Every loop record begins with its class. */
struct gLoop {
    const gLoopClass *klass;
};

/* Takes ownership of the block. */
ZOR_API gChunk *gChunkNew(void *bytes, uint64_t size);
/* Sets the fields without freeing what the chunk held. */
ZOR_API bool gChunkInit(gChunk *chunk, void *bytes, uint64_t size);
/* Frees the block held, then takes the new one; (chunk, NULL, 0) empties. */
ZOR_API bool gChunkSet(gChunk *chunk, void *bytes, uint64_t size);
ZOR_API uint8_t *gChunkBase(const gChunk *chunk);
ZOR_API uint64_t gChunkSize(const gChunk *chunk);
/* Reads up to count bytes from the stream into the chunk's block, growing
 * it as needed; a short read at the stream's end is success. */
ZOR_API bool gChunkPull(gChunk *chunk, struct gStream *stream, uint64_t count);
ZOR_API void gChunkFree(gChunk *chunk);

ZOR_API gEcho *gEchoNew(const gEchoClass *klass, ...);
ZOR_API gEcho *gEchoDup(gEcho *echo);
ZOR_API void gEchoFree(gEcho *echo);
/* 5 (abort) when the echo cannot answer. */
ZOR_API int32_t gEchoAction(gEcho *echo);
ZOR_API bool gEchoRead(gEcho *echo, gChunk *chunk);
ZOR_API bool gEchoWrHeader(gEcho *echo, gChunk *chunk);
ZOR_API bool gEchoWrBody(gEcho *echo, gChunk *chunk);
ZOR_API void gEchoClose(gEcho *echo);
ZOR_API void gEchoAbort(gEcho *echo);

ZOR_API gLoop *gLoopNew(const gLoopClass *klass, gEcho *echo, int32_t limit, int32_t timeout);
ZOR_API void gLoopFree(gLoop *loop);
ZOR_API bool gLoopListen(gLoop *loop, const wchar_t *host, uint32_t port);
ZOR_API bool gLoopConnect(gLoop *loop, const wchar_t *host, uint32_t port);
ZOR_API bool gLoopRun(gLoop *loop);
ZOR_API bool gLoopOnce(gLoop *loop);
ZOR_API bool gLoopAlive(gLoop *loop);
ZOR_API void *gLoopUsage(gLoop *loop);
ZOR_API bool gLoopClose(gLoop *loop);

ZOR_END_DECLS

#endif
