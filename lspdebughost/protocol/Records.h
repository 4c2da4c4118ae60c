// The records of the debug protocol. The host's LISP engine fills or reads
// the first four by address (host/LispDebug.h), so their layout is checked
// here against what the engine expects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/LispDebug.h"

static_assert(sizeof(std::string) == 32 && sizeof(std::vector<int32_t>) == 24, "the run-time's string and array");
static_assert(sizeof(ProgramInfo) == 56, "ProgramInfo: file 0, lines 32");
static_assert(sizeof(StackFrameInfo) == 80, "StackFrameInfo: name 0, fileName 32, then four integers from 64");
static_assert(sizeof(StopInfo) == 176, "StopInfo: frames 0, four strings from 24, five integers from 152");
static_assert(sizeof(NotificationTable) == 40, "NotificationTable: ten 32-bit integers");

// What one editor message asks, as the parse side hands it on.
struct CommandRecord {
  CommandRecord() { clear(); }
  void clear();

  char command[128];
  char text[2048];
  char file[2048];
  char type[2048];
  std::vector<int32_t> lines;
};

// Copies at most size - 1 bytes of the text and a zero byte.
template <size_t N>
void copyBounded(char (&target)[N], const std::string& text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(target, n);
  target[n] = '\0';
}
