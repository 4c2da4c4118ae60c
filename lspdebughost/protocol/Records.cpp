#include "protocol/Records.h"

#include <cstring>

void CommandRecord::clear() {
  std::memset(command, 0, sizeof command);
  std::memset(text, 0, sizeof text);
  std::memset(file, 0, sizeof file);
  std::memset(type, 0, sizeof type);
  lines.clear();
}
