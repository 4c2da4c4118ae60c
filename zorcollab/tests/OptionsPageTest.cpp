// The collaboration tab of the options: its intervals' ranges, and what it
// tells the option observers.
#include "CollabFixture.h"
#include "core/ResourceScope.h"
#include "host/Console.h"
#include "mfc/DialogDriver.h"
#include "projects/ClientSettings.h"
#include "projects/OptionDlg.h"

namespace {

// Creates the options page as a window of its own, types and clicks in its controls, calls save()
// and looks at the stored settings, the message boxes and the masks sent to a registered reactor.
// The recorder appends one mask for each notification, so a test can compare a whole series of
// saves in order. It is registered by address and has to be removed before it goes out of scope.
struct Recorder : zorcollab::CConfigReactor {
  void configChanged(int mask) override { masks.push_back(mask); }
  std::vector<int> masks;
};

class OptionsPage : public CollabFixture {
protected:
  void SetUp() override {
    CollabFixture::SetUp();
    ASSERT_TRUE(page.Create(COptionDlg::kTemplateId, nullptr));
  }
  void TearDown() override {
    page.DestroyWindow();
    CollabFixture::TearDown();
  }
  zorcollab::CResourceScope scope;
  COptionDlg page;
};

TEST_F(OptionsPage, IntervalsOutOfRangeAreRefusedAndNothingIsSaved) {
  // Each limit is tried on the edge and one step outside: the refresh interval takes 1 to 1440,
  // the sync interval 1 to 600. One bad value refuses both, as with 30 and 601.
  const struct {
    const wchar_t *refresh, *sync;
    bool saved;
  } cases[] = {
      {L"0", L"1", false},   {L"1441", L"1", false}, {L"30", L"0", false},
      {L"30", L"601", false}, {L"1440", L"600", true}, {L"1", L"1", true},
  };
  for (const auto& c : cases) {
    // No case types 77, so finding it again after save() means that nothing was written.
    setClientDWord(L"REFRESHINTEVAL", 77);
    messageBoxes.clear();
    qvmfc::typeText(page, L"5349", c.refresh);
    qvmfc::typeText(page, L"5350", c.sync);
    page.save();
    const bool saved = zorcollab::getClientDWord(L"REFRESHINTEVAL", 0) != 77;
    EXPECT_EQ(saved, c.saved) << narrow(c.refresh) << " " << narrow(c.sync);
    EXPECT_EQ(messageBoxes.size(), c.saved ? 0u : 1u) << narrow(c.refresh) << " " << narrow(c.sync);
    if (c.saved) {
      EXPECT_EQ(zorcollab::getClientDWord(L"REFRESHINTEVAL", 0), std::stoi(c.refresh));
      EXPECT_EQ(zorcollab::getClientDWord(L"SYNCINTEVAL", 0), std::stoi(c.sync));
      EXPECT_EQ(zorcollab::refreshInterval(), std::stoi(c.refresh)) << "the running value follows";
    }
  }
}

TEST_F(OptionsPage, TheObserversHearWhatChangedSinceThePageOpened) {
  Recorder recorder;
  zorcollab::addConfigReactor(&recorder);
  // Nothing has been touched yet, and the recorder is still called, with mask 0.
  page.save();
  qvmfc::typeText(page, L"5350", L"5");
  page.save();
  // The same colour again is no change; another one is.
  const std::wstring newColour = std::to_wstring(page.colourButtons[2].color.colorIndex());
  // The answer is queued before the click, because the colour choice takes its input from the
  // console while the click is handled.
  QvHostConsole::instance().pushInput(newColour);
  qvmfc::clickControl(page, L"5353");
  page.changed = 0;
  page.save();
  QvHostConsole::instance().pushInput(L"5");
  qvmfc::clickControl(page, L"5353");
  page.save();
  // Cleared so that the next save reports 0x8 by itself, without the 0x4 of the colour change
  // before it.
  page.changed = 0;
  qvmfc::clickControl(page, L"5362");
  page.save();
  zorcollab::removeConfigReactor(&recorder);
  // In the order of the five saves: nothing, the sync interval, the same colour, another colour,
  // the grey switch.
  EXPECT_EQ(recorder.masks, (std::vector<int>{0, 0x2, 0, 0x4, 0x8}));
  EXPECT_EQ(zorcollab::getClientDWord(L"NEWCOLOR", 0), static_cast<int>(OdCmEntityColor(5).color()));
  EXPECT_EQ(zorcollab::getClientDWord(L"REFGREY", 0), 1);
}

}  // namespace
