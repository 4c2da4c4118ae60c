// Plain TCP questions about local servers: which port is free, and whether
// a server listens. Used by the plug-in's sample server, the program that
// makes the sample and the checkout benchmark.
#pragma once
#include <string>

namespace zorcollab {

// A port of 127.0.0.1 that no one listens on at the time of asking, or 0.
int freeLoopbackPort();
// Whether a server accepts connections at the IPv4 address (dotted) and
// port; false for an address or port that cannot be one.
bool acceptsConnections(const std::string& ipv4, long long port);

}  // namespace zorcollab
