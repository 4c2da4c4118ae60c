// A private $QV_HOME for each test, removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

class TempHome : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/qv-home-XXXXXX";
    // mkdtemp replaces the X's in place, so folder must be a writable array and holds the real
    // path only after this call.
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_home = folder;
    setenv("QV_HOME", folder, 1);
  }
  void TearDown() override {
    std::system(("rm -rf " + m_home).c_str());
    unsetenv("QV_HOME");
  }
  const std::string& home() const { return m_home; }

private:
  std::string m_home;
};
