// Refreshing a working copy's rights file from the server's summary of the
// user's rights. The stamps of the file let the server answer "unchanged"
// without sending the summary again.
#include <string>

#include "common/failure.h"
#include "common/jsonwriter.h"
#include "system/wholefile.h"
#include "zor/authdb.h"
#include "zor/global.h"
#include "zor/http.h"
#include "zor/i18n.h"
#include "zor/json.h"
#include "zor/notify.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Brings a local rights file up to date with one POST to the server. The present file is read
// first for its stamps, which go into the query; the server then answers either that nothing
// changed, which leaves the file alone, or with a new summary, which replaces it whole. The
// account comes from the request, so the request must already carry one. Failures are logged, and
// those of the exchange itself are also shown through the notifier.
const wchar_t kSource[] = L"rms/authdbupdate";

// Frees its document when the scope ends, which covers the early returns below. It must not be
// copied, since two holders would free the same document.
struct JsonHolder {
    gJson *json;
    ~JsonHolder() { gJsonFree(json); }
};

const wchar_t *text(const wchar_t *key)
{
    return gI18nTextLookup(gI18nCurrentLang(), key);
}

// What the current file says of itself, when it was written for the user.
struct Stamps {
    std::wstring sid1, sid2;
    bool force = false;
};

Stamps stampsOf(const wchar_t *file, const wchar_t *user)
{
    Stamps stamps;
    JsonHolder current{gJsonReadFile(file)};
    // A file that is missing, unreadable or written for another user yields empty stamps with
    // force off, so its stamps are never sent for the wrong account.
    if (!current.json || !gStrcasesameW(gJsonPathGetString(current.json, L"header.user"), user))
        return stamps;
    const wchar_t *sid1 = gJsonPathGetString(current.json, L"header.sid1");
    const wchar_t *sid2 = gJsonPathGetString(current.json, L"header.sid2");
    // The strings are copied because the document they belong to is freed on return.
    stamps.sid1 = sid1 ? sid1 : L"";
    stamps.sid2 = sid2 ? sid2 : L"";
    // A file that lacks these was cut short or is older than the server's
    // summary form: ask for the whole summary.
    stamps.force = !gJsonPathExists(current.json, L"settings.default") ||
                   !gJsonPathExists(current.json, L"settings.refop");
    return stamps;
}

// Builds the request body, which the caller must free. The chain stops at the first step that
// fails, and a half-built query is freed, not returned.
gJson *summaryQuery(const wchar_t *user, const Stamps &stamps)
{
    gJson *query = gJsonNew(gJsonTObject);
    bool made = query && gJsonPathSetString(query, L"query.target", L"settings") &&
                gJsonPathSetString(query, L"query.name", L"local-db") &&
                gJsonPathSetString(query, L"query.args.user", user) &&
                gJsonPathSetString(query, L"query.args.sid1", stamps.sid1.c_str()) &&
                gJsonPathSetString(query, L"query.args.sid2", stamps.sid2.c_str()) &&
                gJsonPathSetBool(query, L"query.args.force", stamps.force);
    if (!made) {
        gJsonFree(query);
        return nullptr;
    }
    return query;
}

// Only prepares the request; the caller does the posting. The reset comes first so that it cannot
// undo the address, accepted types and body set after it.
bool sendQuery(gHttpRequest *request, const wchar_t *url, const gJson *query)
{
    wchar_t target[G_URL_BUFFER];
    return gHttpRequestReset(request) && gUrlBuild(target, url, L"rms", NULL) &&
           gHttpRequestSetUrl(request, target) &&
           gHttpRequestSetAccepts(request, L"application/json", L"UTF-8", gLangProduct()) &&
           gHttpRequestSetJson(request, query);
}

// The error must be raised before this call, as the notifier shows its detail. The line comes from
// the caller so that the log points to the place of failure, and the constant false lets callers
// return the result directly.
bool reportFailure(gNotify *notify, uint64_t line)
{
    xLogFailure(kSource, line, gLogNet);
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

} // namespace

bool gAuthdbUpdate(gHttpRequest *request, gNotify *notify, const wchar_t *url, const wchar_t *file)
{
    if (!request || !url || !file)
        return X_INVALID_ARGS(kSource);
    const wchar_t *account = gHttpRequestUser(request);
    if (!account || !*account)
        return X_INVALID_ARGS(kSource);
    std::wstring user = account;
    JsonHolder query{summaryQuery(user.c_str(), stampsOf(file, user.c_str()))};
    if (!query.json)
        return X_NO_MEMORY(kSource);
    if (!sendQuery(request, url, query.json)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    gHttpResponse *reply = gHttpRequestPost(request);
    if (!gHttpResponseOk(reply)) {
        gRaiseNetErr(gHttpResponseCode(reply), gHttpResponseErrorMsg(reply), L"%s",
                     text(L"net.eFailedToFetchSummary"));
        return reportFailure(notify, __LINE__);
    }
    gStream *body = gHttpResponseBody(reply);
    // The body is rewound so that parsing starts at its beginning. No body, a failed rewind and
    // bad JSON all end as a null document.
    JsonHolder answer{body && gStreamRewind(body) ? gJsonReadStream(body) : nullptr};
    if (!answer.json) {
        gRaiseNetErr(-1, text(L"net.eWrongDataFromServer"), L"%s", text(L"net.eFailedToFetchSummary"));
        return reportFailure(notify, __LINE__);
    }
    gJson *result = gJsonPathGet(answer.json, L"data.result");
    if (!result)
        return false;
    // Only an explicit false means "unchanged". A reply without the flag counts as a new summary
    // and is written.
    if (gJsonPathExists(result, L"settings.changed") && !gJsonPathGetBool(result, L"settings.changed"))
        return true;
    // The flag describes this one answer and not the rights, so it is kept out of the file.
    gJsonPathRemove(result, L"settings.changed");
    std::string summary;
    if (!xJsonWriteUtf8(result, summary) || !xFileReplace(file, summary, 0666)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}
