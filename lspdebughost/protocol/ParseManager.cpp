#include "protocol/ParseManager.h"

#include <strings.h>

void CQvParseManager::start(HWND messageWindow, CQvParseListener* parseListener) {
  window = messageWindow;
  listener = parseListener;
  parsers.push_back(std::make_unique<CQvStartParse>(listener));
  parsers.push_back(std::make_unique<CQvBreakPointParse>(listener));
  parsers.push_back(std::make_unique<CQvTerminateParse>(listener));
  CQvThread::start();
}

bool CQvParseManager::parseCommand(const std::string& text, std::string& command) {
  command.clear();
  Json::Value root;
  if (parsers.empty() || !parsers.front()->parseJson(text.c_str(), root) || !root.isObject())
    return false;
  const Json::Value* member = root.find("command", "command" + 7);
  if (member && member->isString())
    command = member->asString();
  return !command.empty();
}

void CQvParseManager::dispatch(const char* text) {
  std::string command;
  if (!text || parsers.empty() || !parseCommand(text, command))
    return;
  for (const auto& parser : parsers)
    if (strcasecmp(parser->name(), command.c_str()) == 0) {
      parser->parse(text);
      return;
    }
}

void CQvParseManager::run() {
  std::string text;
  if (!listener->takeMessage(text))
    return;
  if (listener->isDebugging()) {
    std::string command;
    parseCommand(text, command);
    record.clear();
    copyBounded(record.command, command);
    copyBounded(record.text, text);
    listener->onCommand("release_main_thread", record);
  } else if (!text.empty()) {
    handOver.fill('\0');
    text.copy(handOver.data(), std::min(text.size(), handOver.size() - 1));
    PostMessageW(window, WM_QV_HAND_OVER, reinterpret_cast<WPARAM>(handOver.data()), 0);
  }
}
