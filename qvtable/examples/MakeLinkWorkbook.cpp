// Writes the workbook the data-link example links to: the path given.
#include <cstdio>

#include "FixtureWorkbooks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WORKBOOK.xlsx\n", argv[0]);
    return 2;
  }
  return qvcom::fixtures::makeLinkWorkbook(argv[1]) ? 0 : 1;
}
