// SOLIDEDIT shows the picked faces and edges highlighted while it asks what
// to do with them, and leaves no highlight behind, whether the command ends
// or is cancelled.
#include <string>
#include <vector>

#include "CommandFixture.h"

namespace {

class SolidEditHighlight : public CommandFixture {
protected:
  static OdDbObjectId addBox() {
    auto* solid = new OdDb3dSolid;
    EXPECT_EQ(solid->createBox(2, 3, 4), eOk);
    return addToModelSpace(solid);
  }
  // "F1 E2": what is highlighted on the entity, in highlight order.
  static std::wstring highlighted(const OdDbObjectId& id) {
    std::wstring text;
    for (const OdDbFullSubentPath& path : odGsHighlightedPaths(id)) {
      const OdDbSubentId subent = path.subentId();
      text += std::wstring(text.empty() ? L"" : L" ") + (subent.type() == OdDb::kFaceSubentType ? L"F" : L"E") +
              std::to_wstring(subent.index());
    }
    return text;
  }
};

TEST_F(SolidEditHighlight, PickedFacesAndEdgesAreHighlightedUntilTheStepIsOver) {
  struct Case {
    const char* label;
    std::vector<std::wstring> lines;  // %H stands for the box's handle
    const wchar_t* prompt;            // what was highlighted the last time this was asked
    const wchar_t* shown;
  };
  const std::vector<Case> cases = {
      {"faces copied",
       {L"F", L"C", L"%H/F1", L"%H/F2", L"", L"0,0,0", L"0,0,5", L"X", L"X"},
       L"指定基点或位移",
       L"F1 F2"},
      {"face copy cancelled", {L"F", L"C", L"%H/F3", L"", L"^C"}, L"指定基点或位移", L"F3"},
      {"edges copied",
       {L"E", L"C", L"%H/E1", L"%H/E2", L"", L"0,0,0", L"10,0,0", L"X", L"X"},
       L"指定基点或位移",
       L"E1 E2"},
      {"edge picks undone, then cancelled", {L"E", L"L", L"%H/E1", L"%H/E2", L"U", L"^C"}, L"选择边或", L"E1"},
      {"edge removed, then cancelled", {L"E", L"C", L"%H/E1", L"%H/E2", L"R", L"%H/E1", L"^C"}, L"删除边或", L"E2"},
      {"shell cancelled at the distance", {L"B", L"S", L"%H@0,0,0", L"%H/F4", L"", L"^C"}, L"输入抽壳偏移距离", L"F4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    const OdDbObjectId box = addBox();
    std::wstring handle = pickAt(box, L"0,0,0");
    handle = handle.substr(0, handle.find(L'@'));
    std::wstring shown = L"(never asked)";
    console().setSink([&](const std::wstring& text) {
      if (text.find(c.prompt) != std::wstring::npos)
        shown = highlighted(box);
    });
    console().pushInput(L"SOLIDEDIT");
    for (std::wstring line : c.lines) {
      if (line.compare(0, 2, L"%H") == 0)
        line = handle + line.substr(2);
      console().pushInput(line);
    }
    QvHost::instance().runScript();
    console().setSink(nullptr);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(highlighted(box), L"");
    TearDown();
  }
}

}  // namespace
