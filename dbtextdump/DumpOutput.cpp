#include "DumpOutput.h"

#include "OutputFile.h"
#include "win/CodePage.h"

namespace {

// Wide characters converted in one call, so that neither the code page's
// converter is set up per line nor a whole dump is copied at once.
const size_t kRunLength = 1 << 16;

bool writeRun(OutputFile& file, const std::wstring& run, std::vector<char>& bytes) {
  if (run.empty())
    return true;
  const int length = static_cast<int>(run.size());
  int needed = WideCharToMultiByte(CP_ACP, 0, run.c_str(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0)
    return false;
  bytes.resize(static_cast<size_t>(needed));
  int written = WideCharToMultiByte(CP_ACP, 0, run.c_str(), length, bytes.data(), needed, nullptr, nullptr);
  return written > 0 && file.write(bytes.data(), static_cast<size_t>(written));
}

}  // namespace

bool writeDumpLines(OutputFile& file, const DumpLines& lines) {
  std::wstring run;
  std::vector<char> bytes;
  for (const std::wstring& line : lines) {
    if (!run.empty() && run.size() + line.size() > kRunLength) {
      if (!writeRun(file, run, bytes))
        return false;
      run.clear();
    }
    run += line;
  }
  return writeRun(file, run, bytes);
}
