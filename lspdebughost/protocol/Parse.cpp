#include "protocol/Parse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The element as a line number: integers, reals cut toward zero, booleans
// and null, each only when the result fits 32 bits.
bool lineOf(const Json::Value& element, int32_t& line) {
  if (element.isNull() || element.isBool()) {
    line = element.isBool() && element.asBool() ? 1 : 0;
    return true;
  }
  if (!element.isNumeric())
    return false;
  if (element.isInt()) {
    line = element.asInt();
    return true;
  }
  double value = std::trunc(element.asDouble());
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    return false;
  line = static_cast<int32_t>(value);
  return true;
}

std::string memberText(const Json::Value& root, const char* member) {
  const Json::Value* value = root.isObject() ? root.find(member, member + std::char_traits<char>::length(member))
                                             : nullptr;
  return value && value->isString() ? value->asString() : std::string();
}

}  // namespace

bool CQvParse::parseJson(const char* text, Json::Value& root) const {
  if (!text || text[0] != '{')
    return false;
  static const std::unique_ptr<Json::CharReader::Factory> factory = [] {
    auto builder = std::make_unique<Json::CharReaderBuilder>();
    Json::CharReaderBuilder::strictMode(&builder->settings_);
    return builder;
  }();
  try {
    std::unique_ptr<Json::CharReader> reader(factory->newCharReader());
    return reader->parse(text, text + std::char_traits<char>::length(text), &root, nullptr);
  } catch (const std::exception&) {
    return false;  // jsoncpp throws for nesting beyond its limit
  }
}

void CQvParse::readProgram(const Json::Value& root) {
  record.lines.clear();
  const Json::Value* breakpoints = root.isObject() ? root.find("breakpoint", "breakpoint" + 10) : nullptr;
  if (breakpoints && breakpoints->isArray())
    for (const Json::Value& element : *breakpoints) {
      int32_t line;
      if (lineOf(element, line))
        record.lines.push_back(line);
    }
  std::sort(record.lines.begin(), record.lines.end());
  std::string file = memberText(root, "file");
  for (char& c : file)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  copyBounded(record.file, file);
}

void CQvParse::parseProgram(const char* text) {
  Json::Value root;
  if (!parseJson(text, root))
    return;
  readProgram(root);
  listener->onCommand(name(), record);
}

void CQvStartParse::parse(const char* text) {
  parseProgram(text);
}

void CQvBreakPointParse::parse(const char* text) {
  parseProgram(text);
}

void CQvTerminateParse::parse(const char* text) {
  Json::Value root;
  if (!parseJson(text, root))
    return;
  copyBounded(record.command, name());
  copyBounded(record.type, memberText(root, "type"));
  listener->onCommand("terminate", record);
}
