#include "protocol/Messages.h"

#include <json/json.h>

#include <memory>
#include <mutex>
#include <sstream>

namespace {

// jsoncpp's compact writer, kept with the stream it writes into: making
// them costs more than writing a message.
class CompactWriter {
public:
  CompactWriter() {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;  // the host's bytes go through as they are
    m_writer.reset(builder.newStreamWriter());
  }
  // REQUIRES: the caller holds lock().
  std::string write(const Json::Value& value) {
    m_out.str(std::string());
    m_writer->write(value, &m_out);
    return m_out.str();
  }
  std::mutex& lock() { return m_lock; }

private:
  std::mutex m_lock;
  std::unique_ptr<Json::StreamWriter> m_writer;
  std::ostringstream m_out;
};

CompactWriter& compactWriter() {
  static CompactWriter writer;
  return writer;
}

std::string write(const Json::Value& value) {
  CompactWriter& writer = compactWriter();
  std::lock_guard<std::mutex> guard(writer.lock());
  return writer.write(value);
}

void setFrame(Json::Value& object, const StackFrameInfo& frame) {
  object["column"] = frame.column;
  object["endColumn"] = frame.endColumn;
  object["endline"] = frame.endline;
  object["fileName"] = frame.fileName;
  object["line"] = frame.line;
  object["name"] = frame.name;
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

// Stops are the messages the editor waits for while it debugs: the message
// is kept from one stop to the next, and only its values change.
std::string qvStopMessage(const StopInfo& stop, const std::string& variables) {
  static Json::Value message(Json::objectValue);
  QvVariableParts parts = qvSplitVariables(variables);
  CompactWriter& writer = compactWriter();
  std::lock_guard<std::mutex> guard(writer.lock());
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
  Json::Value& stackFrames = message["stackFrames"];
  Json::Value& frames = stackFrames["frames"];
  frames = Json::Value(Json::arrayValue);
  frames.resize(static_cast<Json::ArrayIndex>(stop.frames.size()));
  for (Json::ArrayIndex i = 0; i < frames.size(); ++i)
    setFrame(frames[i], stop.frames[i]);
  stackFrames["number"] = static_cast<Json::UInt64>(stop.frames.size());
  message["threadId"] = stop.threadId;
  message["tmpVars"] = parts.tmpVars;
  message["vars"] = parts.vars;
  return writer.write(message);
}
