/*
 * Draws image tiles and image buttons from an off-screen canvas. The vector, fill and slide
 * operations paint into the canvas and invalidate the window, and DrawItem copies the canvas to
 * the screen, so a repaint never needs the original drawing calls. installOps makes the canvas
 * from the window's size and the parent's colours, so it must follow a successful create and
 * precede any drawing. Both kinds share the class, but only image buttons react to clicks.
 * resolveColor turns colour names and numbers into values for all of them.
 */
#include "tiles/ImageTile.h"

#include <algorithm>
#include <cwctype>

#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "host/Colors.h"
#include "host/DocManager.h"
#include "host/TvSystem.h"
#include "support/CodePageText.h"
#include "support/LeadingInteger.h"
#include "tiles/WindowedTile.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLImageButton, CButton)

BEGIN_MESSAGE_MAP(DCLImageButton, CButton)
  ON_WM_ERASEBKGND()
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
  ON_CONTROL_REFLECT(BN_DOUBLECLICKED, OnDoubleClicked)
END_MESSAGE_MAP()

namespace {

// A COLORREF keeps red in its low byte, so this is red 0xAC, green 0xA8 and blue 0x99.
constexpr COLORREF kFrameColor = 0x99A8AC;

// The flag lets a caller tell a black background from settings that could not be read, since both
// give 0. With no current document the model colour is used.
COLORREF graphicsBackground(bool& known) {
  QvColorSettings settings{};
  known = qvedGetCurrentColors(&settings) != 0;
  if (!known)
    return 0;
  QvApDocument* document = qvDocManagerPtr() ? qvDocManagerPtr()->curDocument() : nullptr;
  bool model = !document || document->database()->tilemode();
  return model ? settings.modelBackground : settings.layoutBackground;
}

COLORREF contrastOf(COLORREF color) {
  // Dark means that all three channels are below 128: 0x404040 gets white, while pure green,
  // 0x00FF00, gets black because one channel is 255.
  bool dark = (color & 0xFF) < 128 && ((color >> 8) & 0xFF) < 128 && ((color >> 16) & 0xFF) < 128;
  return dark ? 0xFFFFFF : 0x000000;
}

template <class Read>
COLORREF fromDialogDC(HWND dialog, Read read) {
  // The colour is read before the DC goes back, as the DC may not be used after its release.
  HDC dc = GetDC(dialog);
  COLORREF color = read(dc);
  ReleaseDC(dialog, dc);
  return color;
}

DCLImageButton* asImage(DCLObject* tile) {
  return tile && (tile->kind == kImageButtonTile || tile->kind == kImageTile) ? static_cast<DCLImageButton*>(tile)
                                                                              : nullptr;
}

RECT clientOf(DCLImageButton& image) {
  RECT rect{};
  image.GetClientRect(&rect);
  return rect;
}

void fillCanvas(DCLImageButton& image, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(image.canvasDC, &rect, brush);
  DeleteObject(brush);
}

int32_t imageSetText(DCLObject* tile, const wchar_t* text) {
  DCLImageButton* image = asImage(tile);
  if (!image)
    return kFailed;
  RECT rect = clientOf(*image);
  // The text is laid over what the canvas already shows, and the old background mode is restored
  // for later drawing.
  int previous = SetBkMode(image->canvasDC, TRANSPARENT);
  DrawTextW(image->canvasDC, text ? text : L"", -1, &rect, 0);
  SetBkMode(image->canvasDC, previous);
  return kDone;
}

int32_t imageMode(DCLObject* tile, int32_t mode) {
  DCLImageButton* image = asImage(tile);
  if (!image)
    return kFailed;
  switch (mode) {
    case 0:
    case 1:
      image->EnableWindow(mode == 0);
      return kDone;
    case 2:
      image->SetFocus();
      return kDone;
    case 4: {
      RECT rect = clientOf(*image);
      // Inverts the canvas in place, so the change outlasts repaints and a second call with mode 4
      // restores the picture.
      BitBlt(image->canvasDC, 0, 0, rect.right, rect.bottom, image->canvasDC, 0, 0, NOTSRCCOPY);
      image->Invalidate(true);
      return kDone;
    }
    case 3:
      image->Invalidate(true);
      return kDone;
    default:
      return kFailed;
  }
}

int32_t vectorImage(DCLObject* tile, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color) {
  DCLImageButton* image = asImage(tile);
  if (!image)
    return kFailed;
  // The number is passed as text so that special values such as -15 or 0 take the same branches as
  // the colour names.
  COLORREF resolved = resolveColor(std::to_wstring(color), image->GetParent()->m_hWnd);
  HPEN pen = CreatePen(PS_SOLID, 1, resolved);
  HGDIOBJ previous = SelectObject(image->canvasDC, pen);
  MoveToEx(image->canvasDC, x1, y1, nullptr);
  LineTo(image->canvasDC, x2, y2);
  // LineTo leaves out the end point, so it is set separately. A line from a point to itself thus
  // still shows one dot.
  SetPixel(image->canvasDC, x2, y2, resolved);
  // The pen has to be out of the DC before it can be deleted.
  SelectObject(image->canvasDC, previous);
  DeleteObject(pen);
  image->Invalidate(true);
  return kDone;
}

int32_t fillImage(DCLObject* tile, int32_t x, int32_t y, int32_t width, int32_t height, int32_t color) {
  DCLImageButton* image = asImage(tile);
  if (!image)
    return kFailed;
  int32_t W = image->layout->width, H = image->layout->height;
  // Position and size are limited separately: with a tile 100 wide, x -5 and width 50 give 0 to
  // 50, not 0 to 45. The max calls keep the upper bound from falling below 0, which std::clamp
  // does not allow.
  int32_t left = std::clamp(x, 0, std::max(W, 0)), top = std::clamp(y, 0, std::max(H, 0));
  RECT rect{left, top, left + std::clamp(width, 0, std::max(W, 0)), top + std::clamp(height, 0, std::max(H, 0))};
  fillCanvas(*image, rect, resolveColor(std::to_wstring(color), image->GetParent()->m_hWnd));
  image->Invalidate(true);
  return kDone;
}

bool hasExtension(const std::wstring& name, const wchar_t* extension) {
  size_t slash = name.find_last_of(L"\\/");
  size_t dot = name.rfind(L'.');
  // A dot before the last slash belongs to a folder name, so "a.b\pic" has no extension.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
    return false;
  std::wstring found = name.substr(dot);
  std::transform(found.begin(), found.end(), found.begin(), [](wchar_t c) { return std::towlower(c); });
  // Only the name's extension is lowered, so the one to compare with must be given in lower case:
  // "Icons.SLB" matches ".slb".
  return found == extension;
}

int32_t slideImage(DCLObject* tile, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* name) {
  DCLImageButton* image = asImage(tile);
  if (!image || !name || !image->fileResolver)
    return kFailed;
  auto* slides = dynamic_cast<CTvSlide*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvSlide"));
  // The cast gives null both when nothing is registered and when the service has another type.
  if (!slides)
    return kFailed;
  std::wstring text = name, file, slide;
  size_t open = text.find(L'('), close = text.find(L')');
  // A ")" before the "(" names no slide: the whole name is a slide file.
  bool library = open != std::wstring::npos && close != std::wstring::npos && close > open;
  if (library) {
    // For "parts(bolt)" the brackets are at 5 and 10, which gives the library "parts.slb" and the
    // slide "bolt".
    file = text.substr(0, open);
    slide = text.substr(open + 1, close - open - 1);
    if (!hasExtension(file, L".slb"))
      file += L".slb";
  } else {
    file = text;
    if (!hasExtension(file, L".sld"))
      file += L".sld";
  }
  std::string narrow = toNarrow(file);
  char path[2049] = {};
  DCLManager* manager = DCLManager::instance();
  // The host turns the name into a path, and only its answer is used from here on. The buffer
  // starts zeroed, so it reads as an empty path if the resolver writes nothing.
  image->fileResolver(narrow.c_str(), path, manager ? manager->environment : nullptr);
  file = toWide(path);
  // Position and size, not two corners as in a RECT.
  int rect[4] = {x, y, width, height};
  if (library)
    slides->drawLibrarySlide(file.c_str(), slide.c_str(), image->canvasDC, rect);
  else
    slides->drawSlideFile(file.c_str(), image->canvasDC, rect);
  image->Invalidate(true);
  return kDone;
}

}  // namespace

COLORREF resolveColor(const std::wstring& text, HWND dialog) {
  // Names are compared exactly, including case.
  auto is = [&text](std::initializer_list<const wchar_t*> names) {
    return std::any_of(names.begin(), names.end(), [&text](const wchar_t* name) { return text == name; });
  };
  if (is({L"dialog_line", L"-18"}))
    return fromDialogDC(dialog, [](HDC dc) {
      LOGPEN pen{};
      GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen);
      return pen.lopnColor;
    });
  if (is({L"dialog_foreground", L"-16"}))
    return fromDialogDC(dialog, [](HDC dc) { return GetTextColor(dc); });
  if (is({L"dialog_background", L"-15"}))
    return GetSysColor(COLOR_BTNFACE);
  bool known = false;
  // Black and 0 follow the drawing background rather than being a fixed black.
  if (is({L"graphics_background", L"black", L"-2", L"0"}))
    return graphicsBackground(known);
  if (is({L"white", L"7", L"graphics_foreground"})) {
    // White means whatever stands out from the background, so on a light background it comes out
    // black. If the settings cannot be read the result is 0.
    COLORREF background = graphicsBackground(known);
    return known ? contrastOf(background) : 0;
  }
  static const std::pair<const wchar_t*, COLORREF> named[] = {
      {L"red", 0x0000FF}, {L"yellow", 0x00FFFF},  {L"green", 0x00FF00},
      {L"cyan", 0xFFFF00}, {L"blue", 0xFF0000}, {L"magenta", 0xFF00FF},
  };
  for (size_t i = 0; i < 6; ++i)
    if (text == named[i].first || text == std::to_wstring(i + 1))
      return named[i].second;
  int32_t index = leadingInteger<wchar_t>(text);
  // The text "0" was answered above, so an index of 0 here comes from other text, such as an
  // unknown name, and gives white.
  return index == 0 ? 0xFFFFFF : qvedGetRGB(index);
}

DCLImageButton::~DCLImageButton() {
  // The DC goes first because the bitmap is still selected into it, and a selected bitmap cannot
  // be deleted.
  if (canvasDC)
    DeleteDC(canvasDC);
  if (canvasBitmap)
    DeleteObject(canvasBitmap);
}

bool DCLImageButton::create(CWnd* dialog) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | BS_OWNERDRAW | enabledStyle(*this);
  // A plain image is created disabled, so it takes neither clicks nor the focus.
  if (kind == kImageTile)
    style |= WS_DISABLED;
  if (attributeAbsentOrTrue(L"is_tab_stop"))
    style |= WS_TABSTOP;
  allowAccept = attributeAbsentOrTrue(L"allow_accept");
  std::wstring caption = labelWithMnemonic();
  return CButton::Create(caption.c_str(), style, layoutRect(*layout), dialog, static_cast<UINT>(takeControlId()));
}

int32_t DCLImageButton::installOps() {
  DCLObject::installOps();
  ops.set_tile = imageSetText;
  ops.mode_tile = imageMode;
  ops.vector_image = vectorImage;
  ops.slide_image = slideImage;
  ops.fill_image = fillImage;
  colorText = findAttribute(L"color").value_or(L"7");
  backgroundColor = resolveColor(colorText, GetParent()->m_hWnd);
  RECT rect = clientOf(*this);
  // The canvas is made once; a later call keeps it but fills it again, which erases the drawing.
  if (!canvasBitmap) {
    HDC dc = GetDC(m_hWnd);
    canvasDC = CreateCompatibleDC(dc);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would yield
    // another one.
    canvasBitmap = CreateCompatibleBitmap(dc, rect.right, rect.bottom);
    SelectObject(canvasDC, canvasBitmap);
    ReleaseDC(m_hWnd, dc);
  }
  fillCanvas(*this, rect, backgroundColor);
  return kDone;
}

void DCLImageButton::DrawItem(DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  // Both states are required, so a button that merely has the focus is not shown inverted.
  bool pressed = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) == (ODS_SELECTED | ODS_FOCUS);
  DWORD operation = kind == kImageButtonTile && pressed ? NOTSRCCOPY : SRCCOPY;
  // Canvas and item use the same coordinates. The inversion happens only in the copy and leaves
  // the canvas as it was.
  BitBlt(item->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, canvasDC, r.left, r.top, operation);
  if (kind != kImageButtonTile)
    return;
  HBRUSH frame = CreateSolidBrush(kFrameColor);
  FrameRect(item->hDC, &r, frame);
  DeleteObject(frame);
  if (item->itemState & ODS_FOCUS) {
    DrawFocusRect(item->hDC, &r);
    // A second focus rectangle, 2 pixels further in, makes the focus visible against the picture.
    RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    DrawFocusRect(item->hDC, &inner);
  }
}

POINT DCLImageButton::cursorInClient() const {
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(&point);
  return point;
}

void DCLImageButton::OnClicked() {
  if (kind != kImageButtonTile)
    return;
  // Taken before the action runs, since the callback may last while the cursor moves on. It
  // replaces the layout position that fireAction would otherwise report.
  POINT at = cursorInClient();
  bool toCluster = reportsKeyToCluster();
  fireAction(*this, 1, toCluster ? key : L"1", &at);
  if (!toCluster)
    defaultCancelCheck(*this);
}

void DCLImageButton::OnDoubleClicked() {
  if (kind != kImageButtonTile)
    return;
  // If the first click's action moved the focus to another window, the double click is ignored.
  if (CWnd* focus = CWnd::GetFocus(); focus && focus != this)
    return;
  POINT at = cursorInClient();
  // The key is reported here when the tile has no action text of its own, whereas OnClicked goes
  // by the callbacks.
  bool toCluster = parentIs(kRadioClusterTile) && !hasActionText();
  fireAction(*this, 4, toCluster ? key : L"1", &at);
  // The dialog is looked up after the action, and its default button is pressed only for tiles
  // that allow accepting.
  if (allowAccept)
    if (DCLDialog* dialog = this->dialog())
      dialog->pressDefault();
}

}  // namespace DCLNamespace
