/*
 * Holds the text screen's state in one shared object: shown or not, paging or not, and a queue of
 * answers for listings. qvhostQueueListAnswer adds answers at the back and qvedListCancelled uses
 * them up from the front.
 */
#include "host/TextScreen.h"

#include <deque>

#include "host/ResBuf.h"

namespace {

struct TextScreen {
  bool shown = false;
  bool paging = false;
  std::deque<bool> listAnswers;
};

TextScreen& screen() {
  static TextScreen instance;
  return instance;
}

}  // namespace

int qvedTextScr() {
  screen().shown = true;
  return RTNORM;
}

int qvedGraphScr() {
  screen().shown = false;
  return RTNORM;
}

bool qvhostTextScreenShown() {
  return screen().shown;
}

void qvedSetPrintfPageMode(bool paging) {
  screen().paging = paging;
}

bool qvhostPrintfPageMode() {
  return screen().paging;
}

bool qvedListCancelled() {
  auto& answers = screen().listAnswers;
  // An empty queue means not cancelled.
  if (answers.empty())
    return false;
  const bool cancelled = answers.front();
  answers.pop_front();
  return cancelled;
}

void qvhostQueueListAnswer(bool cancelled) {
  screen().listAnswers.push_back(cancelled);
}

void qvhostResetTextScreen() {
  screen() = TextScreen{};
}
