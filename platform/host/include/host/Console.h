// The host's command line: one queue of inputs (filled by a script or a
// test, one input per line) and the transcript of everything shown.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/Export.h"

class QVHOST_API QvHostConsole {
public:
  static QvHostConsole& instance();

  void pushInput(const std::wstring& line) { m_inputs.push_back(line); }
  // Inputs that come before everything queued (a menu macro's, a host
  // command's own answers); a LISP call's pending answers count them, as
  // they are read first.
  void pushFront(const std::vector<std::wstring>& lines);
  // Splits the text at line ends; a trailing line end adds no empty input.
  void pushScript(const std::wstring& text);
  // False when the script has run out. While the input is open and none is
  // queued, waits for more, running the work posted to the main thread.
  // Driver lines ("@...", host/ScriptDrivers.h) are taken on the way, not
  // handed out.
  bool nextInput(std::wstring& line);
  // Input that arrives while the host runs (a script read as it comes).
  void setInputOpen(bool open) { m_inputOpen = open; }
  bool hasInput() const { return !m_inputs.empty(); }
  void clearInputs() {
    m_inputs.clear();
    m_lispPending = 0;
  }
  // The answers a LISP call carries come before the script's next lines;
  // dropLispInputs() discards those not read yet.
  void pushLispInputs(const std::vector<std::wstring>& answers);
  void dropLispInputs();
  // The next of the LISP call's answers; false when none is left.
  bool nextLispInput(std::wstring& line);

  void print(const std::wstring& text);
  const std::wstring& transcript() const { return m_transcript; }
  void clearTranscript() { m_transcript.clear(); }
  // Also hands every printed text to the sink (the program writes it out).
  void setSink(std::function<void(const std::wstring&)> sink) { m_sink = std::move(sink); }

private:
  std::deque<std::wstring> m_inputs;
  bool m_inputOpen = false;
  size_t m_lispPending = 0;
  std::wstring m_transcript;
  std::function<void(const std::wstring&)> m_sink;
};
