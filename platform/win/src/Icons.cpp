/*
 * Provides icons, key state, image lists, the clipboard and global memory blocks from plain
 * in-memory state. An icon carries a description instead of pixels, so loading notes where it came
 * from and drawing records an operation on the window. Clipboard data can be read, set or emptied
 * only between OpenClipboard and CloseClipboard; it travels in global blocks, and those handed to
 * readers are freed on closing. Icons, keys and the clipboard each have their own lock.
 */
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "DeviceContext.h"
#include "res/ResourceTable.h"
#include "win/CodePage.h"
#include "win/CommonControls.h"
#include "win/Icon.h"
#include "win/Module.h"
#include "win/Text.h"

struct HICON__ {
  qvwin::IconDescription description;
};

struct _IMAGELIST {
  int width;
  int height;
  int count;
};

namespace qvwin {
namespace {

// Guards both g_icons and g_sharedIcons. It is not recursive, so makeIcon must be called without
// it.
std::mutex g_iconLock;
// The live icons. A handle is looked up here before it is dereferenced, so a destroyed one is
// refused.
std::set<HICON> g_icons;
// Shared icons (LR_SHARED, and LoadIcon's): one per module, id and size,
// kept for the process.
std::map<std::tuple<std::wstring, unsigned, int, int>, HICON>* g_sharedIcons =
    new std::map<std::tuple<std::wstring, unsigned, int, int>, HICON>;

HICON makeIcon(int width, int height, unsigned id, const std::wstring& source) {
  auto* icon = new HICON__{IconDescription{width, height, id, source}};
  std::lock_guard<std::mutex> guard(g_iconLock);
  g_icons.insert(icon);
  return icon;
}

std::wstring modulePath(HINSTANCE instance) {
  wchar_t path[4096] = L"";
  GetModuleFileNameW(static_cast<HMODULE>(instance), path, 4096);
  return path;
}

// A size of 0 or less means unspecified: the system metric with LR_DEFAULTSIZE, otherwise 32.
int defaultSize(int size, UINT flags, int metric) {
  if (size > 0)
    return size;
  return (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(metric) : 32;
}

std::mutex g_keyLock;
std::set<int> g_keysDown;

// The clipboard's texts by format, and the blocks handed out.
struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::map<UINT, std::vector<char>> data;
  // Blocks given out by GetClipboardData belong to the clipboard. CloseClipboard frees them, so a
  // reader must copy what it needs before closing.
  std::vector<HANDLE> handedOut;
};

Clipboard& clipboard() {
  static auto* instance = new Clipboard;
  return *instance;
}

struct GlobalBlock {
  std::vector<char> bytes;
};

}  // namespace

// Copies the description out under the lock, so the caller can go on using it after the icon is
// destroyed.
bool describeIcon(HICON icon, IconDescription& description) {
  std::lock_guard<std::mutex> guard(g_iconLock);
  if (!g_icons.count(icon))
    return false;
  description = icon->description;
  return true;
}

// Feeds GetKeyState, which reports just what was set here.
void setKeyDown(int key, bool down) {
  std::lock_guard<std::mutex> guard(g_keyLock);
  if (down)
    g_keysDown.insert(key);
  else
    g_keysDown.erase(key);
}

}  // namespace qvwin

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  // Values up to 0xFFFF are numeric ids carried in the pointer; anything larger is a real string,
  // and names are not supported.
  if (type != IMAGE_ICON || reinterpret_cast<uintptr_t>(name) > 0xFFFF)
    return nullptr;
  auto id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
  // Without an instance there is no module to search, so any id is accepted and the source stays
  // empty.
  if (instance && !qvresFindResource(instance, L"ICON", id))
    return nullptr;
  const int w = qvwin::defaultSize(width, flags, SM_CXICON), h = qvwin::defaultSize(height, flags, SM_CYICON);
  const std::wstring source = instance ? qvwin::modulePath(instance) : std::wstring();
  if (!(flags & LR_SHARED))
    return qvwin::makeIcon(w, h, id, source);
  // The key holds the resolved sizes, so a request for the default size and one that spells out
  // the same numbers share an icon.
  const auto key = std::make_tuple(source, id, w, h);
  {
    std::lock_guard<std::mutex> guard(qvwin::g_iconLock);
    auto found = qvwin::g_sharedIcons->find(key);
    if (found != qvwin::g_sharedIcons->end())
      return found->second;
  }
  // Made with the lock released, because makeIcon takes it. Two threads may both get here for one
  // key.
  HICON icon = qvwin::makeIcon(w, h, id, source);
  std::lock_guard<std::mutex> guard(qvwin::g_iconLock);
  auto placed = qvwin::g_sharedIcons->emplace(key, icon);
  // Another thread placed its icon first. This one was never handed out, so it can be dropped, and
  // both callers get the same handle.
  if (!placed.second) {
    qvwin::g_icons.erase(icon);
    delete icon;
  }
  return placed.first->second;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// Gives an icon of its own, not a shared one, so the caller has to destroy it. The codes are
// E_INVALIDARG for a null icon pointer and E_FAIL when loading fails.
HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int width, int height, HICON* icon) {
  if (!icon)
    return static_cast<HRESULT>(0x80070057);
  *icon = static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, width, height, 0));
  return *icon ? 0 : static_cast<HRESULT>(0x80004005);
}

BOOL DestroyIcon(HICON icon) {
  {
    std::lock_guard<std::mutex> guard(qvwin::g_iconLock);
    // A shared icon stays.
    for (const auto& shared : *qvwin::g_sharedIcons)
      if (shared.second == icon)
        return TRUE;
    if (!qvwin::g_icons.erase(icon))
      return FALSE;
  }
  delete icon;
  return TRUE;
}

// The copy is a separate icon even when the source is shared, so destroying it leaves the original
// alone.
HICON CopyIcon(HICON icon) {
  qvwin::IconDescription description;
  if (!qvwin::describeIcon(icon, description))
    return nullptr;
  return qvwin::makeIcon(description.width, description.height, description.id, description.source);
}

// The two bitmaps are new and belong to the caller, who must delete them. Their pixels are all
// zeros, as icons hold no image; only the sizes carry meaning. A 32 by 32 icon has its hotspot at
// 16, 16.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  qvwin::IconDescription description;
  if (!info || !qvwin::describeIcon(icon, description))
    return FALSE;
  BITMAPINFO bitmap{};
  bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
  bitmap.bmiHeader.biWidth = description.width;
  bitmap.bmiHeader.biHeight = description.height;
  bitmap.bmiHeader.biPlanes = 1;
  bitmap.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  info->fIcon = TRUE;
  info->xHotspot = static_cast<DWORD>(description.width / 2);
  info->yHotspot = static_cast<DWORD>(description.height / 2);
  info->hbmColor = CreateDIBSection(nullptr, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  info->hbmMask = CreateDIBSection(nullptr, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  return info->hbmColor && info->hbmMask;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
  qvwin::IconDescription description;
  qvwin::DeviceContext context;
  if (!qvwin::describeIcon(icon, description) || !qvwin::contextOf(dc, context))
    return FALSE;
  // A width or height of 0 means the icon's own: at x 10, a 16 wide icon ends at 26.
  RECT rect{x, y, x + (width ? width : description.width), y + (height ? height : description.height)};
  // Only drawing on a window is recorded. A memory context still reports success.
  if (!context.memory && context.window)
    qvwin::recordOperation(context.window, qvwin::PaintOperation{L"DrawIcon", rect, description.id});
  return TRUE;
}

// Checks only that the file exists; its contents are not read. At most one icon of each size is
// made, whatever the count, and the index, without its sign, becomes the id.
UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count) {
  struct stat st;
  if (!file || count == 0 || stat(qvwin::localPath(file).c_str(), &st) != 0)
    return 0;
  auto id = static_cast<unsigned>(index < 0 ? -index : index);
  UINT made = 0;
  if (large) {
    *large = qvwin::makeIcon(32, 32, id, file);
    ++made;
  }
  if (small) {
    *small = qvwin::makeIcon(16, 16, id, file);
    ++made;
  }
  return made;
}

int GetDeviceCaps(HDC, int index) {
  // Reports 96 dots per inch for every context, which is 100% scaling, and 0 for other indexes.
  return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}

short GetKeyState(int key) {
  std::lock_guard<std::mutex> guard(qvwin::g_keyLock);
  // 0x8000 sets the sign bit of a short, giving -32768, so callers may test either the bit or for
  // a negative value. The low toggle bit is never set.
  return qvwin::g_keysDown.count(key) ? static_cast<short>(0x8000) : 0;
}

HIMAGELIST ImageList_Create(int width, int height, UINT, int, int) {
  return width > 0 && height > 0 ? new _IMAGELIST{width, height, 0} : nullptr;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  // Deleting null does nothing, so the null check can wait for the result.
  delete list;
  return list != nullptr;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  return list ? list->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
  if (!list || !width || !height)
    return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

// The list keeps a count, not the icons. Index -1 appends and returns the new position: with 3
// images it returns 3 and the count becomes 4. An existing index is returned with the count
// unchanged, and any other gives -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  qvwin::IconDescription description;
  if (!list || !qvwin::describeIcon(icon, description))
    return -1;
  if (index >= 0 && index < list->count)
    return index;
  return index == -1 ? list->count++ : -1;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP) {
  return list && image ? list->count++ : -1;
}

BOOL OpenClipboard(HWND) {
  auto& board = qvwin::clipboard();
  std::lock_guard<std::mutex> guard(board.lock);
  // One opener at a time, within the same thread too: a second open fails until CloseClipboard.
  if (board.open)
    return FALSE;
  board.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& board = qvwin::clipboard();
  std::vector<HANDLE> handedOut;
  {
    std::lock_guard<std::mutex> guard(board.lock);
    if (!board.open)
      return FALSE;
    board.open = false;
    // Takes the list out under the lock, so the blocks are freed after it is released and the next
    // session starts with none.
    handedOut.swap(board.handedOut);
  }
  for (HANDLE block : handedOut)
    GlobalFree(block);
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& board = qvwin::clipboard();
  std::lock_guard<std::mutex> guard(board.lock);
  if (!board.open)
    return FALSE;
  board.data.clear();
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& board = qvwin::clipboard();
  std::lock_guard<std::mutex> guard(board.lock);
  // Either text format counts for both, because GetClipboardData converts between them.
  if (format == CF_TEXT || format == CF_UNICODETEXT)
    return board.data.count(CF_TEXT) || board.data.count(CF_UNICODETEXT);
  return board.data.count(format) != 0;
}

HANDLE GetClipboardData(UINT format) {
  auto& board = qvwin::clipboard();
  std::vector<char> bytes;
  {
    std::lock_guard<std::mutex> guard(board.lock);
    if (!board.open)
      return nullptr;
    auto it = board.data.find(format);
    if (it != board.data.end()) {
      bytes = it->second;
    } else if (format == CF_TEXT && board.data.count(CF_UNICODETEXT)) {
      const std::vector<char>& wide = board.data[CF_UNICODETEXT];
      auto* text = reinterpret_cast<const wchar_t*>(wide.data());
      // The first call only measures. With length -1 the size includes the ending zero, so 3 plain
      // letters need 4 bytes.
      int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
      bytes.resize(static_cast<size_t>(size > 0 ? size : 1));
      WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    } else if (format == CF_UNICODETEXT && board.data.count(CF_TEXT)) {
      const std::vector<char>& narrow = board.data[CF_TEXT];
      int size = MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, nullptr, 0);
      // The size is in characters, so it is scaled to bytes here but passed unscaled to the
      // conversion.
      bytes.resize(sizeof(wchar_t) * static_cast<size_t>(size > 0 ? size : 1));
      MultiByteToWideChar(CP_ACP, 0, narrow.data(), -1, reinterpret_cast<wchar_t*>(bytes.data()), size);
    } else {
      return nullptr;
    }
  }
  // The reader gets a copy, so changing the block does not alter the clipboard. Its handle is
  // noted for CloseClipboard, and the reader must not free it.
  HANDLE block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  std::lock_guard<std::mutex> guard(board.lock);
  board.handedOut.push_back(block);
  return block;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  auto& board = qvwin::clipboard();
  if (!data)
    return nullptr;
  std::vector<char> bytes(static_cast<const char*>(GlobalLock(data)),
                          static_cast<const char*>(GlobalLock(data)) + GlobalSize(data));
  GlobalUnlock(data);
  GlobalFree(data);
  std::lock_guard<std::mutex> guard(board.lock);
  if (!board.open)
    return nullptr;
  // One entry per format: setting a format again replaces its bytes and leaves the other formats
  // alone.
  board.data[format] = std::move(bytes);
  return data;
}

// The handle is the block's address whatever the flags, and the bytes start as zeros.
HANDLE GlobalAlloc(UINT, size_t bytes) {
  auto* block = new qvwin::GlobalBlock;
  block->bytes.resize(bytes);
  return block;
}

// Gives the address of the bytes themselves, valid until GlobalFree. No locks are counted, so
// GlobalUnlock has nothing to undo.
void* GlobalLock(HANDLE memory) {
  return memory ? static_cast<qvwin::GlobalBlock*>(memory)->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HANDLE) {
  return TRUE;
}

// Null is accepted and does nothing. The null result is the API's sign of success.
HANDLE GlobalFree(HANDLE memory) {
  delete static_cast<qvwin::GlobalBlock*>(memory);
  return nullptr;
}

size_t GlobalSize(HANDLE memory) {
  return memory ? static_cast<qvwin::GlobalBlock*>(memory)->bytes.size() : 0;
}
