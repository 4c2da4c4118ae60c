#include "protocol/Messages.h"

#include <json/json.h>

#include <memory>
#include <mutex>
#include <sstream>

namespace {

std::string write(const Json::Value& value) {
  static const std::unique_ptr<Json::StreamWriter> writer = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;  // the host's bytes go through as they are
    return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
  }();
  std::ostringstream out;
  // A writer is not safe to share while it writes.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  writer->write(value, &out);
  return out.str();
}

Json::Value frameObject(const StackFrameInfo& frame) {
  Json::Value object(Json::objectValue);
  object["column"] = frame.column;
  object["endColumn"] = frame.endColumn;
  object["endline"] = frame.endline;
  object["fileName"] = frame.fileName;
  object["line"] = frame.line;
  object["name"] = frame.name;
  return object;
}

// The text between the end of the first `from` and the first `to`, or the
// end of the text when `to` is empty.
std::string between(const std::string& text, const char* from, const char* to) {
  size_t start = text.find(from);
  if (start == std::string::npos)
    return std::string();
  start += std::char_traits<char>::length(from);
  size_t end = to ? text.find(to) : text.size();
  if (end == std::string::npos || end < start)
    return std::string();
  return text.substr(start, end - start);
}

}  // namespace

std::string qvResultMessage(const std::string& name, const std::string& text) {
  Json::Value message(Json::objectValue);
  message["command"] = name;
  message["result"] = text;
  return write(message);
}

std::string qvValueMessage(const std::string& name, int value) {
  Json::Value message(Json::objectValue);
  message["command"] = name;
  message["threadId"] = value;
  return write(message);
}

QvVariableParts qvSplitVariables(const std::string& text) {
  if (text.empty())
    return {};
  return {between(text, "local:", "tmp:"), between(text, "tmp:", "lastvalue:"), between(text, "lastvalue:", nullptr)};
}

std::string qvStopMessage(const StopInfo& stop, const std::string& variables) {
  QvVariableParts parts = qvSplitVariables(variables);
  Json::Value frames(Json::arrayValue);
  for (const StackFrameInfo& frame : stop.frames)
    frames.append(frameObject(frame));
  Json::Value stackFrames(Json::objectValue);
  stackFrames["frames"] = frames;
  stackFrames["number"] = static_cast<Json::UInt64>(stop.frames.size());
  Json::Value message(Json::objectValue);
  message["allThreadsStopped"] = "true";
  message["colmn"] = stop.column;
  message["command"] = stop.command;
  message["endColumn"] = stop.endColumn;
  message["endline"] = stop.endline;
  message["lastValue"] = parts.lastValue;
  message["line"] = stop.line;
  message["name"] = stop.name;
  message["reason"] = stop.reason;
  message["source"] = stop.source;
  message["stackFrames"] = stackFrames;
  message["threadId"] = stop.threadId;
  message["tmpVars"] = parts.tmpVars;
  message["vars"] = parts.vars;
  return write(message);
}
