/*
 * Runs a file dialog through a replaceable driver callback instead of showing a window itself. The
 * constructor stores the defaults and parses the filter. DoModal then hands the object to the
 * driver and turns the returned path into m_path and IDOK, or gives IDCANCEL when there is no
 * driver or the path is empty.
 */
#include "mfc/FileDialog.h"

#include <mutex>

namespace {

struct FileDialogDrivers {
  std::mutex lock;
  qvmfc::FileDialogDriver driver;
};

FileDialogDrivers& drivers() {
  static auto* instance = new FileDialogDrivers;
  return *instance;
}

// Pairs the pieces between bars as label and pattern. "Text|*.txt||" splits into "Text", "*.txt"
// and "", hence one entry; text after the last bar is dropped, as is a part without a partner.
std::vector<std::pair<std::wstring, std::wstring>> splitFilter(const wchar_t* filter) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (const wchar_t* at = filter; at && *at; ++at) {
    if (*at == L'|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += *at;
    }
  }
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty())
      entries.emplace_back(parts[i], parts[i + 1]);
  return entries;
}

bool hasExtension(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  const size_t dot = path.find_last_of(L'.');
  // A dot in a folder name does not count: in "dir.d/name" the dot at 3 comes before the slash at
  // 5.
  return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
}

}  // namespace

CFileDialog::CFileDialog(bool openFileDialog, const wchar_t* defaultExtension, const wchar_t* fileName, DWORD flags,
                         const wchar_t* filter, CWnd*)
    : m_open(openFileDialog),
      m_defaultExtension(defaultExtension ? defaultExtension : L""),
      m_initialName(fileName ? fileName : L""),
      m_filters(splitFilter(filter)) {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  qvmfc::FileDialogDriver driver;
  {
    // The driver is copied under the lock and called without it, so it may itself open another
    // dialog or replace the driver.
    std::lock_guard<std::mutex> guard(drivers().lock);
    driver = drivers().driver;
  }
  std::wstring chosen = driver ? driver(*this) : std::wstring();
  if (chosen.empty())
    return IDCANCEL;
  if (!m_defaultExtension.empty() && !hasExtension(chosen))
    chosen += L"." + m_defaultExtension;
  m_path = chosen;
  return IDOK;
}

namespace qvmfc {

void setFileDialogDriver(FileDialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().driver = std::move(driver);
}

}  // namespace qvmfc
