/*
 * Runs modal dialogs without a user and checks what they return, record, paint and report. A
 * driver registered by class name or template id is called from the modal loop and clicks or moves
 * the mouse in the user's place. The fixture loads the resource module and gathers notices, then
 * removes drivers and sink so that no test affects the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/Controls.h"
#include "mfc/DataExchange.h"
#include "mfc/Dc.h"
#include "mfc/DialogDriver.h"
#include "win/Module.h"

namespace {

// Logs the calls it receives in events, so that a test can check their order as well as their
// arrival.
class CountingDialog : public CDialog {
  DECLARE_DYNAMIC(CountingDialog)

public:
  explicit CountingDialog(HINSTANCE resources) : CDialog(500, nullptr, resources) {}
  CStatic m_label;
  std::vector<std::wstring> events;

protected:
  void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 100, m_label); }
  bool OnInitDialog() override {
    // The base class must run first: its data exchange binds m_label, whose text is read on the
    // next line.
    CDialog::OnInitDialog();
    events.push_back(L"init " + m_label.GetWindowText());
    return true;
  }
  void OnOK() override {
    events.push_back(L"ok");
    CDialog::OnOK();
  }
  void OnMouseMove(UINT, CPoint point) { events.push_back(L"move " + std::to_wstring(point.x)); }
  void OnPaint() {
    CPaintDC dc(this);
    RECT rect{0, 0, 50, 10};
    dc.DrawText(L"painted", &rect, 0);
  }

  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CountingDialog, CDialog)

BEGIN_MESSAGE_MAP(CountingDialog, CDialog)
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
protected:
  void SetUp() override {
    m_resources = LoadLibraryW(L"mfctestres.dll");
    ASSERT_NE(m_resources, nullptr);
    qvmfc::setNoticeSink([this](const std::wstring& text) { notices += text; });
  }
  // The sink captures the fixture, so it has to be removed before the fixture goes away.
  void TearDown() override {
    qvmfc::clearDialogDrivers();
    qvmfc::setNoticeSink(nullptr);
    FreeLibrary(m_resources);
  }
  HINSTANCE m_resources = nullptr;
  std::wstring notices;
};

TEST_F(Dialogs, ADriverActsThroughTheMessageMapsAndTheButtonEndsTheDialog) {
  CountingDialog dialog(m_resources);
  std::vector<qvwin::TextDraw> painted;
  qvmfc::setDialogDriver("CountingDialog", [&](CDialog& shown) {
    painted = qvwin::paintedText(shown.m_hWnd);
    qvmfc::moveMouse(shown, 12, 3);
    qvmfc::click(shown, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.events, (std::vector<std::wstring>{L"init Label", L"move 12", L"ok"}));
  ASSERT_EQ(painted.size(), 1u) << "the dialog is painted before the user acts";
  EXPECT_EQ(painted[0].text, L"painted");
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_label.m_hWnd, nullptr) << "controls are let go with the dialog";
  EXPECT_TRUE(notices.empty());
}

TEST_F(Dialogs, ADriverByTemplateIdServesAnyClass) {
  // Keyed by template number, so even a plain CDialog is served.
  qvmfc::setDialogDriver(500u, [](CDialog& shown) { qvmfc::click(shown, IDCANCEL); });
  CDialog plain(500, nullptr, m_resources);
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  EXPECT_TRUE(notices.empty());
}

TEST_F(Dialogs, WithoutADriverTheDialogIsCancelledAndTheNoticeSaysSo) {
  CountingDialog dialog(m_resources);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(notices, L"\nNo driver answers the dialog 500 (CountingDialog): cancelled.");
  // The module holds only template 500, so creation fails and DoModal returns -1.
  CDialog missing(501, nullptr, m_resources);
  EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
