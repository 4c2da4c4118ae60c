// A script of what the editor does, one step a line:
//
//   send TEXT       writes the text (a JSON message) in one write
//   expect COMMAND  reads messages until one whose "command" is COMMAND
//   close           closes the pipe
//
// Blank lines and lines starting with "#" are skipped. Everything written
// and read is reported ("> " and "< " before the text).
#pragma once
#include <functional>
#include <string>

#include "editor/EditorClient.h"

// False (with the reason) when a step fails: the pipe closed, or an
// expected message did not come within `timeout` milliseconds.
bool qvPlayEditorScript(QvEditorClient& client, const std::string& script,
                        const std::function<void(const std::string&)>& report, DWORD timeout,
                        std::string& failure);

// The "command" member of a message from the bridge, or empty.
std::string qvEditorMessageCommand(const std::string& message);
