/*
 * Turns a database into UTF-8 dump text by running the dumper directly, then splits that text into
 * entity frames that tests look up by handle.
 */
#include "DumpSupport.h"

#include <sstream>

#include "DwgExportImpl.h"
#include "win/Text.h"

std::string dumpText(const DumpLines& lines) {
  std::wstring all;
  for (const std::wstring& line : lines)
    all += line;
  return qvwin::utf8(all);
}

std::string dumpOf(OdDbDatabase& db) {
  CDwgExportImpl dumper;
  dumper.database = &db;
  dumper.dumpDatabase();
  return dumpText(dumper.lines);
}

std::vector<EntityFrame> entityFrames(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  std::vector<EntityFrame> frames;
  // Start, own handle, block name and the nine common lines come first.
  const size_t kCommonEnd = 12;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "\tAcDbEntity Start")
      continue;
    EntityFrame frame{lines[i + 1].substr(std::string("\tOwn Handle : ").size()), "", 0};
    size_t end = i;
    while (lines[end] != "\tAcDbEntity End")
      ++end;
    // Start at i, handle at i + 1, block name at i + 2 and common lines up to i + 11 put the class
    // line at i + 12. With the end at i + 17, 17 - 12 - 1 = 4 lines follow it.
    size_t classAt = i + kCommonEnd;
    if (classAt < end) {
      frame.classLine = lines[classAt].substr(1);
      frame.classLines = end - classAt - 1;
    }
    frames.push_back(frame);
    i = end;
  }
  return frames;
}

std::string handleOf(const OdDbObjectId& id) {
  return qvwin::utf8(CDwgExportImpl::handleText(id));
}
