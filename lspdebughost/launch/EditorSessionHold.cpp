/*
 * Keeps at most one hold on the host session, until the editor's session ends, the run fails, or
 * the started process exits without having connected. One mutex guards the flags, and the event
 * tells the waiting run that a session connected or the hold was released.
 */
#include "launch/EditorSessionHold.h"

#include <mutex>

#include "host/SessionHold.h"
#include "win/Handle.h"
#include "win/Sync.h"

namespace {

struct HoldState {
  std::mutex lock;
  bool held = false;
  bool connected = false;
  // Manual reset: once set it stays set, so a connection made before the wait begins is still
  // seen.
  HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

HoldState& state() {
  static HoldState instance;
  return instance;
}

// REQUIRES: the state's lock is held.
void release(HoldState& hold) {
  if (hold.held)
    qvhostReleaseSession(&hold);
  hold.held = false;
  hold.connected = false;
}

}  // namespace

void holdHostForEditor() {
  HoldState& hold = state();
  std::lock_guard<std::mutex> guard(hold.lock);
  if (!hold.held) {
    hold.held = true;
    hold.connected = false;
    ResetEvent(hold.wake);
    qvhostHoldSession(&hold);
  }
}

void awaitEditor(HANDLE process) {
  if (!process)
    return;
  HoldState& hold = state();
  HANDLE waits[2] = {process, hold.wake};
  DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  CloseHandle(process);
  std::lock_guard<std::mutex> guard(hold.lock);
  // When both objects are signalled the process's index is the one reported, so the connection is
  // checked as well.
  if (woken == WAIT_OBJECT_0 && !hold.connected)
    release(hold);
}

void releaseEditorHold() {
  HoldState& hold = state();
  std::lock_guard<std::mutex> guard(hold.lock);
  release(hold);
  SetEvent(hold.wake);
}

void editorSessionConnected() {
  HoldState& hold = state();
  std::lock_guard<std::mutex> guard(hold.lock);
  if (hold.held) {
    hold.connected = true;
    SetEvent(hold.wake);
  }
}

void editorSessionDisconnected() {
  HoldState& hold = state();
  std::lock_guard<std::mutex> guard(hold.lock);
  if (hold.connected)
    release(hold);
}
