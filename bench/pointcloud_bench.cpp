// The definition of a scan of 10,000,000 points (count, bounds, properties)
// through the point-cloud module, against a plain loop reading the same
// file's header and records with fread. Goal: within 1.1x. Reports the load
// average beside the figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "load_average.h"
#include "pointcloud/DbPointCloudDefEx.h"

namespace {

const uint32_t kPoints = 10000000;
const size_t kHeader = 227;
const uint16_t kRecord = 28;  // point format 1: intensity and time, no colour

// A LAS 1.2 scan written once for the run and removed at its end.
struct ScanFile {
  std::string path = (std::filesystem::temp_directory_path() / "qv_pointcloud_bench.rcs").string();
  ScanFile() {
    std::string header(kHeader, '\0');
    // Fields such as the one at 105 are not aligned, hence memcpy. The argument's type decides how
    // many bytes are written, so callers cast to the exact width of the field.
    auto put = [&header](size_t at, auto value) { std::memcpy(&header[at], &value, sizeof value); };
    std::memcpy(&header[0], "LASF", 4);
    header[24] = 1;
    header[25] = 2;
    // The header's size and the offset of the point data are both 227, so the records start right
    // after the header. plainLoop seeks to the second value.
    put(94, static_cast<uint16_t>(kHeader));
    put(96, static_cast<uint32_t>(kHeader));
    header[104] = 1;
    put(105, kRecord);
    put(107, kPoints);
    // For each axis: the scale, then the maximum, then the minimum. For i = 1 they land at 139,
    // 195 and 203. The offsets between them stay zero, so a coordinate is just its integer times
    // 0.001.
    for (int i = 0; i < 3; ++i) {
      put(131 + 8 * i, 0.001);
      put(179 + 16 * i, 1000.0);
      put(187 + 16 * i, 0.0);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), file);
    // One block of 100,000 records is refilled and written 100 times, so the whole scan is never
    // held in memory. kPoints must stay a multiple of the block, or more records are written than
    // the header states.
    std::vector<char> records(static_cast<size_t>(kRecord) * 100000, '\0');
    for (uint32_t written = 0; written < kPoints; written += 100000) {
      for (uint32_t i = 0; i < 100000; ++i) {
        char* record = &records[static_cast<size_t>(i) * kRecord];
        // Scaled, x stays below 1000, y below 100 and z is 0.007, all inside the header's bounds.
        // Record 5 of the second block has x = 100005, which is 100.005, and y = 0.005.
        const int32_t xyz[3] = {static_cast<int32_t>((written + i) % 1000000), static_cast<int32_t>(i), 7};
        std::memcpy(record, xyz, sizeof xyz);
        // Runs through 0 to 255, so i = 300 gives 44. The bytes after it stay zero, including the
        // classification in byte 15.
        const uint16_t intensity = static_cast<uint16_t>(i & 0xFF);
        std::memcpy(record + 12, &intensity, 2);
      }
      std::fwrite(records.data(), 1, records.size(), file);
    }
    std::fclose(file);
  }
  ~ScanFile() { std::remove(path.c_str()); }
};

// The file is written on the first call. Both benchmarks call this before their loop, so the
// writing is not timed.
const ScanFile& scanFile() {
  static ScanFile file;
  return file;
}

void definition(benchmark::State& state) {
  const OdString path(std::wstring(scanFile().path.begin(), scanFile().path.end()));
  for (auto _ : state) {
    // Made anew each round, so nothing kept in the object is carried over from the round before.
    OdDbPointCloudDefEx definition;
    definition.setSourceFileName(path);
    OdGeExtents3d extents;
    benchmark::DoNotOptimize(definition.extents(extents));
    benchmark::DoNotOptimize(definition.totalPointsCount());
    for (int property = 1; property <= 5; ++property)
      benchmark::DoNotOptimize(definition.hasProperty(property));
  }
  state.counters["load"] = loadAverage();
}

void plainLoop(benchmark::State& state) {
  const std::string& path = scanFile().path;
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    char header[kHeader];
    if (std::fread(header, 1, kHeader, file) != kHeader)
      state.SkipWithError("short header");
    uint32_t offset, count;
    uint16_t length;
    double bounds[6];
    std::memcpy(&offset, header + 96, 4);
    std::memcpy(&length, header + 105, 2);
    std::memcpy(&count, header + 107, 4);
    // Six doubles in the order the header stores them: maximum then minimum, for x, y and z.
    std::memcpy(bounds, header + 179, sizeof bounds);
    std::fseek(file, offset, SEEK_SET);
    // 37449 records of 28 bytes are 1,048,572 bytes, just under 1 MiB.
    std::vector<char> chunk(static_cast<size_t>(length) * 37449);
    bool intensity = false, classification = false;
    for (uint32_t read = 0; read < count;) {
      // fread counts whole records, so a short last chunk needs no special case: 267 full chunks
      // leave 1,117 records for the last read. Zero ends the loop if the file holds fewer than the
      // header says.
      const size_t records = std::fread(chunk.data(), length, chunk.size() / length, file);
      if (records == 0)
        break;
      for (size_t i = 0; i < records; ++i) {
        const char* record = &chunk[i * length];
        // Once a flag is set its bytes are no longer tested. Intensity is found at the second
        // record, as the first holds 0, while classification, zero throughout this scan, is
        // checked in every record.
        intensity = intensity || record[12] != 0 || record[13] != 0;
        classification = classification || (record[15] & 0x1F) != 0;
      }
      read += static_cast<uint32_t>(records);
    }
    std::fclose(file);
    benchmark::DoNotOptimize(bounds);
    benchmark::DoNotOptimize(intensity);
    benchmark::DoNotOptimize(classification);
  }
  state.counters["load"] = loadAverage();
}

}  // namespace

BENCHMARK(definition)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(plainLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
