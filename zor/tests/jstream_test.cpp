/*
 * Checks three kinds of stream through the general stream calls: JSON written out as text, text
 * gathered and then parsed as JSON, and bytes moved over a socket. The first goes from document to
 * text and the second from text to document. The socket test plays the remote end itself, on the
 * other half of a socket pair.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/stream.h"
#include "system/socket.h"

namespace {

// Reads from the current position, so the stream must stand at its start; from a later place the
// tail of the string would stay NUL.
std::string Text(gStream *stream)
{
    std::string text(static_cast<size_t>(gStreamSize(stream)), '\0');
    gStreamRead(stream, &text[0], text.size());
    return text;
}

TEST(JsonStream, OutHoldsTheCompactTextRewound)
{
    gJson *document = gJsonReadTextual(L"{ \"b\" : [1, 2], \"a\" : \"\u00e9\" }");
    ASSERT_NE(document, nullptr);
    gStream *stream = gJsonStreamOut(document);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(gStreamTell(stream), 0);
    EXPECT_EQ(Text(stream), "{\"a\":\"\xc3\xa9\",\"b\":[1,2]}");
    gStreamFree(stream);
    gJsonFree(document);

    gErrorClear();
    EXPECT_EQ(gJsonStreamOut(nullptr), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
}

TEST(JsonStream, DataIsParsedOnceAndKept)
{
    gStream *stream = gJsonStreamIn();
    ASSERT_NE(stream, nullptr);
    const char broken[] = "{\"n\":";
    gStreamWrite(stream, broken, sizeof broken - 1);
    EXPECT_EQ(gJsonStreamData(stream), nullptr);

    // A failed parse is not kept: completing the text makes it parse.
    gStreamSeek(stream, 0, 2);
    gStreamWrite(stream, "7}", 2);
    gJson *document = gJsonStreamData(stream);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(gJsonPathGetInt(document, L"n"), 7);

    // The new text is also 7 bytes long and replaces the old one whole, so a second parse would
    // give 8.
    gStreamSeek(stream, 0, 0);
    gStreamWrite(stream, "{\"n\":8}", 7);
    EXPECT_EQ(gJsonStreamData(stream), document);
    EXPECT_EQ(gJsonPathGetInt(document, L"n"), 7);
    gStreamFree(stream);
}

TEST(SocketStream, MovesBytesAndHasNoPosition)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    gSocket socket = {1, nullptr, pair[0], xSocketNoError};
    gStream *stream = gSocketStream(&socket, false);
    ASSERT_NE(stream, nullptr);

    EXPECT_EQ(gStreamWrite(stream, "ping", 4), 4u);
    // Zero filled, so that the four bytes read end as a C string.
    char received[8] = {};
    ASSERT_EQ(read(pair[1], received, sizeof received), 4);
    EXPECT_STREQ(received, "ping");
    ASSERT_EQ(write(pair[1], "pong", 4), 4);
    char back[8] = {};
    EXPECT_EQ(gStreamRead(stream, back, sizeof back), 4u);
    EXPECT_STREQ(back, "pong");

    EXPECT_TRUE(gStreamFlush(stream));
    EXPECT_FALSE(gStreamEOF(stream));
    EXPECT_FALSE(gStreamError(stream));
    gErrorClear();
    EXPECT_EQ(gStreamTell(stream), -1);
    EXPECT_EQ(gErrorCode(), ENOTSUP);
    // Set after the stream was made: the stream has to look at the caller's struct, which must
    // therefore outlive it.
    socket.lastError = xSocketFailed;
    EXPECT_TRUE(gStreamError(stream));

    gStreamFree(stream);
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
