// Runs when the library loads, so a suspended program waits before its
// main: every program of the system links this library.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "SuspendedStart.h"

namespace {

__attribute__((constructor)) void waitForResume() {
  const char* named = std::getenv(qvwin::kResumeVariable);
  if (!named || std::to_string(qvwin::kResumeDescriptor) != named)
    return;
  unsetenv(qvwin::kResumeVariable);  // not for the programs this one starts
  char go = 0;
  ssize_t got;
  do {
    got = read(qvwin::kResumeDescriptor, &go, 1);
  } while (got < 0 && errno == EINTR);
  close(qvwin::kResumeDescriptor);
  if (got != 1)
    _exit(1);  // the starter ended without letting this program run
}

}  // namespace
