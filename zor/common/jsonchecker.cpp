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
constexpr int8_t kAsciiClass[128] = {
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
constexpr int8_t kTransitions[kStates][31] = {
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

}  // namespace

static_assert(kStates == 31 && C_ETC == 30 && MODE_OBJECT == 3, "the checker's tables are sized in its header");

constexpr xJsonChecker::Tables xJsonChecker::build() {
    Tables tables{};
    for (int c = 0; c < 128; c++) {
        tables.classes[c] = kAsciiClass[c];
        uint8_t passes = 0;
        if (c >= 0x20 && c != '"' && c != '\\')
            passes |= kStringRun;
        if (c >= '0' && c <= '9')
            passes |= kDigitRun;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            passes |= kSpaceRun;
        tables.passes[c] = passes;
    }
    for (int8_t from = 0; from < kStates; from++) {
        for (int k = 0; k < kClasses; k++)
            tables.transitions[from][k] = kTransitions[from][k];
        for (int8_t to = 0; to < kStates; to++)
            tables.events[from][to] = xEventFor(from, to);
        // The runs are the self-transitions that raise no event.
        if (from == ST)
            tables.runs[from] = kStringRun;
        else if (xIn(from, {IN, FR, E3}))
            tables.runs[from] = kDigitRun;
        else if (xIn(from, {GO, OK, OB, KE, CO, VA, AR}))
            tables.runs[from] = kSpaceRun;
    }
    for (int action = 0; action < kActions; action++)
        for (int mode = 0; mode < kModes; mode++)
            tables.outcomes[action][mode] = {__, kKeep, 0, xJsonNoEvent};
    // Empty "}", "}" and "]" close the container that their mode opened.
    tables.outcomes[9][MODE_KEY] = {OK, kPop, 0, xJsonNoEvent};
    tables.outcomes[8][MODE_OBJECT] = {OK, kPop, 0, xJsonNoEvent};
    tables.outcomes[7][MODE_ARRAY] = {OK, kPop, 0, xJsonNoEvent};
    for (int mode = 0; mode < kModes; mode++) {
        tables.outcomes[6][mode] = {OB, kPush, MODE_KEY, xJsonObjectBegins};
        tables.outcomes[5][mode] = {AR, kPush, MODE_ARRAY, xJsonArrayBegins};
    }
    // The closing quote of a member name, or of a value.
    tables.outcomes[4][MODE_KEY] = {CO, kKeep, 0, xJsonNoEvent};
    tables.outcomes[4][MODE_ARRAY] = {OK, kKeep, 0, xJsonNoEvent};
    tables.outcomes[4][MODE_OBJECT] = {OK, kKeep, 0, xJsonNoEvent};
    // A comma: the next member's name, or the next element.
    tables.outcomes[3][MODE_OBJECT] = {KE, kReplace, MODE_KEY, xJsonNoEvent};
    tables.outcomes[3][MODE_ARRAY] = {VA, kKeep, 0, xJsonNoEvent};
    // A colon: the member's value.
    tables.outcomes[2][MODE_KEY] = {VA, kReplace, MODE_OBJECT, xJsonNoEvent};
    return tables;
}

const xJsonChecker::Tables xJsonChecker::kTables = build();

xJsonChecker::xJsonChecker() : state_(GO), top_(0), stack_() {
    stack_[0] = MODE_DONE;
}

bool xJsonChecker::complete() const {
    return state_ == OK && top_ == 0 && stack_[0] == MODE_DONE;
}
