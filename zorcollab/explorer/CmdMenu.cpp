/*
 * Takes one sub-menu out of the menu resource and gives each item whose command is in the table a
 * 16 by 16 picture. load() looks up the icon, paints it onto a bitmap and hands that to the menu,
 * while the object keeps the bitmaps for as long as it lives.
 */
#include "explorer/CmdMenu.h"

#include "mfc/App.h"
#include "mfc/Dc.h"
#include "win/Icon.h"

namespace {

// Pairs of command id and icon id: 5402 shows icon 5005. Two commands may share an icon, as 5433
// and 5414 do.
const UINT kIcons[][2] = {
    {5402, 5005}, {5403, 5007}, {5404, 5008}, {5405, 5009}, {5433, 5017}, {5406, 5012}, {5407, 5002}, {5408, 5010},
    {5409, 5011}, {5410, 5013}, {5411, 5014}, {5461, 5015}, {5460, 5016}, {5412, 5006}, {5413, 5003}, {5414, 5017},
    {5415, 5004}, {5416, 5020}, {5417, 5021}, {5426, 5034}, {5418, 5018}, {5419, 5019}, {5420, 5022}, {5436, 5023},
    {5437, 5024}, {5438, 5025}, {5464, 5035}, {5439, 5026}, {5440, 5027}, {5443, 5039}, {5441, 5028}, {5421, 5029},
    {5422, 5030}, {5465, 5038}, {5424, 5031}, {5427, 5032}, {5428, 5033}, {5429, 5132}, {5430, 5133}, {5462, 5001},
    {5463, 5037}, {5431, 5134}, {5434, 5036}, {5466, 5198}, {5467, 5196}, {5468, 5211},
};

}  // namespace

UINT CCmdMenu::iconOf(UINT command) {
  for (const auto& pair : kIcons)
    if (pair[0] == command)
      return pair[1];
  return 0;
}

bool CCmdMenu::load(int position) {
  if (!loadedMenu.LoadMenu(kMenuId))
    return false;
  CMenu* sub = loadedMenu.GetSubMenu(position);
  if (!sub || !Attach(sub->GetSafeHmenu()))
    return false;
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    // Separators and nested pop-ups have no command of the table, so they get 0 and are skipped.
    UINT icon = iconOf(GetMenuItemID(i));
    if (!icon)
      continue;
    auto image = static_cast<HICON>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, LR_DEFAULTSIZE));
    if (!image)
      continue;
    // The icon drawn on the menu's colour, as the item's check-mark bitmap.
    auto bitmap = std::make_unique<CBitmap>();
    HDC screen = GetDC(nullptr);
    bitmap->CreateCompatibleBitmap(screen, 16, 16);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap->GetSafeHandle());
    RECT all{0, 0, 16, 16};
    CDC(memory).FillSolidRect(&all, GetSysColor(COLOR_MENU));
    DrawIconEx(memory, 0, 0, image, 16, 16, 0, nullptr, DI_NORMAL);
    // The bitmap must leave the memory DC, since a bitmap can be selected into only one DC at a
    // time and the menu needs it later.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DestroyIcon(image);
    SetMenuItemBitmaps(static_cast<UINT>(i), MF_BYPOSITION, bitmap.get(), bitmap.get());
    // The menu stores only the handle, so the bitmap has to outlive its use there.
    bitmaps.push_back(std::move(bitmap));
  }
  return true;
}
