// BEGINAUTOTEST, RECORDCAP and ENDAUTOTEST.
#include "TestRecord.h"

#include <cstring>

#include "OutputFile.h"
#include "TestCommands.h"
#include "host/EdInput.h"
#include "oda/DbDatabase.h"
#include "win/ProcessInfo.h"

// The list is built on first use and shared by the three commands, which add to it across separate
// runs.
std::vector<tag_CurProcessInfo>& sampleList() {
  static std::vector<tag_CurProcessInfo> samples;
  return samples;
}

size_t addSample(const tag_CurProcessInfo& sample) {
  sampleList().push_back(sample);
  return sampleList().size() - 1;
}

uint64_t currentWorkingSetSize() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    return 0;
  return counters.WorkingSetSize;
}

tag_CurProcessInfo takeSample(int32_t flag) {
  tag_CurProcessInfo sample;
  // The whole struct is later copied into the record file, so every byte, `reserved` included,
  // starts as zero.
  std::memset(&sample, 0, sizeof sample);
  sample.workingSetSize = currentWorkingSetSize();
  sample.tickCount = GetTickCount();
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  sample.objectCount = database ? database->approxNumObjects() : 0;
  sample.flag = flag;
  return sample;
}

void setSampleName(tag_CurProcessInfo& sample, const wchar_t* name) {
  std::memset(sample.name, 0, sizeof sample.name);
  size_t units = 0;
  for (const wchar_t* c = name; c && *c; ++c) {
    auto code = static_cast<uint32_t>(*c);
    size_t needed = code > 0xFFFF ? 2 : 1;
    // Checked before anything is written, so a surrogate pair is never split and the last unit
    // stays zero. With 62 units used, a pair would make 64 and the name ends there.
    if (units + needed > 63)
      break;
    if (code > 0xFFFF) {
      // For 0x1F600 the rest is 0xF600, which gives the units 0xD83D and 0xDE00.
      code -= 0x10000;
      sample.name[units++] = static_cast<uint16_t>(0xD800 + (code >> 10));
      sample.name[units++] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
    } else {
      sample.name[units++] = static_cast<uint16_t>(code);
    }
  }
}

std::vector<uint8_t> recordFileBytes(const std::vector<tag_CurProcessInfo>& samples) {
  const int64_t count = static_cast<int64_t>(samples.size());
  const int32_t length = sizeof(tag_CurProcessInfo);
  // The count takes 8 bytes and each sample 4 + 152, so two samples make 8 + 2 * 156 = 320 bytes,
  // just what the copies below fill.
  std::vector<uint8_t> bytes(sizeof count + samples.size() * (sizeof length + sizeof(tag_CurProcessInfo)));
  uint8_t* out = bytes.data();
  std::memcpy(out, &count, sizeof count);
  out += sizeof count;
  for (const tag_CurProcessInfo& sample : samples) {
    std::memcpy(out, &length, sizeof length);
    std::memcpy(out + sizeof length, &sample, sizeof sample);
    out += sizeof length + sizeof sample;
  }
  return bytes;
}

void beginAutoTest() {
  tag_CurProcessInfo sample = takeSample(0);
  setSampleName(sample, L"BEGIN");
  addSample(sample);
}

void recordCap() {
  // Taken before the prompt, so its figures are from before the wait for the name. It is added
  // only once a name was given; a cancelled prompt adds neither sample of the pair.
  tag_CurProcessInfo first = takeSample(1);
  wchar_t name[64] = {};
  if (qvedGetString(0, L"Command Name:", name, 64) != RTNORM)
    return;
  setSampleName(first, name);
  addSample(first);
  tag_CurProcessInfo second = takeSample(0);
  setSampleName(second, name);
  addSample(second);
}

void endAutoTest() {
  tag_CurProcessInfo sample = takeSample(1);
  setSampleName(sample, L"END");
  addSample(sample);
  wchar_t path[256] = {};
  if (qvedGetString(0, L"File Name:", path, 256) != RTNORM)
    return;
  // The samples stay for the next try unless the file was written whole.
  OutputFile file;
  if (!file.open(path))
    return;
  std::vector<uint8_t> bytes = recordFileBytes(sampleList());
  // The result can be ignored here because the file remembers a failed write and close then
  // returns false.
  file.write(bytes.data(), bytes.size());
  if (file.close())
    sampleList().clear();
}
