// Images and image buttons: an owner-drawn button that paints itself from
// an off-screen canvas, which LISP draws into between start_image and
// end_image. An image button reports clicks and double clicks with the
// pointer's position; an image is a disabled picture.
#pragma once
#include <string>

#include "mfc/Controls.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

// A colour name or number of the dialog language as a colour.
COLORREF resolveColor(const std::wstring& text, HWND dialog);

class DCLImageButton : public CButton, public DCLObject {
  DECLARE_DYNAMIC(DCLImageButton)

 public:
  explicit DCLImageButton(TileKind imageKind) {
    kind = imageKind;
    owner = this;
  }
  ~DCLImageButton() override;
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  void setSlideResolver(SlidePathResolver resolver) override { fileResolver = resolver; }
  void DrawItem(DRAWITEMSTRUCT* item) override;

  HBITMAP canvasBitmap = nullptr;
  HDC canvasDC = nullptr;
  std::wstring colorText;
  COLORREF backgroundColor = 0;
  SlidePathResolver fileResolver = nullptr;

 protected:
  bool OnEraseBkgnd(HDC) { return true; }
  void OnClicked();
  void OnDoubleClicked();
  DECLARE_MESSAGE_MAP()

 private:
  POINT cursorInClient() const;
};

}  // namespace DCLNamespace
