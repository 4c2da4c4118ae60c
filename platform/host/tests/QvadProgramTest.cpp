/*
 * Runs the qvad program as a process of its own and checks its exit status and what it prints.
 * runQvad looks for the program in the folder of the test binary, so the two have to be built side
 * by side, and collects standard output and standard error as one text.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string programFolder() {
  char path[4096];
  // readlink writes no terminator, so the string is made from the returned length; a failure gives
  // an empty path.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// Runs qvad with the arguments and an empty standard input (a script of
// "-" must not wait on the terminal); returns its exit status and output.
int runQvad(const std::string& arguments, std::string& output) {
  std::string command = programFolder() + "/qvad " + arguments + " </dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  int status = pclose(pipe);
  // pclose returns a wait status, not the exit code. A program ended by a signal gives -1, as does
  // a pipe that can't be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QvadProgram, HelpTellsHowToRunAScript) {
  std::string output;
  EXPECT_EQ(runQvad("--help", output), 0);
  EXPECT_NE(output.find("Usage: qvad"), std::string::npos);
  EXPECT_NE(output.find("SCRIPT"), std::string::npos);
  EXPECT_NE(output.find("^C"), std::string::npos);
}

TEST(QvadProgram, RunsAScriptFilePrintsTheCommandLineAndEndsWithSuccess) {
  char path[] = "/tmp/qvad-script-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // An unknown command is reported in the output, but the run still counts as a success.
  std::ofstream(path) << "NOSUCH\n\n";
  std::string output;
  EXPECT_EQ(runQvad(path, output), 0);
  unlink(path);
  EXPECT_NE(output.find("Command: NOSUCH\nUnknown command \"NOSUCH\"."), std::string::npos) << output;
}

TEST(QvadProgram, MissingScriptOrModuleFails) {
  std::string output;
  EXPECT_EQ(runQvad("/nonexistent/script.scr", output), 2);
  EXPECT_EQ(runQvad("--load nosuch.qmx -", output), 2);
}

}  // namespace
