/*
 * Checks that table rows come back from the server exactly as they were uploaded. Keys and values
 * travel as slices, a length in four octets followed by the bytes, and a zero length ends the
 * stream; Slice and kEnd build such bodies. The test is one long sequence on a single table,
 * because the tag it checks counts the uploads and downloads made so far: a request added in the
 * middle shifts the numbers after it.
 */
#include "repository_support.h"

namespace {

const std::string kTable = "00112233445566778899aabbccddeeff00112233";

std::string Slice(const std::string &bytes)
{
    std::string slice(4, '\0');
    // Highest octet first, by shifts of 24, 16, 8 and 0. "k1" becomes 00 00 00 02 and then the two
    // characters.
    for (int i = 0; i < 4; ++i)
        slice[i] = static_cast<char>(bytes.size() >> (24 - 8 * i));
    return slice + bytes;
}

const std::string kEnd(4, '\0');

class TablesTest : public RepositoryTest {
protected:
    int64_t Tag()
    {
        // Reads the tag by creating the table again, which does not raise it: the test finds 4,
        // makes one download and then finds 5.
        return Number(Body(Call("POST", "/tables", "{\"query\":{\"id\":\"" + kTable + "\"}}")).get(), L"data.tag");
    }
};

TEST_F(TablesTest, RowsGoUpAndComeDownByteForByte)
{
    RawReply made = Call("POST", "/tables", "{\"query\":{\"id\":\"" + kTable + "\"}}");
    ASSERT_EQ(made.status, 201) << made.body;
    EXPECT_EQ(made.body, "{\"data\":{\"id\":\"" + kTable +
                             "\",\"owner\":\"ann\",\"repo\":\"plan\",\"tag\":1,\"type\":"
                             "\"table\",\"url\":\"/repos/ann/plan/tables/" +
                             kTable + "\"}}");

    // The second value holds zero octets, so its length of 3 is given explicitly; otherwise the
    // string would be empty.
    std::string rows = Slice("k1") + Slice("v1") + Slice("k2") + Slice(std::string("\0v\0", 3));
    RawReply pushed = Call("POST", "/tables/" + kTable + "/PUSH", rows + kEnd);
    ASSERT_EQ(pushed.status, 201) << pushed.body;
    EXPECT_EQ(Number(Body(pushed).get(), L"data.tag"), 2);

    RawReply pulled = Call("POST", "/tables/" + kTable + "/pull", Slice("k2") + Slice("k1") + kEnd);
    ASSERT_EQ(pulled.status, 200);
    EXPECT_EQ(pulled.field("content-type"), "application/octet-stream");
    // The pairs follow the order of the keys asked for, k2 before k1, not the order of the upload.
    EXPECT_EQ(pulled.body, Slice("k2") + Slice(std::string("\0v\0", 3)) + Slice("k1") + Slice("v1") + kEnd);
    // Every download raises the tag, an empty one too.
    EXPECT_EQ(Call("POST", "/tables/" + kTable + "/pull", kEnd).body, kEnd);
    // Creation gave 1, the upload 2, and the two downloads 3 and 4.
    EXPECT_EQ(Tag(), 4);

    // A key the table lacks fails the download, which still counts.
    EXPECT_EQ(Answer("POST", "/tables/" + kTable + "/pull", Slice("k1") + Slice("none") + kEnd),
              std::make_pair(500, "The rows of the table " + kTable + " cannot be read.: Internal Server Error"));
    EXPECT_EQ(Tag(), 5);

    // An upload cut inside a pair keeps the pairs before it.
    EXPECT_EQ(
        Answer("POST", "/tables/" + kTable + "/push", Slice("k3") + Slice("v3") + Slice("k4")),
        std::make_pair(500, "The rows of the table " + kTable + "/push cannot be stored.: Internal Server Error"));
    // k3 is there although its upload was answered with 500.
    EXPECT_EQ(Call("POST", "/tables/" + kTable + "/pull", Slice("k3") + kEnd).body, Slice("k3") + Slice("v3") + kEnd);
    // An upload may also end after a whole pair.
    EXPECT_EQ(Call("POST", "/tables/" + kTable + "/push", Slice("k5") + Slice("v5")).status, 201);

    // An id of 40 letters x in the path is reported as required, a short id in the body as
    // invalid. A download also needs its end mark: the lone key without one is refused, whereas
    // the upload above could do without.
    struct Case {
        std::string path;
        std::string body;
        int status;
        std::string message;
    } cases[] = {
        {"/tables/" + kTable, kEnd, 400, "Bad Request: Bad Request"},
        {"/tables/" + kTable + "/merge", kEnd, 400, "Bad Request: Bad Request"},
        {"/tables/" + std::string(40, 'x') + "/pull", kEnd, 400, "The field id is required.: Bad Request"},
        {"/tables/" + kTable + "/pull", "", 400,
         "The request needs a body of the type application/octet-stream.: Bad Request"},
        {"/tables/" + kTable + "/pull", Slice("k1"), 400, "The request body cannot be read.: Bad Request"},
        {"/tables", "{\"query\":{\"id\":\"abc\"}}", 400, "The field id is invalid.: Bad Request"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Answer("POST", c.path, c.body), std::make_pair(c.status, c.message)) << c.path;
    EXPECT_EQ(Call("GET", "/tables").status, 400);
}

} // namespace
