/*
 * Picks the data folder from QV_HOME, XDG_DATA_HOME or HOME, in that order, and creates it before
 * returning its path.
 */
#include "win/Home.h"

#include <sys/stat.h>

#include <cstdlib>

namespace qvwin {

namespace {

void makeFolders(const std::string& path) {
  // Starting at 1 skips the root slash: /a/b makes /a, then /a/b. For an existing folder mkdir
  // merely fails.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
  mkdir(path.c_str(), 0700);
}

}  // namespace

std::string homeFolder() {
  std::string home;
  if (const char* qvHome = std::getenv("QV_HOME"); qvHome && *qvHome)
    home = qvHome;
  else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    home = std::string(data) + "/qvad";
  else
    home = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.local/share/qvad";
  makeFolders(home);
  return home;
}

}  // namespace qvwin
