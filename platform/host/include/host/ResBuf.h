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
  RTDXF0 = 5020,  // DXF group 0 (an entity's type) when building a list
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
// Releases a whole chain, with the texts it owns (RTSTR and DXF groups 0
// to 9 and -4).
QVHOST_API void odutRelRb(resbuf* chain);
// A chain from (type, value) pairs ended by a type 0: a wide text for RTSTR,
// RTDXF0 (stored as group 0), -4 and groups 1-9; a double for RTREAL, RTANG
// and groups 38-59; three doubles (a pointer) for RTPOINT, RT3DPOINT and
// groups 10-18 and 210; an int for RTSHORT and groups 60-79; a 32-bit number
// for RTLONG and groups 90-99. Null for a type it does not take or when
// memory runs out (nothing kept).
QVHOST_API resbuf* odutBuildList(int type, ...);
