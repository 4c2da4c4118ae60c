// The JSON syntax checker: the published JSON_checker state machine, with
// its character classes, states, transition table and mode stack, plus the
// events that tell the reader where tokens begin and end.
#ifndef ZOR_COMMON_JSONCHECKER_H
#define ZOR_COMMON_JSONCHECKER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
    bool take(uint32_t character, xJsonEvent &event, bool &closed) {
        int8_t klass = character < 128 ? kTables.classes[character] : kOtherClass;
        if (klass < 0)
            return false;
        int8_t from = state_;
        int8_t next = kTables.transitions[from][klass];
        closed = false;
        if (next >= 0) {
            event = kTables.events[from][next];
            state_ = next;
            return true;
        }
        // An action: its outcome hangs on the mode on top of the stack.
        const Outcome &outcome = kTables.outcomes[-next][stack_[top_]];
        if (outcome.state < 0)
            return false;
        if (outcome.stack == kPush) {
            if (top_ + 1 > kDepth)
                return false;
            stack_[++top_] = outcome.mode;
        } else if (outcome.stack == kPop) {
            top_--;
            closed = true;
        } else if (outcome.stack == kReplace) {
            stack_[top_] = outcome.mode;
        }
        state_ = outcome.state;
        event = outcome.event != xJsonNoEvent ? outcome.event : kTables.events[from][outcome.state];
        return true;
    }

    // How many of the characters that start text the checker would take
    // without changing its state or raising an event: the plain characters
    // of a string, the further digits of a number, white space between
    // tokens. The caller may pass them by; the checker is unchanged.
    template <typename Unit>
    size_t passable(const Unit *text, size_t length) const {
        const uint8_t run = kTables.runs[state_];
        if (run == kNoRun)
            return 0;
        size_t n = 0;
        if constexpr (sizeof(Unit) == 1) {
            if (run == kStringRun)
                n = plainBytes(reinterpret_cast<const unsigned char *>(text), length);
            else if (run == kDigitRun)
                n = digitBytes(reinterpret_cast<const unsigned char *>(text), length);
        }
        while (n < length) {
            uint32_t c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[n]));
            if ((c < 128 ? kTables.passes[c] : kStringRun) & run)
                n++;
            else
                break;
        }
        return n;
    }

    // True when everything taken forms one complete object or array.
    bool complete() const;

private:
    // The bytes before the first quotation mark, backslash or control
    // character among whole words of eight bytes; the caller goes on one by
    // one from there.
    static size_t plainBytes(const unsigned char *text, size_t length) {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the lowest byte of a word comes first");
        const uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        size_t n = 0;
        for (; n + 8 <= length; n += 8) {
            uint64_t word;
            std::memcpy(&word, text + n, 8);
            uint64_t quote = word ^ (ones * '"'), backslash = word ^ (ones * '\\');
            // A byte's high bit marks a zero byte of quote or backslash, or
            // a byte below 0x20; a borrow may mark bytes above a marked one,
            // never one below, so the lowest mark is exact.
            uint64_t marks = ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) |
                             ((word - ones * 0x20) & ~word);
            marks &= highs;
            if (marks)
                return n + static_cast<size_t>(__builtin_ctzll(marks)) / 8;
        }
        return n;
    }

    // The digits before the first other byte among whole words of eight
    // bytes, as plainBytes counts.
    static size_t digitBytes(const unsigned char *text, size_t length) {
        const uint64_t ones = 0x0101010101010101u, highNibbles = 0xF0F0F0F0F0F0F0F0u;
        size_t n = 0;
        for (; n + 8 <= length; n += 8) {
            uint64_t word;
            std::memcpy(&word, text + n, 8);
            // A digit's high nibble is 3 and stays 3 with 6 added to it; a
            // carry out of another byte may mark bytes above it, never one
            // below, so the lowest mark is exact.
            uint64_t marks = ((word & highNibbles) ^ (ones * 0x30)) | (((word + ones * 6) & highNibbles) ^ (ones * 0x30));
            if (marks)
                return n + static_cast<size_t>(__builtin_ctzll(marks)) / 8;
        }
        return n;
    }

    static const int kStates = 31;
    static const int kClasses = 31;
    static const int8_t kOtherClass = 30;
    // Runs a state lets pass, as bits; a character passes where its bits
    // meet the state's.
    static const uint8_t kNoRun = 0, kStringRun = 1, kDigitRun = 2, kSpaceRun = 4;

    // What an action of the transition table (opening and closing
    // containers, the closing quote, the comma and the colon) does with the
    // mode on top of the stack: the next state (negative: rejected), the
    // stack change and the mode it brings, and the event when the action
    // raises one of its own.
    static const uint8_t kKeep = 0, kPush = 1, kPop = 2, kReplace = 3;
    static const int kActions = 10, kModes = 4;
    struct Outcome {
        int8_t state;
        uint8_t stack;
        int8_t mode;
        xJsonEvent event;
    };

    struct Tables {
        int8_t classes[128];
        int8_t transitions[kStates][kClasses];
        xJsonEvent events[kStates][kStates];
        uint8_t runs[kStates];
        uint8_t passes[128];
        Outcome outcomes[kActions][kModes];
    };
    static constexpr Tables build();
    static const Tables kTables;

    int8_t state_;
    int top_;
    int8_t stack_[kDepth + 1];
};

#endif
