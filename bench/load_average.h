// The machine's load average over the last minute, printed beside the
// figures of a benchmark run on a shared machine.
#pragma once
#include <cstdio>

inline double loadAverage() {
  double load = -1;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1)
      load = -1;
    std::fclose(file);
  }
  return load;
}
