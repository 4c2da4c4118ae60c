// The "Edit" class, single line: typed characters replace the selection
// within the text limit; the text shows as password characters when one is
// set.
#include <algorithm>
#include <string>

#include "ControlProcedures.h"
#include "win/Icon.h"
#include "win/TreeLabelEdit.h"

namespace qvwin {

namespace {

constexpr DWORD kLargestLimit = 0x7FFFFFFE;

// The extra character is room for the terminator. The final resize drops it and trims the string
// to the count that was really copied.
std::wstring textOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Replaces the selection with as much of `insert` as the limit lets in;
// false when some of it was refused.
bool replaceSelection(HWND window, std::wstring insert) {
  std::wstring text = textOf(window);
  DWORD start = 0, end = 0, limit = 0;
  // The stored selection may lie beyond the current text, so both ends are clamped before they are
  // used as string positions.
  withWindow(window, [&](WindowEntry& entry) {
    start = std::min<DWORD>(entry.control.selectionStart, static_cast<DWORD>(text.size()));
    end = std::min<DWORD>(entry.control.selectionEnd, static_cast<DWORD>(text.size()));
    limit = entry.control.limit;
  });
  // The limit applies to the text left after the selection is gone. With 8 characters, 3 of them
  // selected, and a limit of 10, 5 are kept and 5 may be inserted. Text already over the limit
  // leaves no room, and the test keeps the unsigned subtraction from wrapping.
  size_t kept = text.size() - (end - start);
  size_t room = limit > kept ? limit - kept : 0;
  bool whole = insert.size() <= room;
  if (!whole)
    insert.resize(room);
  text.replace(start, end - start, insert);
  SetWindowTextW(window, text.c_str());
  DWORD caret = start + static_cast<DWORD>(insert.size());
  // This must follow SetWindowTextW, because the WM_SETTEXT handler puts the selection back to 0.
  // The caret ends up just behind the inserted text.
  withWindow(window, [caret](WindowEntry& entry) { entry.control.selectionStart = entry.control.selectionEnd = caret; });
  InvalidateRect(window, nullptr, TRUE);
  return whole;
}

// Backspace goes through replaceSelection with an empty string, and other characters replace the
// selection with themselves. A character refused by the limit reports EN_MAXTEXT to the parent
// instead of EN_CHANGE.
void typeCharacter(HWND window, wchar_t character) {
  if (character == VK_BACK) {
    DWORD start = 0, end = 0;
    withWindow(window, [&](WindowEntry& entry) {
      start = entry.control.selectionStart;
      end = entry.control.selectionEnd;
      // With no selection, Backspace first selects the character before the caret. A caret at 3
      // becomes the selection 2 to 3, which is then deleted. An existing selection is deleted as
      // it is.
      if (start == end && start > 0)
        entry.control.selectionStart = --start;
    });
    // The two are still equal only when the caret stands at 0 with nothing selected, so there is
    // nothing to delete.
    if (start == end)
      return;
    replaceSelection(window, L"");
  } else if (character < 0x20) {
    return;  // a single-line control takes no control characters
  } else if (!replaceSelection(window, std::wstring(1, character))) {
    notifyParent(window, EN_MAXTEXT);
    return;
  }
  notifyParent(window, EN_CHANGE);
}

// Stores the selection in order and within the text. The length is fetched before the window entry
// is entered.
void setSelection(HWND window, WPARAM first, LPARAM last) {
  DWORD length = static_cast<DWORD>(GetWindowTextLengthW(window));
  withWindow(window, [&](WindowEntry& entry) {
    ControlState& control = entry.control;
    // A start of -1 removes the selection and leaves the caret at its end.
    if (static_cast<int>(first) == -1) {
      control.selectionStart = control.selectionEnd;
      return;
    }
    DWORD start = std::min(static_cast<DWORD>(first), length);
    // An end of -1 means the end of the text, so 0 and -1 select everything.
    DWORD end = static_cast<int>(last) == -1 ? length : std::min(static_cast<DWORD>(last), length);
    // The ends may come in either order: 4 and 1 are stored as 1 and 4. The other methods rely on
    // start not exceeding end when they subtract.
    control.selectionStart = std::min(start, end);
    control.selectionEnd = std::max(start, end);
  });
}

void paint(HWND window) {
  std::wstring shown = textOf(window);
  wchar_t password = withControl(window, L'\0', [](ControlState& control, WindowEntry&) { return control.passwordChar; });
  // Keeps the length and replaces each character, so the real text never reaches the drawing call.
  if (password)
    shown.assign(shown.size(), password);
  PAINTSTRUCT paintInfo;
  HDC dc = BeginPaint(window, &paintInfo);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  RECT client;
  GetClientRect(window, &client);
  // DT_NOPREFIX draws an ampersand as typed instead of underlining the next character.
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &client, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
  EndPaint(window, &paintInfo);
}

}  // namespace

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // A password field hides its text from the start.
      withWindow(window, [](WindowEntry& entry) {
        if (entry.style & ES_PASSWORD)
          entry.control.passwordChar = L'*';
      });
      return 0;
    case WM_CHAR:
      typeCharacter(window, static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN: {
      // The label edit box of a tree ends the edit on Enter and Escape.
      HWND tree = GetParent(window);
      // Only an edit box that its parent has recorded as treeEdit takes these keys. In any other
      // edit control they go to the default procedure.
      const bool labelBox = (wParam == VK_RETURN || wParam == VK_ESCAPE) && tree &&
                            withControl(tree, false, [window](ControlState& control, WindowEntry&) {
                              return control.treeEdit == window;
                            });
      if (!labelBox)
        return DefWindowProcW(window, message, wParam, lParam);
      // A wParam of TRUE cancels the edit, so Escape drops the new label and Enter keeps it.
      SendMessageW(tree, TVM_ENDEDITLABELNOW, wParam == VK_ESCAPE, 0);
      return 0;
    }
    case WM_SETTEXT: {
      // The default procedure stores the text first, so the parent already reads the new text when
      // EN_CHANGE arrives.
      LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      // The old selection belonged to the old text. replaceSelection depends on this order and
      // sets its caret after the call.
      withWindow(window, [](WindowEntry& entry) { entry.control.selectionStart = entry.control.selectionEnd = 0; });
      InvalidateRect(window, nullptr, TRUE);
      // As on Windows, text set by the program is a change too.
      notifyParent(window, EN_CHANGE);
      return result;
    }
    case WM_PASTE:
      if (OpenClipboard(window)) {
        if (HANDLE text = GetClipboardData(CF_UNICODETEXT))
          replaceSelection(window, static_cast<LPCWSTR>(GlobalLock(text)));
        CloseClipboard();
      }
      return 0;
    case EM_SETSEL:
      setSelection(window, wParam, lParam);
      return 0;
    case EM_GETSEL: {
      DWORD start = 0, end = 0;
      withWindow(window, [&](WindowEntry& entry) {
        start = entry.control.selectionStart;
        end = entry.control.selectionEnd;
      });
      // Either pointer may be null. The return value holds only 16 bits for each end, so the
      // pointers are the way to get larger positions.
      if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = end;
      return MAKELONG(start, end);
    }
    case EM_REPLACESEL:
      if (lParam)
        replaceSelection(window, reinterpret_cast<LPCWSTR>(lParam));
      return 0;
    case EM_LIMITTEXT:
      withWindow(window, [wParam](WindowEntry& entry) {
        // A limit of 0 asks for the largest one, and larger requests are cut down to it. Text
        // already in the control is not shortened.
        entry.control.limit = wParam ? static_cast<DWORD>(std::min<WPARAM>(wParam, kLargestLimit)) : kLargestLimit;
      });
      return 0;
    case EM_GETLIMITTEXT:
      return withControl(window, DWORD(0), [](ControlState& control, WindowEntry&) { return control.limit; });
    case EM_SETPASSWORDCHAR:
      withWindow(window, [wParam](WindowEntry& entry) {
        entry.control.passwordChar = static_cast<wchar_t>(wParam);
        // The style bit follows the character, so a password character of 0 shows the text again
        // and clears ES_PASSWORD.
        entry.style = wParam ? entry.style | ES_PASSWORD : entry.style & ~static_cast<DWORD>(ES_PASSWORD);
      });
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR:
      return withControl(window, L'\0', [](ControlState& control, WindowEntry&) { return control.passwordChar; });
    case EM_SCROLLCARET:
      return 1;
    case EM_SETRECT:
      if (lParam)
        withWindow(window, [lParam](WindowEntry& entry) {
          entry.control.formatRect = *reinterpret_cast<const RECT*>(lParam);
        });
      return 0;
    case EM_GETRECT:
      if (lParam)
        withWindow(window, [lParam](WindowEntry& entry) {
          RECT rect = entry.control.formatRect;
          // A rectangle with no area, such as one that was never set, is answered with the client
          // area instead.
          if (rect.right <= rect.left || rect.bottom <= rect.top)
            rect = clientRect(entry);
          *reinterpret_cast<RECT*>(lParam) = rect;
        });
      return 0;
    case WM_SETFOCUS:
      notifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      paint(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace qvwin
