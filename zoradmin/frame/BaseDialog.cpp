/*
 * Lays out a dialog's controls again as its client area changes. OnInitDialog records the starting
 * sizes, AddControlTags registers the anchors, and OnSize turns the difference from the last
 * recorded size into moves and growth. These steps share one AnchorSet, which also supplies the
 * tracking limits. AddControlTags looks controls up by window, so it has to be called once the
 * dialog's window exists.
 */
#include "frame/BaseDialog.h"

#include "app/Texts.h"
#include "win/Icon.h"

namespace {

const COLORREF kWhite = 0xFFFFFF;
const int kIconId = 2000;

bool knownMode(int mode) {
  switch (mode) {
    case kMoveRight:
    case kMoveDown:
    case kMoveBoth:
    case kGrowWidth:
    case kGrowHeight:
    case kGrowBoth: return true;
    default: return false;
  }
}

void shift(RECT& rect, int dx, int dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBaseDialog, CDialogEx)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CBaseDialog::CBaseDialog(UINT templateId, CWnd* parent)
    : CDialogEx(templateId, parent, zoradmin::resources()), m_anchors(std::make_unique<AnchorSet>()) {
  m_icon = LoadIconW(zoradmin::resources(), MAKEINTRESOURCEW(kIconId));
}

bool CBaseDialog::Resizable() const {
  return m_anchors && m_hWnd && !(GetStyle() & DS_MODALFRAME);
}

bool CBaseDialog::OnInitDialog() {
  bool result = CDialogEx::OnInitDialog();
  SetIcon(m_icon, true);
  SetIcon(m_icon, false);
  if (Resizable()) {
    RECT window{}, client{}, desktop{};
    GetWindowRect(&window);
    GetClientRect(&client);
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // The size from the template becomes the smallest the user can drag to, and the desktop's size
    // the largest.
    m_anchors->minTrack = POINT{window.right - window.left, window.bottom - window.top};
    m_anchors->initialRect = window;
    m_anchors->lastWidth = client.right;
    m_anchors->lastHeight = client.bottom;
    m_anchors->maxTrack = POINT{desktop.right - desktop.left, desktop.bottom - desktop.top};
  }
  SetBackgroundColor(kWhite);
  return result;
}

bool CBaseDialog::AddControlTags(const ControlTag* tags, int count) {
  for (int i = 0; m_anchors && i < count; ++i) {
    const ControlTag& tag = tags[i];
    if (!::GetDlgItem(m_hWnd, tag.id) || !knownMode(tag.mode))
      continue;
    bool present = false;
    // Only an identical pair is a duplicate. One control may have several modes, such as
    // kMoveRight with kGrowHeight, and OnSize then applies them one after the other.
    for (const auto& existing : m_anchors->tags)
      present = present || (existing->id == tag.id && existing->mode == tag.mode);
    if (present)
      continue;
    auto added = std::make_unique<_SControlTag>(_SControlTag{tag.id, tag.mode, 0, 0, 0, 0});
    // An axis the mode does not use keeps zero percent, so its sum and remainder stay zero in
    // OnSize.
    if (tag.mode == kMoveRight || tag.mode == kGrowWidth || tag.mode == kMoveBoth || tag.mode == kGrowBoth)
      added->xPercent = tag.percent;
    if (tag.mode == kMoveDown || tag.mode == kGrowHeight || tag.mode == kMoveBoth || tag.mode == kGrowBoth)
      added->yPercent = tag.percent;
    m_anchors->tags.push_back(std::move(added));
  }
  return true;
}

void CBaseDialog::OnSize(UINT, int width, int height) {
  if (Resizable()) {
    AnchorSet& anchors = *m_anchors;
    bool moved = false;
    // Until a width is recorded there is no growth to share out, so the size is only stored for
    // the next call.
    if (anchors.lastWidth > 0 && !anchors.tags.empty()) {
      const int dw = width - anchors.lastWidth, dh = height - anchors.lastHeight;
      for (auto& tag : anchors.tags) {
        // Truncating division keeps the remainder's sign with the sum's.
        const int sx = dw * tag->xPercent + tag->xRemainder;
        const int sy = dh * tag->yPercent + tag->yRemainder;
        // At 50 percent, growing by 3 pixels gives a sum of 150: the control moves 1 and 50 is
        // carried. The next 3 pixels give 200, so it moves 2 and nothing is left, 3 of 6 in total.
        tag->xRemainder = sx % 100;
        tag->yRemainder = sy % 100;
        HWND control = ::GetDlgItem(m_hWnd, tag->id);
        if (!control)
          continue;
        RECT rect{};
        ::GetWindowRect(control, &rect);
        // MoveWindow takes a child's position in its parent's client coordinates, while
        // GetWindowRect gives screen coordinates.
        ScreenToClient(&rect);
        const RECT before = rect;
        const int mx = sx / 100, my = sy / 100;
        switch (tag->mode) {
          case kMoveRight: shift(rect, mx, 0); break;
          case kMoveDown: shift(rect, 0, my); break;
          case kMoveBoth: shift(rect, mx, my); break;
          case kGrowWidth: rect.right += mx; break;
          case kGrowHeight: rect.bottom += my; break;
          case kGrowBoth:
            rect.right += mx;
            rect.bottom += my;
            break;
          default: break;
        }
        // A share below one pixel changes nothing yet; it waits in the remainder and the control
        // is not touched.
        if (rect.left != before.left || rect.top != before.top || rect.right != before.right ||
            rect.bottom != before.bottom) {
          ::MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
          moved = true;
        }
      }
    }
    anchors.lastWidth = width;
    anchors.lastHeight = height;
    // The controls were moved without repainting, so the dialog is redrawn once for them all.
    if (moved)
      Invalidate(true);
  }
  Default();
}

void CBaseDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (m_anchors && info) {
    // A limit still at -1 leaves the system's value in place. That is so before OnInitDialog has
    // run, and for dialogs with a modal frame, where it sets no limits.
    if (m_anchors->minTrack.x >= 0)
      info->ptMinTrackSize.x = m_anchors->minTrack.x;
    if (m_anchors->minTrack.y >= 0)
      info->ptMinTrackSize.y = m_anchors->minTrack.y;
    if (m_anchors->maxTrack.x >= 0)
      info->ptMaxTrackSize.x = m_anchors->maxTrack.x;
    if (m_anchors->maxTrack.y >= 0)
      info->ptMaxTrackSize.y = m_anchors->maxTrack.y;
  }
  Default();
}
