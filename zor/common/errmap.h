// errno values for Windows and WinSock error codes, so that callers that
// test errno after a platform failure see the usual symbolic codes.
#ifndef ZOR_COMMON_ERRMAP_H
#define ZOR_COMMON_ERRMAP_H

#include <stdint.h>

int xWinErrToErrno(uint32_t code);
int xWsaErrToErrno(int code);

#endif
