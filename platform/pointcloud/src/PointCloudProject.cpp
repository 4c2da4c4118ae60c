/*
 * Turns project text into a transform and a list of scan paths, giving up at the first line it
 * cannot accept. After the exact first line, the leading word of each line decides how it is
 * parsed, and transform and scan lines may come in any order. The file reader loads the whole text
 * and passes it to the same parser. Scan paths are judged as text only, without looking at the
 * disk.
 */
#include "pointcloud/PointCloudProject.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

constexpr size_t kMaxText = 16u << 20;
constexpr size_t kMaxScans = 65536;

// The word must end at a blank or at the end of the line, so "scanner a" is not taken for a scan
// line.
bool startsWith(const std::string& line, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return line.compare(0, n, word) == 0 && (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool readTransform(const std::string& numbers, double (&transform)[3][4]) {
  std::istringstream in(numbers);
  // Keeps '.' as the decimal point whatever the program's locale is.
  in.imbue(std::locale::classic());
  for (auto& row : transform)
    for (double& value : row)
      if (!(in >> value) || !std::isfinite(value))
        return false;
  std::string rest;
  // Anything left after the twelfth number makes the line invalid.
  if (in >> rest)
    return false;
  const double(&m)[3][4] = transform;
  // Determinant of the left 3 x 3 part; the translation column has no say in it. A uniform scale
  // of 0.001 gives 1e-9 and passes, 0.00001 gives 1e-15 and fails.
  const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  return std::isfinite(determinant) && std::fabs(determinant) > 1e-12;
}

// A path inside the project's folder: relative, no control character, no
// step up.
bool isScanPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'))
    return false;
  // Unsigned, so that UTF-8 bytes above 0x7f are not negative and mistaken for control characters.
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\')
      return false;
  std::istringstream parts(path);
  std::string part;
  // Compares whole parts: "a/../b" fails, while "a..b/c" passes.
  while (std::getline(parts, part, '/'))
    if (part == "..")
      return false;
  return true;
}

}  // namespace

bool qvParsePointCloudProject(const std::string& text, QvPointCloudProject& project) {
  project = QvPointCloudProject();
  if (text.size() > kMaxText)
    return false;
  std::istringstream lines(text);
  std::string line;
  bool headerSeen = false, transformSeen = false;
  while (std::getline(lines, line)) {
    // getline removes only the LF; the CR has to go before the exact comparison with the first
    // line.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!headerSeen) {
      if (line != "QVRCP 1")
        return false;
      headerSeen = true;
      continue;
    }
    const std::string content = trimmed(line);
    if (content.empty() || content[0] == '#')
      continue;
    if (startsWith(content, "transform")) {
      if (transformSeen || !readTransform(content.substr(9), project.transform))
        return false;
      transformSeen = true;
    } else if (startsWith(content, "scan")) {
      // Blanks inside the path survive: "scan  north wing.rcs " gives "north wing.rcs".
      const std::string path = trimmed(content.substr(4));
      if (!isScanPath(path) || project.scans.size() >= kMaxScans)
        return false;
      project.scans.push_back(path);
    } else {
      return false;
    }
  }
  // False for empty text, which never enters the loop.
  return headerSeen;
}

bool qvReadPointCloudProjectFile(const std::string& path, QvPointCloudProject& project) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    return false;
  std::string text;
  char buffer[65536];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    // Tested before appending, so the text held never exceeds the limit.
    if (text.size() + read > kMaxText)
      return false;
    text.append(buffer, read);
  }
  // fread returns 0 both at the end and on an error, so a text cut short by an error is rejected
  // here.
  return !std::ferror(file.get()) && qvParsePointCloudProject(text, project);
}
