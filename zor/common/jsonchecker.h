// The JSON syntax checker: the published JSON_checker state machine, with
// its character classes, states, transition table and mode stack, plus the
// events that tell the reader where tokens begin and end.
#ifndef ZOR_COMMON_JSONCHECKER_H
#define ZOR_COMMON_JSONCHECKER_H

#include <cstdint>

enum xJsonEvent : uint8_t {
    xJsonNoEvent,
    xJsonObjectBegins,
    xJsonArrayBegins,
    xJsonTokenStarts,
    xJsonNameEnds,
    xJsonStringEnds,
    xJsonIntegerEnds,
    xJsonRealEnds,
    xJsonTrue,
    xJsonFalse,
    xJsonNull
};

class xJsonChecker {
public:
    // Open objects and arrays at most: the mode stack holds 256 entries and
    // its bottom is the done mode.
    static const int kDepth = 255;

    xJsonChecker();

    // Takes one character (a code unit or a byte). False when it is
    // rejected; the checker is then unusable. Closed is set when the
    // character closed an object or array.
    bool take(uint32_t character, xJsonEvent &event, bool &closed);

    // True when everything taken forms one complete object or array.
    bool complete() const;

    // True inside a string, where every character from U+0020 up other
    // than the quotation mark and the backslash leaves the state alone and
    // raises no event: the reader may pass such runs without taking them.
    bool inString() const;

private:
    bool push(int8_t mode);
    bool pop(int8_t mode);

    int8_t state_;
    int top_;
    int8_t stack_[kDepth + 1];
};

#endif
