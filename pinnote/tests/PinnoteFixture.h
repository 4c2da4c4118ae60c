// A fresh host session with the multileader module loaded, for running its
// commands from scripted input and looking at the multileaders they make.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Console.h"
#include "oda/DbMLeader.h"

class PinnoteFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  static void run(const std::vector<std::wstring>& lines);
  static bool printed(const std::wstring& text) { return console().transcript().find(text) != std::wstring::npos; }
  static OdDbDatabase* database();
  // The multileaders of model space that are not erased, in drawing order.
  static std::vector<OdDbObjectId> mleaders();
  // What DBLIST would print of the multileader.
  static std::wstring dump(const OdDbObjectId& id);
  // A block of that name holding a circle and the attribute definitions
  // (tag, prompt, default; flags verifiable / preset / constant).
  struct Attdef {
    const wchar_t* tag;
    const wchar_t* prompt;
    const wchar_t* value;
    bool verifiable = false, preset = false, constant = false;
  };
  static OdDbObjectId addBlock(const wchar_t* name, const std::vector<Attdef>& attributes = {});
  // A text multileader with one leader whose lines run through the points
  // (the arrowhead first); the text hangs from the last line's last point.
  // Its plane passes nearest the origin, so the command's UCS is the world's
  // for multileaders in the XY plane.
  static OdDbObjectId addTextMLeader(const std::vector<std::vector<OdGePoint3d>>& lines,
                                     const OdGeVector3d& normal = OdGeVector3d::kZAxis,
                                     const wchar_t* contents = L"Note");
  static void setCurrentStyle(void (*change)(OdDbMLeaderStyle*));
  // The script input that picks the entity.
  static std::wstring pick(const OdDbObjectId& id);
  // A value of the user's profile key: a text, or a number as text;
  // "<none>" when it is missing.
  static std::wstring profileValue(const wchar_t* name);
  static void setProfileText(const wchar_t* name, const wchar_t* value);
  static void setProfileDword(const wchar_t* name, uint32_t value);

private:
  std::string m_home;
};

// Opens for read and closes on leaving the scope.
class OpenedMLeader {
public:
  explicit OpenedMLeader(const OdDbObjectId& id);
  ~OpenedMLeader();
  OdDbMLeader* operator->() const { return m_leader; }

private:
  OdDbMLeader* m_leader = nullptr;
};
