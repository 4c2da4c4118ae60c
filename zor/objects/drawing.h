// The drawing record, shared by the container and file sources.
#ifndef ZOR_OBJECTS_DRAWING_H
#define ZOR_OBJECTS_DRAWING_H

#include "zor/drawing.h"
#include "zor/vector.h"

extern const wchar_t xDrawingSource[];

struct gDrawing {
    uint32_t major;
    uint32_t minor;
    gOid tableId;
    gDwxKey header;
    gDwxKey summary;
    gDwxKey ds;
    gDwxKey vbaProject;
    gDwxKey eduData;
    gVector *classes; // of gDwxKey
    gVector *objects; // of gDwxKey
    struct gStream *reference;
    uint32_t thumbnailSize;
    uint8_t *thumbnail;
};

// Appends a class or object key as read from a file.
bool xDrawingAppendKey(gVector *keys, const gDwxKey *key);
// The 16 big-endian bytes a key is stored as.
void xDwxKeyStored(const gDwxKey *key, uint8_t out[16]);
// A drawing read from the current position of a DWX stream; NULL when the
// bytes are not a drawing.
gDrawing *xDrawingReadStream(struct gStream *stream);

#endif
