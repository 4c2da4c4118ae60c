#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string programFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// The host program run on a script that dumps the drawing: with --autotest
// the harness window is there before the module loads, so EXPORTTXT asks
// for the path alone; without it the path is taken for the guard number.
TEST(QvadAutoTest, TheHarnessWindowLetsExportTxtRunUnguarded) {
  char folder[] = "/tmp/qvad-autotest-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string script = std::string(folder) + "/dump.scr", dump = std::string(folder) + "/dump.txt";
  std::ofstream(script) << "EXPORTTXT\n" << dump << "\n";
  for (bool autotest : {false, true}) {
    std::string command = "QV_HOME=" + std::string(folder) + "/home " + programFolder() + "/qvad " +
                          (autotest ? "--autotest " : "") + "--load dbtextdump.qmx " + script +
                          " </dev/null >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream written(dump);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, autotest ? "AcDbLayerTable" : "") << autotest;
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
