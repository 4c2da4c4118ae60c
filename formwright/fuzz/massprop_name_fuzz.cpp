// Reads bytes as the report-file name typed at MASSPROP's file prompt: the
// name rule and the completion against a default path. A completed path
// must end in ".mpr" and never keep a character the rule refuses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/ResBuf.h"
#include "sections/MassPropFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring typed;
  for (size_t i = 0; i + 1 < size; i += 2)
    typed += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
  const MassPropName name = completeMassPropName(typed, L"/drawings/part.mpr");
  if (name.status == RTNORM) {
    if (name.path.size() < 4 || name.path.compare(name.path.size() - 4, 4, L".mpr") != 0)
      abort();
    if (name.path.find_first_of(L"*<>?|") != std::wstring::npos)
      abort();
  } else if (name.status != RTERROR) {
    abort();
  }
  splitMassPropPath(typed);
  return 0;
}
