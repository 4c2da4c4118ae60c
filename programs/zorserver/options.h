// The command line and the configuration document of the server program.
#ifndef ZORSERVER_OPTIONS_H
#define ZORSERVER_OPTIONS_H

#include <string>

struct gJson;

namespace zorserver {

extern const char kUsage[];

struct Options {
    bool help = false;
    std::string configuration; // the file that holds the JSON document
};

// False with a message for a command line that names no single file.
bool parseOptions(int argc, char **argv, Options &options, std::string &message);

// Reads the configuration and completes what the program supplies: the
// working folder as "path.pwd" when the document has none, and a free port
// in place of port 0 of the server's section. NULL with a message.
gJson *loadConfiguration(const std::string &path, std::string &message);

// "host:port" of the server's section, for the start line.
std::string serverAddress(const gJson *configuration);

} // namespace zorserver

#endif
