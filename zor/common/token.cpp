// gToken: splits a private copy of a wide text at any of a set of
// delimiter characters, one token at a time.
#include <cwchar>
#include <cstring>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/strings.h"
#include "zor/variant.h"

namespace {

// Walks the tokens of a text by writing terminators into a private copy, so each token is a
// pointer into that copy and no token is allocated. A token object is made by gTokenNew or
// gTokenInit, gTokenStart finds the first token, and gTokenStep moves on until gTokenDone. The
// rest pointer carries the state: null before the walk starts, then the place where the next
// search begins.
const wchar_t kSource[] = L"common/token";

// Cuts the next token out of the copy. Unlike wcstok, the position stays on
// the text's terminator at the end, so a finished walk differs from one
// that has not started.
void xAdvance(gToken *token) {
    // With "a,,b" and the delimiter ",", the first call yields "a" and leaves rest at ",b"; the
    // second skips that comma and yields "b"; the third finds only the terminator and clears
    // current. Empty tokens therefore never appear.
    wchar_t *start = token->rest + std::wcsspn(token->rest, token->delimiters);
    if (*start == L'\0') {
        token->current = nullptr;
        token->rest = start;
        return;
    }
    wchar_t *end = start + std::wcscspn(start, token->delimiters);
    token->current = start;
    if (*end == L'\0') {
        token->rest = end;
    } else {
        *end = L'\0';
        token->rest = end + 1;
    }
}

// Both copies or neither: true when made.
bool xCopy(gToken *token, const wchar_t *text, const wchar_t *delimiters) {
    wchar_t *textCopy = gStrdupW(text);
    wchar_t *delimiterCopy = textCopy ? gStrdupW(delimiters) : nullptr;
    if (!delimiterCopy) {
        gFree(textCopy);
        X_NO_MEMORY(kSource);
        return false;
    }
    token->text = textCopy;
    token->delimiters = delimiterCopy;
    token->current = nullptr;
    token->rest = nullptr;
    return true;
}

}  // namespace

gToken *gTokenNew(const wchar_t *text, const wchar_t *delimiters) {
    if (!text || !delimiters) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gToken *token = static_cast<gToken *>(gMalloc(sizeof(gToken)));
    if (!token) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!xCopy(token, text, delimiters)) {
        // A plain gFree is needed here: xCopy failed before writing the fields, so gTokenFree
        // would read uninitialised pointers.
        gFree(token);
        return nullptr;
    }
    return token;
}

// Overwrites the fields without freeing them, so a token that already holds copies goes through
// gTokenReinit instead.
bool gTokenInit(gToken *token, const wchar_t *text, const wchar_t *delimiters) {
    if (!token || !text || !delimiters)
        return X_INVALID_ARGS(kSource);
    return xCopy(token, text, delimiters);
}

bool gTokenReinit(gToken *token, const wchar_t *text, const wchar_t *delimiters) {
    if (!token || !text || !delimiters)
        return X_INVALID_ARGS(kSource);
    // The old copies go first, so neither argument may point into them. If the new copies fail,
    // the token stays zeroed.
    gTokenDeinit(token);
    return xCopy(token, text, delimiters);
}

void gTokenDeinit(gToken *token) {
    if (!token)
        return;
    gFree(token->text);
    gFree(token->delimiters);
    std::memset(token, 0, sizeof *token);
}

void gTokenFree(gToken *token) {
    if (!token)
        return;
    gTokenDeinit(token);
    gFree(token);
}

void gTokenStart(gToken *token) {
    // A walk starts once per copy, because stepping has replaced delimiters with terminators;
    // gTokenReinit sets up a fresh one.
    if (!token->text || token->rest) {
        X_INVALID_ARGS(kSource);
        return;
    }
    token->rest = token->text;
    xAdvance(token);
}

void gTokenStep(gToken *token) {
    if (!token->rest) {
        X_INVALID_ARGS(kSource);
        return;
    }
    xAdvance(token);
}

// Also true before gTokenStart, since current is null then too.
bool gTokenDone(const gToken *token) {
    return !token->current;
}

const wchar_t *gTokenString(const gToken *token) {
    if (!token->current) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return token->current;
}

// Begins right after the delimiter that ended the current token, so further delimiters may lead
// it; it is empty once the text is used up.
const wchar_t *gTokenRemain(const gToken *token) {
    if (!token->rest) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return token->rest;
}

bool gTokenSeek(gToken *token, const wchar_t *word) {
    if (!word || !token->rest)
        return X_INVALID_ARGS(kSource);
    // The search includes the current token and stops on a match, so a caller must step before
    // seeking the next occurrence. The comparison ignores case.
    while (token->current) {
        if (gStrcasecmpW(token->current, word) == 0)
            return true;
        xAdvance(token);
    }
    return false;
}
