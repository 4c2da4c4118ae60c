#include "mfc/DialogDriver.h"

#include <map>
#include <mutex>

namespace qvmfc {
namespace {

struct Drivers {
  std::mutex lock;
  std::map<std::string, DialogDriver> byClass;
  std::map<UINT, DialogDriver> byTemplate;
  std::function<void(const std::wstring&)> sink;
};

Drivers& drivers() {
  static auto* instance = new Drivers;
  return *instance;
}

}  // namespace

void setDialogDriver(const std::string& className, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byClass[className] = std::move(driver);
}

void setDialogDriver(UINT templateId, DialogDriver driver) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byTemplate[templateId] = std::move(driver);
}

void clearDialogDrivers() {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().byClass.clear();
  drivers().byTemplate.clear();
}

DialogDriver findDialogDriver(const CDialog& dialog) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  auto byClass = drivers().byClass.find(dialog.GetRuntimeClass()->m_lpszClassName);
  if (byClass != drivers().byClass.end())
    return byClass->second;
  auto byTemplate = drivers().byTemplate.find(dialog.GetTemplateId());
  return byTemplate == drivers().byTemplate.end() ? nullptr : byTemplate->second;
}

void setNoticeSink(std::function<void(const std::wstring&)> sink) {
  std::lock_guard<std::mutex> guard(drivers().lock);
  drivers().sink = std::move(sink);
}

void notice(const std::wstring& text) {
  std::function<void(const std::wstring&)> sink;
  {
    std::lock_guard<std::mutex> guard(drivers().lock);
    sink = drivers().sink;
  }
  if (sink)
    sink(text);
}

void click(CWnd& dialog, int controlId) {
  HWND control = ::GetDlgItem(dialog.m_hWnd, controlId);
  if (control && ::IsWindowEnabled(control))
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void moveMouse(CWnd& window, int x, int y) {
  window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void pressLeftButton(CWnd& window, int x, int y) {
  window.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
  window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void pumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace qvmfc
