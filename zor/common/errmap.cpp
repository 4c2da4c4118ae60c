/*
 * Translates Windows and WinSock error numbers into errno values by walking two constant tables
 * from the top and taking the first entry that fits. Windows codes are matched against inclusive
 * ranges, WinSock codes against single values. The two functions share no state, and they report
 * an unmapped code differently: xWinErrToErrno gives ENOSYS and xWsaErrToErrno gives 0, so a
 * caller that accepts both kinds has to test for both.
 */
#include "common/errmap.h"

#include <errno.h>

namespace {

// The C run-time's "other error" has no Linux counterpart; EIO is the
// nearest general failure.
const int kEOther = EIO;

// Both ends belong to the range, so a single code is written with first equal to last.
struct WinErrRange {
    uint32_t first;
    uint32_t last;
    int error;
};

// Entries are grouped by the errno they give, not sorted by code, so the lookup cannot stop early
// or use a binary search. The ranges do not overlap; if a new one did, its place in the table
// would decide.
const WinErrRange kWinErrors[] = {
    {86, 86, EPERM},
    {2, 3, ENOENT}, {161, 161, ENOENT}, {999, 999, ENOENT},
    {995, 996, EINTR},
    {22, 23, EIO}, {25, 25, EIO}, {29, 31, EIO}, {107, 107, EIO}, {110, 110, EIO},
    {113, 114, EIO}, {1011, 1013, EIO}, {1117, 1117, EIO},
    {119, 119, ENXIO}, {1785, 1785, ENXIO},
    {208, 208, E2BIG},
    {11, 11, ENOEXEC}, {191, 193, ENOEXEC},
    {6, 6, EBADF},
    {128, 128, ECHILD},
    {21, 21, EAGAIN}, {89, 89, EAGAIN},
    {8, 8, ENOMEM}, {14, 14, ENOMEM}, {122, 122, ENOMEM},
    {5, 5, EACCES}, {12, 12, EACCES}, {16, 16, EACCES}, {32, 33, EACCES}, {82, 82, EACCES},
    {1313, 1314, EACCES}, {1326, 1331, EACCES},
    {9, 9, EFAULT}, {487, 487, EFAULT}, {998, 998, EFAULT},
    {85, 85, EBUSY}, {108, 108, EBUSY}, {142, 142, EBUSY}, {148, 148, EBUSY}, {170, 170, EBUSY},
    {212, 212, EBUSY}, {231, 231, EBUSY}, {2401, 2401, EBUSY}, {2404, 2404, EBUSY},
    {80, 80, EEXIST}, {183, 183, EEXIST},
    {17, 17, EXDEV},
    {15, 15, ENODEV}, {20, 20, ENODEV}, {55, 55, ENODEV}, {1005, 1006, ENODEV}, {1200, 1200, ENODEV},
    {13, 13, EINVAL}, {24, 24, EINVAL}, {87, 87, EINVAL}, {123, 123, EINVAL}, {203, 203, EINVAL},
    {209, 209, EINVAL}, {267, 267, EINVAL}, {1004, 1004, EINVAL}, {1132, 1132, EINVAL},
    {1307, 1308, EINVAL}, {1332, 1332, EINVAL}, {2202, 2202, EINVAL},
    {36, 36, ENFILE},
    {4, 4, EMFILE}, {214, 214, EMFILE},
    {39, 39, ENOSPC}, {112, 112, ENOSPC},
    {131, 132, ESPIPE},
    {19, 19, EROFS},
    {109, 109, EPIPE}, {230, 230, EPIPE}, {232, 234, EPIPE}, {535, 536, EPIPE},
    {534, 534, ERANGE},
    {111, 111, ENAMETOOLONG}, {206, 206, ENAMETOOLONG},
    {145, 145, ENOTEMPTY},
    {1001, 1001, EOVERFLOW},
};

struct WsaErr {
    int code;
    int error;
};

// Several codes may share an errno, as 10057 and 10058 share ENOTCONN, so the mapping cannot be
// turned back.
const WsaErr kWsaErrors[] = {
    {10000, kEOther},
    {10004, EINTR}, {10009, EBADF}, {10013, EACCES}, {10014, EFAULT}, {10022, EINVAL},
    {10024, EMFILE}, {10059, EMFILE},
    {10035, EWOULDBLOCK}, {10036, EINPROGRESS}, {10037, EALREADY}, {10038, ENOTSOCK},
    {10039, EDESTADDRREQ}, {10040, EMSGSIZE}, {10041, EPROTOTYPE}, {10042, ENOPROTOOPT},
    {10043, EPROTONOSUPPORT}, {10046, EPROTONOSUPPORT}, {10047, EPROTONOSUPPORT},
    {10044, EOPNOTSUPP}, {10045, EOPNOTSUPP},
    {10048, EADDRINUSE}, {10049, EADDRNOTAVAIL}, {10050, ENETDOWN}, {10051, ENETUNREACH},
    {10052, ENETRESET}, {10053, ECONNABORTED}, {10054, ECONNRESET}, {10055, ENOBUFS},
    {10056, EISCONN}, {10057, ENOTCONN}, {10058, ENOTCONN}, {10060, ETIMEDOUT},
    {10061, ECONNREFUSED}, {10062, ELOOP}, {10063, ENAMETOOLONG},
    {10064, EHOSTUNREACH}, {10065, EHOSTUNREACH}, {10066, ENOTEMPTY},
    {10067, kEOther}, {10068, kEOther}, {10069, kEOther}, {10070, kEOther}, {10071, kEOther},
};

} // namespace

int xWinErrToErrno(uint32_t code)
{
    // Code 33 falls in {32, 33} and gives EACCES.
    for (const WinErrRange &range : kWinErrors)
        if (code >= range.first && code <= range.last)
            return range.error;
    // Code 0 is in no range, so it comes out as ENOSYS too.
    return ENOSYS;
}

int xWsaErrToErrno(int code)
{
    // Codes outside 10000..10127 read the last entry, 10127, which is empty.
    for (const WsaErr &entry : kWsaErrors)
        if (entry.code == code)
            return entry.error;
    return 0;
}

