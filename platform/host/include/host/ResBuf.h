// Result codes of the host's input functions and the result buffers that
// carry values between the host and the modules.
#pragma once
#include <cstdint>

#include "host/Export.h"

enum {
  RTNONE = 5000,
  RTREAL = 5001,
  RTPOINT = 5002,
  RTSHORT = 5003,
  RTANG = 5004,
  RTSTR = 5005,
  RTENAME = 5006,
  RT3DPOINT = 5009,
  RTLONG = 5010,
  RTLB = 5016,
  RTLE = 5017,
  RTDXF0 = 5020,
  RTNORM = 5100,
  RTERROR = -5001,
  RTCAN = -5002,
  RTREJ = -5003,
  RTKWORD = -5005,
};

typedef double qv_point[3];

struct resbuf {
  resbuf* rbnext;
  short restype;
  union {
    double rreal;
    double rpoint[3];
    short rint;
    wchar_t* rstring;
    int32_t rlong;
    int64_t rlname[2];
  } resval;
};

// A zeroed buffer of the type; release the chain with odutRelRb.
QVHOST_API resbuf* odutNewRb(int type);
// Releases a whole chain, with the texts it owns.
QVHOST_API void odutRelRb(resbuf* chain);
// A chain from (type, value) pairs ended by a type 0: texts for RTSTR,
// RTDXF0 (stored as group 0) and -4; a short for RTSHORT, a 32-bit number
// for RTLONG, a double for RTREAL. Null for a type it does not take or
// when memory runs out (nothing kept).
QVHOST_API resbuf* odutBuildList(int type, ...);
