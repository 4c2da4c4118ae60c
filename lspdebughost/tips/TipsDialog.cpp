/*
 * Builds the tips dialog in two steps: the constructor chooses the message from the mode, and
 * OnInitDialog, once the controls exist, sizes the window and runs one of two layouts that fill
 * the text controls. Mouse messages reach the dialog in its own client coordinates and are passed
 * to the link control, which tests them against its pieces. A click on the link comes back through
 * onTextAction, which starts the browser.
 */
#include "tips/TipsDialog.h"

#include "entry/ModuleResources.h"
#include "host/TvSystem.h"
#include "launch/ResourceText.h"
#include "mfc/DataExchange.h"
#include "win/Shell.h"

const wchar_t kEditorDownloadPage[] = L"https://code.visualstudio.com/Download";

namespace {

const UINT kTemplate = 1000;
const COLORREF kGrey = 0x313131;
const COLORREF kLinkColor = 0xCC6600;
const COLORREF kLinkHoverColor = 0xE21D1D;

// Creates a new font for the piece. The control's copy of the style takes ownership and deletes
// the font with the piece, so a result must be handed to addText exactly once.
TextStyle piece(const std::wstring& text, COLORREF color, bool underline = false, bool newLine = false) {
  LOGFONTW font{};
  font.lfHeight = 14;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfUnderline = underline ? 1 : 0;
  TextStyle style;
  style.font = CreateFontIndirectW(&font);
  style.normalColor = color;
  style.text = text;
  style.newLine = newLine ? 1 : 0;
  return style;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvdlgTips, CQvUiCmdDialog)

BEGIN_MESSAGE_MAP(CQvdlgTips, CQvUiCmdDialog)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CQvdlgTips::CQvdlgTips(CWnd* parent, HINSTANCE resources, int tipsMode)
    : CQvUiCmdDialog(kTemplate, parent, resources), mode(tipsMode) {
  if (mode == 2) {
    std::wstring text = formatWithValue(ResourceText(102, L"%s Visual LISP Editor Not Find.").c_str(),
                                        CTvSystem::instance()->productName());
    message = text.substr(0, 255);
  } else if (mode == 1) {
    message = ResourceText(101, L"Microsoft Visual Studio Code Not Find.").c_str();
  }
}

void CQvdlgTips::DoDataExchange(CDataExchange* exchange) {
  CQvUiCmdDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDCANCEL, okButton);
  DDX_Control(exchange, 1008, plainStatic);
  DDX_Control(exchange, 1001, messageStatic);
  DDX_Control(exchange, 1005, linkStatic);
}

bool CQvdlgTips::OnInitDialog() {
  CQvUiCmdDialog::OnInitDialog();
  MoveWindow(0, 0, 500, 230);
  // The product title brings its own trailing space, as in "OrbelCAD Lisp - Error".
  SetWindowText((std::wstring(CTvSystem::instance()->productTitle()) + L"Lisp - Error").c_str());
  CRect window;
  // Read after the move, as the layouts derive their positions from it. They use this screen
  // rectangle for placing children too, which relies on the window standing at 0,0.
  GetWindowRect(&window);
  if (mode == 1)
    layoutEditorMissing(window);
  else
    layoutPackageMissing(window);
  return true;
}

void CQvdlgTips::layoutEditorMissing(const CRect& w) {
  // At 500 by 230 this gives x0 = 17, y0 = 30 and y1 = 150, an area of 450 by 120.
  int x0 = (w.right - 466) / 2, y0 = w.top + 30, y1 = w.bottom - 80;
  plainStatic.SetWindowText(L"");
  plainStatic.MoveWindow(x0, y0, 450, y1 - y0);
  messageStatic.MoveWindow(w.left + 10, w.top, (w.right - w.left - 15) - (w.left + 10), 30);
  messageStatic.addText(piece(message, kGrey));
  // Set before any addText: a piece copies the listener when it is made, so one set later would
  // not reach it. The origin below must match the control's position, because hit rectangles are
  // built from it.
  linkStatic.setListener(this);
  linkStatic.setOrigin(RECT{x0, y0, x0 + 450, y1});
  linkStatic.addText(piece(ResourceText(109, L"Please Visit Website:").c_str(), kGrey));
  TextStyle link = piece(kEditorDownloadPage, kLinkColor, true);
  link.hoverColor = kLinkHoverColor;
  link.link = kEditorDownloadPage;
  linkStatic.addText(link);
  linkStatic.addText(piece(ResourceText(110, L"\nDownload and install Visual Studio Code.").c_str(), kGrey, false, true));
  linkStatic.MoveWindow(x0, y0, 450, y1 - y0);
  placeOkButton(w);
}

void CQvdlgTips::layoutPackageMissing(const CRect& w) {
  int x0 = (w.right - 466) / 2, y0 = w.top + 20, height = (w.bottom - 80) - y0;
  plainStatic.SetWindowText(L"");
  plainStatic.MoveWindow(x0, y0, 450, height);
  messageStatic.addText(piece(message, kGrey));
  messageStatic.MoveWindow(x0, y0, 450, height);
  // The link control gets no pieces here, so forwarded mouse messages find nothing to hit.
  linkStatic.ShowWindow(SW_HIDE);
  placeOkButton(w);
}

void CQvdlgTips::placeOkButton(const CRect& w) {
  okButton.SetWindowText(ResourceText(111, L"OK").c_str());
  okButton.MoveWindow((w.right - 466) / 2 + 375, w.bottom - 72, 75, 22);
}

void CQvdlgTips::OnMouseMove(UINT, CPoint point) {
  if (linkStatic.m_hWnd)
    linkStatic.onMouseMove(point);
  Default();
}

void CQvdlgTips::OnLButtonDown(UINT, CPoint point) {
  if (linkStatic.m_hWnd)
    linkStatic.onClick(point);
  Default();
}

void CQvdlgTips::onTextAction(const std::wstring& action, const std::wstring& value) {
  if (action == L"OpenUrl")
    ShellExecuteW(nullptr, L"open", value.c_str(), nullptr, nullptr, SW_SHOW);
}

INT_PTR showEditorTips(int mode) {
  CQvdlgTips dialog(qvedGetQvadFrame(), lspResourceInstance(), mode);
  return dialog.DoModal();
}
