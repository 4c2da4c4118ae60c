// Stream contents as text and text as a stream, for the tests of messages
// and their bodies.
#ifndef ZOR_TESTS_STREAM_TEXT_H
#define ZOR_TESTS_STREAM_TEXT_H

#include <string>

#include "zor/stream.h"

// The whole stream from its start; it is left rewound.
inline std::string BodyOf(gStream *stream)
{
    std::string text;
    if (!stream)
        return text;
    gStreamRewind(stream);
    char piece[4096];
    uint64_t got;
    while ((got = gStreamRead(stream, piece, sizeof piece)) > 0)
        text.append(piece, got);
    gStreamRewind(stream);
    return text;
}

// A new rewound memory stream holding the bytes.
inline gStream *StreamOf(const std::string &bytes)
{
    gStream *stream = gMemStream(0, 0);
    gStreamWrite(stream, bytes.data(), bytes.size());
    gStreamRewind(stream);
    return stream;
}

#endif
