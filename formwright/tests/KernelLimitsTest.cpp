// Sizes past what the modeller can measure, typed at the commands: nothing
// is drawn, the host stays up, and DBLIST lists what the drawing holds.
#include <functional>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/DbHelix.h"
#include "oda/DbSurface.h"

namespace {

class KernelLimits : public CommandFixture {
protected:
  // Adds the circle when called, not when the table is built, so it has to run after the drawing
  // is cleared.
  static std::vector<std::wstring> extrudedCircle() {
    auto* circle = new OdDbCircle;
    circle->setRadius(1e308);
    return {L"EXTRUDE", pickAt(addToModelSpace(circle), L"1e308,0,0"), L"", L"5"};
  }
};

TEST_F(KernelLimits, SizesTooLargeToMeasureDrawNothing) {
  using Script = std::function<std::vector<std::wstring>()>;
  // Wraps fixed lines as a callable, so they share a table with the script that must create an
  // entity first.
  auto typed = [](std::vector<std::wstring> lines) -> Script { return [lines] { return lines; }; };
  // Squaring 1e308 or 1e200 already exceeds the range of a double, about 1.8e308, so areas and
  // volumes overflow to infinity.
  const std::vector<std::pair<const char*, Script>> cases = {
      {"cylinder", typed({L"CYLINDER", L"0,0,0", L"1e308", L"1e308"})},
      {"sphere", typed({L"SPHERE", L"0,0,0", L"1e308"})},
      {"box", typed({L"BOX", L"0,0,0", L"C", L"1e200"})},
      {"helix", typed({L"HELIX", L"0,0,0", L"1e308", L"", L""})},
      {"extruded circle", extrudedCircle},
  };
  for (const auto& [label, script] : cases) {
    SCOPED_TRACE(label);
    clearDrawing();
    const std::vector<std::wstring> lines = script();
    for (const std::wstring& line : lines)
      console().pushInput(line);
    EXPECT_NO_THROW(QvHost::instance().runScript());
    // A command that refuses a size early can leave lines unread, and these would otherwise run
    // ahead of DBLIST.
    console().clearInputs();
    EXPECT_TRUE(idsOf<OdDb3dSolid>().empty());
    EXPECT_TRUE(idsOf<OdDbHelix>().empty());
    EXPECT_TRUE(idsOf<OdDbSurface>().empty());
    console().clearTranscript();
    // In the last case the huge source circle is still in the drawing, so the listing has to print
    // its figures too.
    run({L"DBLIST"});
    EXPECT_FALSE(printed(L"nan")) << "no number in the listing is NaN";
  }
}

}  // namespace
