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

#endif
