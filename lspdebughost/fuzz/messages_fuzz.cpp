// Arbitrary bytes as one read from the editor's pipe: the message goes
// through the parse manager to the parser of its command, as on the host's
// main thread, and the same bytes serve as an engine's variables text for
// a stop message.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/Messages.h"
#include "protocol/ParseManager.h"

namespace {

// Takes the commands; its parse thread waits for ever, the fuzzer feeds
// the parsers directly.
class Listener : public CQvParseListener {
public:
  bool isDebugging() override { return false; }
  bool takeMessage(std::string&) override {
    std::unique_lock<std::mutex> guard(m_lock);
    m_never.wait(guard, [] { return false; });
    return false;
  }
  void onCommand(const char*, CommandRecord& record) override {
    // What the session manager reads of a record.
    volatile size_t seen = std::char_traits<char>::length(record.file) + std::char_traits<char>::length(record.type) +
                           record.lines.size();
    (void)seen;
  }

private:
  std::mutex m_lock;
  std::condition_variable m_never;
};

CQvParseManager& parseManager() {
  static Listener* listener = new Listener;
  static CQvParseManager* manager = [] {
    auto* made = new CQvParseManager;
    made->start(nullptr, listener);
    return made;
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A read is at most 2047 bytes, and its text ends at the first zero.
  std::string text(reinterpret_cast<const char*>(data), size < 2047 ? size : 2047);
  text = text.c_str();
  parseManager().dispatch(text.c_str());
  std::string command;
  parseManager().parseCommand(text, command);
  StopInfo stop;
  stop.source = text;
  stop.frames.push_back({text, text, 1, 1, 1, 1});
  qvStopMessage(stop, text);
  return 0;
}
