// An information panel: a title over two texts.
#pragma once
#include <string>

#include "mfc/Controls.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API CQvInforCtrl : public CStatic {
  DECLARE_DYNAMIC(CQvInforCtrl)

public:
  void SetTitle(const wchar_t* title) { m_title = title ? title : L""; }
  void SetTexts(const wchar_t* first, const wchar_t* second);
  const std::wstring& title() const { return m_title; }
  // Made over the rectangle (parent's client coordinates), showing the title.
  bool Create(const RECT& rect, CWnd* parent, UINT id);

private:
  std::wstring m_title, m_first, m_second;
};
