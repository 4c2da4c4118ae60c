/*
 * Pins down how the HTTP message objects behave, from header fields and the version, method and
 * status tables up to requests, responses and localised error replies. The tests build a message
 * through its setters, then read it back through its getters, with StreamOf and BodyOf turning
 * text into body streams and back. The last error and the body limit are state that outlives one
 * object, so tests clear or restore them around the calls they check. The HttpReplies fixture also
 * swaps in an application-data folder, because the error texts depend on the language files found
 * there.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "network/http/body.h"
#include "system/path.h"
#include "stream_text.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/http.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

TEST(HttpHeader, FieldNamesAreUniqueWithoutCase)
{
    gHttpHeader *header = gHttpHeaderNew();
    EXPECT_TRUE(gHttpHeaderAlive(header));
    ASSERT_TRUE(gHttpHeaderPut(header, L"content-type", L"text/plain"));
    // Differs from the name above only in letter case, so it must replace the value and leave one
    // field.
    ASSERT_TRUE(gHttpHeaderPut(header, L"Content-Type", L"application/json"));
    EXPECT_EQ(gVectorSize(header->fields), 1u);
    EXPECT_STREQ(gHttpHeaderAt(header, L"CONTENT-TYPE"), L"application/json");
    EXPECT_STREQ(gHttpHeaderContentType(header), L"application/json");

    ASSERT_TRUE(gHttpHeaderSetContentCharset(header, L"UTF-8"));
    EXPECT_STREQ(gHttpHeaderAt(header, L"content-charset"), L"UTF-8");
    // A null value takes the field out, and the put still reports success. Removing a field that
    // was never there succeeds as well.
    ASSERT_TRUE(gHttpHeaderPut(header, L"content-charset", nullptr));
    EXPECT_EQ(gHttpHeaderField(header, L"Content-Charset"), nullptr);
    EXPECT_TRUE(gHttpHeaderRemove(header, L"Absent"));

    // Set to something other than 0, so that the 0 read after the reset proves the version was
    // cleared.
    gHttpHeaderSetVersion(header, 1);
    ASSERT_TRUE(gHttpHeaderReset(header));
    EXPECT_FALSE(gHttpHeaderAlive(header));
    EXPECT_EQ(gHttpHeaderVersion(header), 0);
    EXPECT_EQ(gHttpHeaderContentType(header), nullptr);
    gHttpHeaderFree(header);
}

TEST(HttpTables, VersionsMethodsAndStatusTexts)
{
    EXPECT_STREQ(gHttpVersionName(0), L"HTTP/1.1");
    EXPECT_STREQ(gHttpVersionName(1), L"HTTP/1.2");
    EXPECT_EQ(gHttpVersionName(2), nullptr);

    // The codes are not contiguous: 0 to 4 have names, 5 has none, and 28 is PATCH. A loop over
    // codes must therefore expect null.
    const std::pair<int32_t, const wchar_t *> methods[] = {
        {0, L"DELETE"}, {1, L"GET"}, {2, L"HEAD"}, {3, L"POST"}, {4, L"PUT"}, {28, L"PATCH"}};
    for (const auto &method : methods)
        EXPECT_STREQ(gHttpMethodName(method.first), method.second);
    EXPECT_EQ(gHttpMethodName(5), nullptr);
    // Looking up a code by name ignores letter case. A name that is not found gives UINT32_MAX and
    // sets EPROTONOSUPPORT as the last error.
    EXPECT_EQ(gHttpMethodCode(L"get"), 1u);
    EXPECT_EQ(gHttpMethodCode(L"Put"), 4u);
    gErrorClear();
    EXPECT_EQ(gHttpMethodCode(L"patch"), UINT32_MAX);
    EXPECT_EQ(gErrorCode(), EPROTONOSUPPORT);

    EXPECT_STREQ(gHttpStatusMessage(200), L"OK");
    EXPECT_STREQ(gHttpStatusMessage(226), L"Im Used");
    EXPECT_STREQ(gHttpStatusMessage(505), L"Http Version Not Supported");
    EXPECT_STREQ(gHttpStatusMessage(511), L"Network Authentication Require");
    gErrorClear();
    // 418 lies inside the range but has no text of its own, so it gets the fallback text and an
    // invalid-arguments error. Codes outside 100 to 511 give null instead, so callers have two
    // kinds of miss to handle.
    EXPECT_STREQ(gHttpStatusMessage(418), L"Internal Error");
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    EXPECT_EQ(gHttpStatusMessage(99), nullptr);
    EXPECT_EQ(gHttpStatusMessage(512), nullptr);
    // Counts the codes whose text differs from the fallback. Of the 412 codes from 100 to 511, 60
    // do, so adding or losing a status text changes this number.
    int texts = 0;
    for (int32_t code = 100; code <= 511; ++code)
        texts += gStrcmpW(gHttpStatusMessage(code), L"Internal Error") != 0;
    EXPECT_EQ(texts, 60);
}

TEST(HttpRequest, ResetKeepsTheAccountAndTheConnectionWish)
{
    gHttpRequest *request = gHttpRequestNew(L"zor://server:4000/repos/a?x=1#f");
    EXPECT_EQ(gHttpRequestMethod(request), 0);
    gHttpRequestSetAccount(request, L"ann", L"c0de");
    gHttpRequestSetAccepts(request, L"application/json", L"UTF-8", L"de-DE");
    gHttpRequestSetKeepAlive(request, false);
    gHttpRequestSetVersion(request, 1);
    // Leaves a body and a content type behind, so the nulls checked after the reset show that both
    // were dropped.
    gHttpRequestSetOctet(request, StreamOf("bytes"));
    ASSERT_TRUE(gHttpRequestReset(request));
    EXPECT_STREQ(gHttpRequestUser(request), L"ann");
    EXPECT_STREQ(gHttpRequestPassword(request), L"c0de");
    EXPECT_EQ(gHttpRequestAcceptLanguage(request), nullptr);
    EXPECT_EQ(gHttpRequestContentType(request), nullptr);
    EXPECT_EQ(gHttpRequestBody(request), nullptr);
    EXPECT_FALSE(gHttpRequestKeepAlive(request));
    EXPECT_EQ(gHttpRequestVersion(request), 0);
    EXPECT_EQ(gHttpRequestMethod(request), gHttpGet);
    EXPECT_STREQ(gHttpRequestUrl(request), L"zor://server:4000/");
    gHttpRequestFree(request);
}

TEST(HttpRequest, UrlsThatAreNotUrlsNameAHost)
{
    struct Case {
        const wchar_t *text;
        const wchar_t *host;
        int32_t port;
        const wchar_t *url;
    };
    // Text without a scheme is taken as a host with an optional port, and http is assumed. So
    // server:3001 is not read as a scheme named server. With no port given, 80 applies and is left
    // out of the formatted URL.
    const Case cases[] = {
        {L"server:3001", L"server", 3001, L"http://server:3001/"},
        {L"server", L"server", 80, L"http://server/"},
        {L"http://server:8080/a/b?k=v", L"server", 8080, L"http://server:8080/a/b?k=v"},
    };
    // One request serves all rows, so each new URL must replace every part of the one before.
    // After server:3001, plain server has to come back with port 80, not 3001.
    gHttpRequest *request = gHttpRequestNew(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(gStrtoutf8(c.text));
        ASSERT_TRUE(gHttpRequestSetUrl(request, c.text));
        EXPECT_STREQ(gHttpRequestHost(request), c.host);
        EXPECT_EQ(gHttpRequestPort(request), c.port);
        EXPECT_STREQ(gHttpRequestUrl(request), c.url);
    }
    ASSERT_TRUE(gHttpRequestFormatUrl(request, L"http://h/%s/%d", L"repos", 7));
    // The separator is supplied by the append: /repos/7 plus heads gives /repos/7/heads.
    ASSERT_TRUE(gHttpRequestAppendPath(request, L"heads"));
    EXPECT_STREQ(gHttpRequestPath(request), L"/repos/7/heads");
    EXPECT_FALSE(gHttpRequestFormatUrl(request, L"%s", L""));
    gHttpRequestFree(request);

    // Without a host nothing is tried.
    request = gHttpRequestNew(nullptr);
    // Cleared first, so that the error class checked below can only come from this send.
    gErrorClear();
    EXPECT_EQ(gHttpRequestSend(request), nullptr);
    EXPECT_EQ(gErrorClass(), gErrInvalidArgs);
    gHttpRequestFree(request);
}

TEST(HttpBody, ZipAndUnzipRoundTrip)
{
    // One letter repeated 20000 times compresses very well, which makes the size comparison below
    // certain to hold.
    std::string text(20000, 'a');
    gHttpRequest *request = gHttpRequestNew(nullptr);
    gJson *json = gJsonNew(gJsonTObject);
    gJsonPathSetString(json, L"query.text", gStrfromutf8(text.c_str()));
    ASSERT_TRUE(gHttpRequestSetJson(request, json));
    // The tree is freed before the body is read, so the request must not depend on it after
    // gHttpRequestSetJson returns.
    gJsonFree(json);
    EXPECT_STREQ(gHttpRequestContentType(request), L"application/json");
    EXPECT_STREQ(gHttpRequestContentCharset(request), L"UTF-8");
    std::string plain = BodyOf(gHttpRequestBody(request));
    ASSERT_TRUE(gHttpRequestZipBody(request));
    EXPECT_STREQ(gHttpRequestContentEncoding(request), L"gzip");
    std::string zipped = BodyOf(gHttpRequestBody(request));
    EXPECT_LT(zipped.size(), plain.size());
    // Zipping a body already marked gzip succeeds and changes nothing. Without that, the body
    // would be compressed twice and the single unzip below would not give the plain text back.
    ASSERT_TRUE(gHttpRequestZipBody(request));
    EXPECT_EQ(BodyOf(gHttpRequestBody(request)), zipped);
    ASSERT_TRUE(gHttpRequestUnzipBody(request));
    EXPECT_EQ(gHttpRequestContentEncoding(request), nullptr);
    EXPECT_EQ(BodyOf(gHttpRequestBody(request)), plain);

    // Setting the contents drops a named encoding.
    gHttpRequestSetContentType(request, L"x");
    gHttpHeaderSetContentEncoding(&request->header, L"gzip");
    gHttpRequestSetOctet(request, StreamOf("raw"));
    EXPECT_EQ(gHttpRequestContentEncoding(request), nullptr);
    EXPECT_STREQ(gHttpRequestContentType(request), L"application/octet-stream");
    gHttpRequestFree(request);

    struct Accepted {
        const wchar_t *text;
        const wchar_t *encoding;
    };
    // The choice follows the accepted list: br is passed over, GZIP matches without regard to case
    // and its ;q=0.5 is ignored as part of the name, giving gzip. When only br is offered, zipping
    // returns false and the body stays plain.
    const Accepted accepted[] = {{L"br, GZIP;q=0.5", L"gzip"}, {L"deflate", L"deflate"}, {L"br", nullptr}};
    for (const Accepted &a : accepted) {
        gHttpResponse *response = gHttpResponseOctet(200, StreamOf(text));
        EXPECT_EQ(gHttpResponseZipBody(response, a.text), a.encoding != nullptr);
        if (a.encoding)
            EXPECT_STREQ(gHttpResponseContentEncoding(response), a.encoding);
        else
            EXPECT_EQ(BodyOf(gHttpResponseBody(response)), text);
        // Also runs for the row that was never zipped: unzipping a body without an encoding
        // succeeds and leaves it alone.
        ASSERT_TRUE(gHttpResponseUnzipBody(response));
        EXPECT_EQ(BodyOf(gHttpResponseBody(response)), text);
        gHttpResponseFree(response);
    }
}

TEST(HttpBody, DecompressionStopsAtTheBodyLimit)
{
    gHttpResponse *response = gHttpResponseOctet(200, StreamOf(std::string(100000, 'z')));
    ASSERT_TRUE(gHttpResponseZipBody(response, L"gzip"));
    std::string zipped = BodyOf(gHttpResponseBody(response));
    // The limit applies to the unpacked size. The zipped stream is tiny, but it would grow to
    // 100000 bytes, past the 50000 allowed here.
    xHttpSetBodyLimit(50000);
    EXPECT_FALSE(gHttpResponseUnzipBody(response));
    EXPECT_EQ(gErrorCode(), EFBIG);
    // A failed unzip must leave both encoding and body as they were, otherwise the header would no
    // longer describe the bytes and the retry below could not work.
    EXPECT_STREQ(gHttpResponseContentEncoding(response), L"gzip");
    EXPECT_EQ(BodyOf(gHttpResponseBody(response)), zipped);
    // Lifts the limit of 50000, for the retry and for later tests. The checks before it are
    // EXPECTs, which do not leave the test early, so this line is reached even when one fails.
    xHttpSetBodyLimit(0);
    EXPECT_TRUE(gHttpResponseUnzipBody(response));
    gHttpResponseFree(response);

    response = gHttpResponseOctet(200, StreamOf("not compressed"));
    // An encoding that cannot be unpacked is reported as failure, again with the body untouched.
    gHttpHeaderSetContentEncoding(&response->header, L"br");
    EXPECT_FALSE(gHttpResponseUnzipBody(response));
    EXPECT_EQ(BodyOf(gHttpResponseBody(response)), "not compressed");
    gHttpResponseFree(response);
}

// An application-data folder of its own with two languages, so that a
// request can ask for the one that is not the product's.
class HttpReplies : public ::testing::Test {
protected:
    // The order matters: the files are written and the folder is made current before the two init
    // calls, so what those load comes from here.
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/zor-http-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Creates conf and locales in one call, since only the root exists so far. Write makes no
        // folders, and its stream would fail silently without them.
        ASSERT_TRUE(gDirMake(xPathWide((root_ + "/conf/locales").c_str()).c_str(), true));
        Write("conf/product.conf", R"({"language":"en-US"})");
        Write("conf/locales/en-US.lang",
              R"({"http":{"404":"Not Found","500":"Server broke","503":"Unavailable"},"srv":{"eNoRepo_s":"No repository %s"}})");
        // Holds just the 404 text, which differs from the English one, so a reply shows which
        // language was used.
        Write("conf/locales/de-DE.lang", R"({"http":{"404":"Nicht gefunden"}})");
        ASSERT_TRUE(gPathSetAppData(xPathWide(root_.c_str()).c_str(), NULL));
        gI18nInit();
        gProductInit();
    }
    void TearDown() override
    {
        // Undoes the setup before the folder is deleted, and puts the application-data path back
        // so that later tests do not point at a removed folder.
        gI18nDeinit();
        gProductDeinit();
        xPathResetAppData();
        gDirRemove(xPathWide(root_.c_str()).c_str(), true, true);
    }
    void Write(const std::string &relative, const std::string &text) const
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
    }
    std::string root_;
};

TEST_F(HttpReplies, ErrorBodiesAndTheirLineForUsers)
{
    gHttpResponse *reply = gHttpResponseFormat(404, L"missing %s", L"plan");
    gJson *body = gJsonReadStream(gHttpResponseBody(reply));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(gJsonPathGetInt(body, L"error.code"), 404);
    EXPECT_STREQ(gJsonPathGetString(body, L"error.message"), L"missing plan");
    gJsonFree(body);
    // The body was already read once above, yet the line for users is still complete, and so is
    // the body read after it.
    EXPECT_STREQ(gHttpResponseErrorMsg(reply), L"404: missing plan");
    EXPECT_EQ(BodyOf(gHttpResponseBody(reply)), R"({"error":{"code":404,"message":"missing plan"}})");
    gHttpResponseFree(reply);

    reply = gHttpResponseOctet(500, StreamOf("not json"));
    // A body that is not JSON holds no message, so the text comes from the language file under
    // http.500. For 200 there is no entry, and the key itself is returned.
    EXPECT_STREQ(gHttpResponseErrorMsg(reply), L"Server broke");
    gHttpResponseSetCode(reply, 200);
    EXPECT_STREQ(gHttpResponseErrorMsg(reply), L"http.200");
    gHttpResponseFree(reply);
    // A missing response is treated like status 503, whose text in the English file is
    // Unavailable.
    EXPECT_STREQ(gHttpResponseErrorMsg(nullptr), L"Unavailable");

    // A null format still produces an error body, with an empty message. The result is the code
    // and colon alone, not the http.409 key.
    reply = gHttpResponseFormat(409, nullptr);
    EXPECT_STREQ(gHttpResponseErrorMsg(reply), L"409: ");
    gHttpResponseFree(reply);
}

TEST_F(HttpReplies, LocalisedErrorRepliesFollowTheRequestsLanguage)
{
    gHttpRequest *request = gHttpRequestNew(L"http://h/x");
    gHttpRequestSetAcceptLanguage(request, L"de-DE");
    // Besides building the reply, the call records the last error, with the status as its code.
    gHttpResponse *reply = gHttpResponseError(L"test", 1, request, 404, L"");
    EXPECT_EQ(gHttpResponseCode(reply), 404);
    EXPECT_STREQ(gHttpResponseContentLanguage(reply), L"de-DE");
    EXPECT_EQ(gErrorClass(), gErrSrv);
    EXPECT_EQ(gErrorCode(), 404);
    gJson *body = gJsonReadStream(gHttpResponseBody(reply));
    // Searching backwards from position 0 tests for a prefix, so text may follow the localised
    // words.
    EXPECT_EQ(std::wstring(gJsonPathGetString(body, L"error.message")).rfind(L"Nicht gefunden", 0), 0u);
    gJsonFree(body);
    gHttpResponseFree(reply);

    // Without a request there is no language to follow, so the product's en-US is used.
    reply = gHttpResponseError(L"test", 2, nullptr, 404, L"srv.eNoRepo_s", L"plans");
    EXPECT_STREQ(gHttpResponseContentLanguage(reply), L"en-US");
    EXPECT_STREQ(gErrorMsg(), L"No repository plans");
    gHttpResponseFree(reply);

    // -2 marks the reply as a user break and changes the error class from server to canceled,
    // while the message is formatted as usual.
    reply = gHttpResponseError(L"test", 3, nullptr, -2, L"srv.eNoRepo_s", L"x");
    EXPECT_TRUE(gHttpResponseUsrbrk(reply));
    EXPECT_EQ(gErrorClass(), gErrCanceled);
    EXPECT_STREQ(gHttpResponseErrorMsg(reply), L"-2: No repository x");
    gHttpResponseFree(reply);
    gHttpRequestFree(request);
}

} // namespace
