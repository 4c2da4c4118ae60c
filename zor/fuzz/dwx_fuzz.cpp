// Arbitrary bytes as a DWX drawing file.
#include "objects/drawing.h"
#include "zor/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    gStream *stream = gMemStream(0, 0);
    if (!stream)
        return 0;
    gMemStreamWrite(stream, data, size);
    // Writing leaves the position at the end, so the reader would otherwise see no data.
    gMemStreamRewind(stream);
    gDrawing *drawing = xDrawingReadStream(stream);
    // Null means the bytes were refused as a drawing. Otherwise the thumbnail and the entries are
    // visited too, to exercise the code behind them.
    if (drawing) {
        uint32_t thumbnailSize = 0;
        gDrawingThumbnail(drawing, &thumbnailSize);
        gDrawingForeach(drawing, false, [](const gDwxKey *, bool, void *) {}, nullptr);
        gDrawingFree(drawing);
    }
    gStreamFree(stream);
    return 0;
}
