// JSON_checker's tables and the event table keyed by the states before and
// after a character. The number states follow RFC 8259 rather than the
// checker's first published table: a fraction needs a digit after its point
// (state F0), and a lone zero may take an exponent.
#include "common/jsonchecker.h"

#include <initializer_list>

namespace {

enum : int8_t {
    __ = -1, // rejected
    C_SPACE, C_WHITE, C_LCURB, C_RCURB, C_LSQRB, C_RSQRB, C_COLON, C_COMMA, C_QUOTE, C_BACKS, C_SLASH,
    C_PLUS, C_MINUS, C_POINT, C_ZERO, C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F,
    C_LOW_L, C_LOW_N, C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ABCDF, C_E, C_ETC
};

// Every character from 128 up is of the class C_ETC.
const int8_t kAsciiClass[128] = {
    __,      __,      __,      __,      __,      __,      __,      __,
    __,      C_WHITE, C_WHITE, __,      __,      C_WHITE, __,      __,
    __,      __,      __,      __,      __,      __,      __,      __,
    __,      __,      __,      __,      __,      __,      __,      __,

    C_SPACE, C_ETC,   C_QUOTE, C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_PLUS,  C_COMMA, C_MINUS, C_POINT, C_SLASH,
    C_ZERO,  C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT, C_DIGIT,
    C_DIGIT, C_DIGIT, C_COLON, C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,

    C_ETC,   C_ABCDF, C_ABCDF, C_ABCDF, C_ABCDF, C_E,     C_ABCDF, C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_LSQRB, C_BACKS, C_RSQRB, C_ETC,   C_ETC,

    C_ETC,   C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_ETC,   C_LOW_L, C_ETC,   C_LOW_N, C_ETC,
    C_ETC,   C_ETC,   C_LOW_R, C_LOW_S, C_LOW_T, C_LOW_U, C_ETC,   C_ETC,
    C_ETC,   C_ETC,   C_ETC,   C_LCURB, C_ETC,   C_RCURB, C_ETC,   C_ETC
};

enum : int8_t {
    GO, OK, OB, KE, CO, VA, AR, ST, ES, U1, U2, U3, U4, MI, ZE, IN, F0, FR, E1, E2, E3,
    T1, T2, T3, F1, F2, F3, F4, N1, N2, N3, kStates
};

enum : int8_t { MODE_ARRAY, MODE_DONE, MODE_KEY, MODE_OBJECT };

// Negative entries are actions: -9 empty "}", -8 "}", -7 "]", -6 "{",
// -5 "[", -4 closing quote, -3 ",", -2 ":".
const int8_t kTransitions[kStates][31] = {
/*                 white                                      1-9                                   ABCDF  etc
               space |  {  }  [  ]  :  ,  "  \  /  +  -  .  0  |  a  b  c  d  e  f  l  n  r  s  t  u  |  E  |*/
    /*start  GO*/ {GO,GO,-6,__,-5,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*ok     OK*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*object OB*/ {OB,OB,__,-9,__,__,__,__,ST,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*key    KE*/ {KE,KE,__,__,__,__,__,__,ST,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*colon  CO*/ {CO,CO,__,__,__,__,-2,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*value  VA*/ {VA,VA,-6,__,-5,__,__,__,ST,__,__,__,MI,__,ZE,IN,__,__,__,__,__,F1,__,N1,__,__,T1,__,__,__,__},
    /*array  AR*/ {AR,AR,-6,__,-5,-7,__,__,ST,__,__,__,MI,__,ZE,IN,__,__,__,__,__,F1,__,N1,__,__,T1,__,__,__,__},
    /*string ST*/ {ST,__,ST,ST,ST,ST,ST,ST,-4,ES,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST,ST},
    /*escape ES*/ {__,__,__,__,__,__,__,__,ST,ST,ST,__,__,__,__,__,__,ST,__,__,__,ST,__,ST,ST,__,ST,U1,__,__,__},
    /*u1     U1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U2,U2,U2,U2,U2,U2,U2,U2,__,__,__,__,__,__,U2,U2,__},
    /*u2     U2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U3,U3,U3,U3,U3,U3,U3,U3,__,__,__,__,__,__,U3,U3,__},
    /*u3     U3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,U4,U4,U4,U4,U4,U4,U4,U4,__,__,__,__,__,__,U4,U4,__},
    /*u4     U4*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,ST,ST,ST,ST,ST,ST,ST,ST,__,__,__,__,__,__,ST,ST,__},
    /*minus  MI*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,ZE,IN,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*zero   ZE*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,F0,__,__,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
    /*int    IN*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,F0,IN,IN,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
    /*frac0  F0*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,FR,FR,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*frac   FR*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,FR,FR,__,__,__,__,E1,__,__,__,__,__,__,__,__,E1,__},
    /*e      E1*/ {__,__,__,__,__,__,__,__,__,__,__,E2,E2,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*ex     E2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*exp    E3*/ {OK,OK,__,-8,__,-7,__,-3,__,__,__,__,__,__,E3,E3,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*tr     T1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T2,__,__,__,__,__,__},
    /*tru    T2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,T3,__,__,__},
    /*true   T3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__},
    /*fa     F1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F2,__,__,__,__,__,__,__,__,__,__,__,__,__,__},
    /*fal    F2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F3,__,__,__,__,__,__,__,__},
    /*fals   F3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,F4,__,__,__,__,__},
    /*false  F4*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__,__,__},
    /*nu     N1*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N2,__,__,__},
    /*nul    N2*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,N3,__,__,__,__,__,__,__,__},
    /*null   N3*/ {__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,__,OK,__,__,__,__,__,__,__,__},
};

constexpr bool xIn(int8_t state, std::initializer_list<int8_t> states) {
    for (int8_t s : states)
        if (s == state)
            return true;
    return false;
}

// The events of the plain transitions; "{" and "[" are told by their action,
// since white space leaves the array state unchanged too.
constexpr xJsonEvent xEventFor(int8_t from, int8_t to) {
    if (to == ST && xIn(from, {OB, KE, VA, AR}))
        return xJsonTokenStarts;
    if (xIn(from, {VA, AR}) && xIn(to, {MI, ZE, IN, T1, F1, N1}))
        return xJsonTokenStarts;
    if (from == ST && to == CO)
        return xJsonNameEnds;
    if (from == ST && to == OK)
        return xJsonStringEnds;
    if (xIn(from, {ZE, IN}) && xIn(to, {OK, KE, VA}))
        return xJsonIntegerEnds;
    if (xIn(from, {FR, E3}) && xIn(to, {OK, KE, VA}))
        return xJsonRealEnds;
    if (to == OK && from == T3)
        return xJsonTrue;
    if (to == OK && from == F4)
        return xJsonFalse;
    if (to == OK && from == N3)
        return xJsonNull;
    return xJsonNoEvent;
}

struct xEventTable {
    xJsonEvent events[kStates][kStates];
    constexpr xEventTable() : events() {
        for (int8_t from = 0; from < kStates; from++)
            for (int8_t to = 0; to < kStates; to++)
                events[from][to] = xEventFor(from, to);
    }
};

constexpr xEventTable kEvents;

}  // namespace

xJsonChecker::xJsonChecker() : state_(GO), top_(0), stack_() {
    stack_[0] = MODE_DONE;
}

bool xJsonChecker::push(int8_t mode) {
    if (top_ + 1 > kDepth)
        return false;
    stack_[++top_] = mode;
    return true;
}

bool xJsonChecker::pop(int8_t mode) {
    if (top_ < 0 || stack_[top_] != mode)
        return false;
    top_--;
    return true;
}

bool xJsonChecker::take(uint32_t character, xJsonEvent &event, bool &closed) {
    int8_t klass = character < 128 ? kAsciiClass[character] : static_cast<int8_t>(C_ETC);
    if (klass == __)
        return false;
    int8_t from = state_;
    int8_t next = kTransitions[from][klass];
    event = xJsonNoEvent;
    closed = false;
    if (next >= 0) {
        state_ = next;
        event = kEvents.events[from][next];
        return true;
    }
    switch (next) {
    case -9:
        if (!pop(MODE_KEY))
            return false;
        state_ = OK;
        closed = true;
        break;
    case -8:
        if (!pop(MODE_OBJECT))
            return false;
        state_ = OK;
        closed = true;
        break;
    case -7:
        if (!pop(MODE_ARRAY))
            return false;
        state_ = OK;
        closed = true;
        break;
    case -6:
        if (!push(MODE_KEY))
            return false;
        state_ = OB;
        event = xJsonObjectBegins;
        return true;
    case -5:
        if (!push(MODE_ARRAY))
            return false;
        state_ = AR;
        event = xJsonArrayBegins;
        return true;
    case -4:
        switch (stack_[top_]) {
        case MODE_KEY:
            state_ = CO;
            break;
        case MODE_ARRAY:
        case MODE_OBJECT:
            state_ = OK;
            break;
        default:
            return false;
        }
        break;
    case -3:
        switch (stack_[top_]) {
        case MODE_OBJECT:
            if (!pop(MODE_OBJECT) || !push(MODE_KEY))
                return false;
            state_ = KE;
            break;
        case MODE_ARRAY:
            state_ = VA;
            break;
        default:
            return false;
        }
        break;
    case -2:
        if (!pop(MODE_KEY) || !push(MODE_OBJECT))
            return false;
        state_ = VA;
        break;
    default:
        return false;
    }
    event = kEvents.events[from][state_];
    return true;
}

bool xJsonChecker::complete() const {
    return state_ == OK && top_ == 0 && stack_[0] == MODE_DONE;
}

bool xJsonChecker::inString() const {
    return state_ == ST;
}
