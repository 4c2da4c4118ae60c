#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "loader/DCLLoader.h"
#include "support/ResourceModule.h"
#include "win/Text.h"

namespace DCLNamespace {
namespace {

using testing::TempFolder;
using testing::utf8Messages;

class Loader : public ::testing::Test {
 protected:
  void SetUp() override { openResourceModule(); }
  void TearDown() override { closeResourceModule(); }

  // Loads the source from a file; returns the id, or 0 on failure.
  int32_t load(const std::string& source, const std::string& name = "dialog.dcl") {
    std::string path = folder.write(name, source);
    int32_t id = 0;
    return loader.loadFile(qvwin::wide(path).c_str(), &id) ? id : 0;
  }
  std::vector<std::string> messages() { return utf8Messages(loader.messages()); }

  TempFolder folder;
  DCLLoader loader;
};

TEST_F(Loader, Smoke) {
  int32_t id = load("d : dialog { label = \"x\"; ok_cancel; }");
  EXPECT_EQ(id, 1) << ::testing::PrintToString(messages());
  EXPECT_NE(loader.findDialogDefinition(L"d", id), nullptr);
}

}  // namespace
}  // namespace DCLNamespace
