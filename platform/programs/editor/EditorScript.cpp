/*
 * Plays a script against the pipe client line by line and stops at the first step that fails,
 * leaving the reason in the caller's string. Replies are matched only by their "command" member,
 * so other messages may come in between.
 */
#include "editor/EditorScript.h"

#include <json/json.h>

#include <memory>
#include <sstream>

std::string qvEditorMessageCommand(const std::string& message) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  // The object check comes first because a member can't be looked up in an array or a plain value.
  // A missing member gives a null value, so the result is empty.
  if (!reader->parse(message.data(), message.data() + message.size(), &root, nullptr) || !root.isObject())
    return std::string();
  const Json::Value& command = root["command"];
  return command.isString() ? command.asString() : std::string();
}

bool qvPlayEditorScript(QvEditorClient& client, const std::string& script,
                        const std::function<void(const std::string&)>& report, DWORD timeout,
                        std::string& failure) {
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    // Without a space find() gives npos and substr() stops at the line's end. For "  send {}"
    // first is 2, the step is "send" and the argument starts at 7.
    std::string step = line.substr(first, line.find(' ', first) - first);
    std::string argument = line.size() > first + step.size() + 1 ? line.substr(first + step.size() + 1) : "";
    if (step == "send") {
      report("> " + argument);
      if (!client.send(argument)) {
        failure = "the pipe closed before: " + line;
        return false;
      }
    } else if (step == "expect") {
      std::string message;
      do {
        // The timeout starts afresh for each message read.
        if (!client.receive(message, timeout)) {
          failure = "no \"" + argument + "\" came";
          return false;
        }
        report("< " + message);
      } while (qvEditorMessageCommand(message) != argument);
    } else if (step == "close") {
      client.close();
    } else {
      failure = "unknown step: " + line;
      return false;
    }
  }
  return true;
}
