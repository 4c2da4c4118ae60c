// Combo boxes finding their items, shared icons, and the recycle bin.
#include <filesystem>
#include <fstream>

#include "TempHome.h"
#include "win/Controls.h"
#include "win/Icon.h"
#include "win/Shell.h"
#include "win/Window.h"

namespace {

class Controls : public TempHome {};

TEST_F(Controls, AComboBoxFindsAnItemByItsWholeTextWithoutCaseAfterTheOneGiven) {
  HWND combo = CreateWindowExW(0, L"ComboBox", L"", CBS_DROPDOWN, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  // The search begins at the item following this index; -1 begins at the top.
  auto find = [&](int after, const wchar_t* text) {
    return static_cast<int>(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(after),
                                         reinterpret_cast<LPARAM>(text)));
  };
  EXPECT_EQ(find(-1, L"alpha"), CB_ERR) << "an empty box";
  for (const wchar_t* item : {L"alpha", L"Beta", L"alpha"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // With alpha at 0 and 2, a search after 0 finds 2, and one after 2 wraps round to 0. The prefix
  // "alp" finds nothing, because the whole text must match.
  const struct {
    int after;
    const wchar_t* text;
    int found;
  } cases[] = {{-1, L"ALPHA", 0}, {0, L"alpha", 2}, {2, L"alpha", 0}, {-1, L"beta", 1}, {-1, L"alp", CB_ERR}};
  for (const auto& c : cases)
    EXPECT_EQ(find(c.after, c.text), c.found) << c.after;
  DestroyWindow(combo);
}

TEST_F(Controls, ASharedIconIsOneHandleThatDestroyingLeaves) {
  HICON first = LoadIconW(nullptr, IDI_APPLICATION);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadIconW(nullptr, IDI_APPLICATION), first);
  // Destroying a shared icon reports success but leaves the handle usable, as GetIconInfo then
  // shows.
  EXPECT_TRUE(DestroyIcon(first));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(first, &info)) << "still there";
  // GetIconInfo hands out bitmaps that the caller must delete.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // Loaded without LR_SHARED, so this is a separate icon that the caller owns and can really
  // destroy.
  HICON own = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, 0));
  EXPECT_NE(own, first);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(GetIconInfo(own, &info)) << "an own icon goes";
}

TEST_F(Controls, DeletingWithUndoMovesAFolderToTheTrashWithItsInformation) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(home()) / "data", folder = fs::path(home()) / "plans";
  // Puts the trash under the temporary home, so the test stays out of the user's own one.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  fs::create_directories(folder);
  std::ofstream(folder / "site.dwx") << "site";
  // pFrom is a list of paths closed by an empty one: the NUL added here ends the path, and the one
  // from c_str() ends the list.
  const std::wstring from = folder.wstring() + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;
  EXPECT_EQ(SHFileOperationW(&operation), 0);
  unsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(data / "Trash" / "files" / "plans" / "site.dwx"));
  // The information file bears the trashed folder's name and records where it came from, which is
  // what a restore needs.
  std::ifstream info(data / "Trash" / "info" / "plans.trashinfo");
  std::string header, path;
  std::getline(info, header);
  std::getline(info, path);
  EXPECT_EQ(header, "[Trash Info]");
  EXPECT_EQ(path, "Path=" + folder.string());
}

}  // namespace
