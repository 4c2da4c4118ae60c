// The parse thread: takes the editor's messages one at a time. While a
// program runs it performs each itself (as "release_main_thread");
// otherwise it hands the message to the host's main thread through the
// session manager's message window (WM_USER+100), where dispatch() gives
// it to the parser of its command.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "protocol/Parse.h"
#include "session/QvThread.h"
#include "win/Message.h"

const UINT WM_QV_HAND_OVER = WM_USER + 100;

class CQvParseManager : public CQvThread {
public:
  CQvParseManager() = default;

  // Stores both, makes the parsers and starts the parse thread.
  void start(HWND messageWindow, CQvParseListener* parseListener);
  // Performs one message through the parser whose name is its command,
  // ignoring ASCII case.
  void dispatch(const char* text);
  // True when the text is accepted and has a non-empty string "command".
  bool parseCommand(const std::string& text, std::string& command);

protected:
  void run() override;

private:
  std::array<char, 2048> handOver{};
  HWND window = nullptr;
  CommandRecord record;
  CQvParseListener* listener = nullptr;
  std::vector<std::unique_ptr<CQvParse>> parsers;
};
