// Traffic counters. The time since the last I/O of either direction is
// charged to the direction that completes now; a direction's window becomes
// a sample (rate, totals, averages) once it holds enough time.
#include "network/tcp/tcp_internal.h"

namespace {

struct xDirection {
    uint64_t &windowBytes;
    gTime &windowTime;
    uint64_t &totalBytes;
    gTime &totalTime;
    uint64_t &rate;
    uint64_t &averageRate;
};

void xCount(gTcpUsageInfo &usage, xDirection direction, uint64_t bytes, double sampleAfter)
{
    gTime now = gTimeGlobal();
    direction.windowBytes += bytes;
    direction.windowTime = gTimeAdd(direction.windowTime, gTimeSub(now, usage.lastIo));
    usage.lastIo = now;
    double window = gTimeDiff(direction.windowTime, gTimeMake(0, 0));
    if (window <= sampleAfter)
        return;
    direction.rate = static_cast<uint64_t>(direction.windowBytes / window);
    direction.totalBytes += direction.windowBytes;
    direction.totalTime = gTimeAdd(direction.totalTime, direction.windowTime);
    double total = gTimeDiff(direction.totalTime, gTimeMake(0, 0));
    direction.averageRate = total > 0 ? static_cast<uint64_t>(direction.totalBytes / total) : 0;
    direction.windowBytes = 0;
    direction.windowTime = gTimeMake(0, 0);
}

} // namespace

void xTcpCountRead(gTcp *tcp, uint64_t bytes)
{
    gTcpUsageInfo &usage = tcp->usage;
    xCount(usage,
           {usage.windowReadBytes, usage.windowReadTime, usage.totalReadBytes, usage.totalReadTime, usage.readRate,
            usage.averageReadRate},
           bytes, 0.0);
}

void xTcpCountWrite(gTcp *tcp, uint64_t bytes)
{
    gTcpUsageInfo &usage = tcp->usage;
    xCount(usage,
           {usage.windowWrittenBytes, usage.windowWriteTime, usage.totalWrittenBytes, usage.totalWriteTime,
            usage.writeRate, usage.averageWriteRate},
           bytes, 1.0);
}
