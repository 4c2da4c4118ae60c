// The project text format: what a project lists and which texts are unusable.
#include <gtest/gtest.h>

#include <string>

#include "pointcloud/PointCloudProject.h"

namespace {

// Line ends with a carriage return, comments, blank lines and repeated spaces are all accepted.
// Spaces around a path are dropped, those inside it stay, and a leading "./" is kept as written.
TEST(PointCloudProject, ListsScansInOrderWithTheirTransform) {
  QvPointCloudProject project;
  ASSERT_TRUE(qvParsePointCloudProject("QVRCP 1\r\n# site survey\n\n"
                                       "transform 0 -1 0 10  1 0 0 20  0 0 1 -5\n"
                                       "scan north/one.rcs\n  scan   two scan.rcs  \nscan ./three.rcs\n",
                                       project));
  EXPECT_EQ(project.scans, (std::vector<std::string>{"north/one.rcs", "two scan.rcs", "./three.rcs"}));
  EXPECT_EQ(project.transform[0][1], -1);
  // The twelve numbers fill three rows of four, and the last of each row is the shift.
  EXPECT_EQ(project.transform[1][3], 20);
  EXPECT_EQ(project.transform[2][3], -5);

  // The same object is parsed into again, so the parser must clear the earlier scans and put the
  // identity back.
  ASSERT_TRUE(qvParsePointCloudProject("QVRCP 1\n", project));
  EXPECT_TRUE(project.scans.empty());
  EXPECT_EQ(project.transform[0][0], 1);
  EXPECT_EQ(project.transform[0][3], 0);
}

// Each text breaks one rule. The transforms have 11 and 13 numbers where 12 are needed, or a last
// row of zeros that flattens z. The longest text is a valid header and a comment of 16 MiB, so its
// size alone makes it unusable.
TEST(PointCloudProject, UnusableTexts) {
  const std::string header = "QVRCP 1\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another header", "QVRCP 2\nscan a.rcs\n"},
      {"header after a line", "\nQVRCP 1\n"},
      {"unknown line", header + "scans a.rcs\n"},
      {"empty scan path", header + "scan   \n"},
      {"absolute scan path", header + "scan /etc/a.rcs\n"},
      {"drive letter", header + "scan C:a.rcs\n"},
      {"backslash", header + "scan ..\\a.rcs\n"},
      {"climbing out", header + "scan north/../../a.rcs\n"},
      {"control character", header + "scan a\x01.rcs\n"},
      {"short transform", header + "transform 1 0 0 0 0 1 0 0 0 0 1\n"},
      {"long transform", header + "transform 1 0 0 0 0 1 0 0 0 0 1 0 7\n"},
      {"transform not a number", header + "transform 1 0 0 0 0 1 0 0 0 0 nan 0\n"},
      {"infinite transform", header + "transform 1 0 0 inf 0 1 0 0 0 0 1 0\n"},
      {"flat transform", header + "transform 1 0 0 0 0 1 0 0 0 0 0 0\n"},
      {"two transforms", header + "transform 1 0 0 0 0 1 0 0 0 0 1 0\ntransform 1 0 0 0 0 1 0 0 0 0 1 0\n"},
      {"too long", header + std::string(16u << 20, '#')},
  };
  for (const Case& c : cases) {
    QvPointCloudProject project;
    EXPECT_FALSE(qvParsePointCloudProject(c.text, project)) << c.name;
  }
}

}  // namespace
