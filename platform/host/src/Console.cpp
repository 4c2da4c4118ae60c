/*
 * Queues input lines for prompts and records what is printed. Scripts join at the back, macros and
 * Lisp answers at the front, and nextInput takes from the front, pumping the dispatcher while it
 * waits. m_lispPending counts the lines at the front that belong to Lisp, so whatever adds or
 * takes lines there must adjust it.
 */
#include "host/Console.h"

#include "host/Dispatcher.h"
#include "host/ScriptDrivers.h"
#include "win/Handle.h"

QvHostConsole& QvHostConsole::instance() {
  static QvHostConsole console;
  return console;
}

// "a\r\n\r\nb" gives "a", "", "b". A final newline adds no empty line.
void QvHostConsole::pushScript(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos)
      end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r')
      line.pop_back();
    m_inputs.push_back(line);
    start = end + 1;
  }
}

bool QvHostConsole::nextInput(std::wstring& line) {
  for (;;) {
    // The wait has no time limit and ends when a line arrives or input is closed. Lines still
    // queued at closing are served first.
    if (m_inputs.empty() && m_inputOpen)
      QvHostDispatcher::instance().pumpUntil([this] { return !m_inputs.empty() || !m_inputOpen; }, INFINITE);
    if (m_inputs.empty())
      return false;
    line = m_inputs.front();
    m_inputs.pop_front();
    if (m_lispPending > 0)
      --m_lispPending;
    // A relative point ("@10,5") is input; a driver line has words.
    if (line.empty() || line[0] != L'@' || line.find_first_of(L" \t") == std::wstring::npos)
      return true;
    // Shown as if typed at the prompt, which is then shown again for the
    // input that follows.
    const std::wstring prompt = m_transcript.substr(m_transcript.rfind(L'\n') + 1);
    // The prompt had to be copied before this, because print adds to the transcript it is cut
    // from.
    print(line);
    qvhostScriptDriverLine(line);
    print(L"\n" + prompt);
  }
}

void QvHostConsole::pushFront(const std::vector<std::wstring>& lines) {
  m_inputs.insert(m_inputs.begin(), lines.begin(), lines.end());
  // The new lines sit ahead of the waiting answers and must be counted with them: 3 lines pushed
  // onto 2 answers make 5. Otherwise dropLispInputs would leave some answers behind as ordinary
  // input.
  if (m_lispPending > 0)
    m_lispPending += lines.size();
}

void QvHostConsole::pushLispInputs(const std::vector<std::wstring>& answers) {
  // Unread answers of an earlier call go first, so the count covers just the new ones.
  dropLispInputs();
  m_inputs.insert(m_inputs.begin(), answers.begin(), answers.end());
  m_lispPending = answers.size();
}

bool QvHostConsole::nextLispInput(std::wstring& line) {
  // Returns at once when no answers are left, rather than waiting in nextInput.
  if (m_lispPending == 0)
    return false;
  return nextInput(line);
}

void QvHostConsole::dropLispInputs() {
  m_inputs.erase(m_inputs.begin(), m_inputs.begin() + static_cast<std::ptrdiff_t>(m_lispPending));
  m_lispPending = 0;
}

void QvHostConsole::print(const std::wstring& text) {
  m_transcript += text;
  if (m_sink)
    m_sink(text);
}
