// The main dialog's three pages: projects (pages/ProjectPage.h), users and
// departments.
#pragma once
#include "frame/PropertySheet.h"
#include "pages/ProjectPage.h"
#include "pages/UserPage.h"


class CZorPageGroup : public CZorPropertyPage {
public:
  enum : UINT { kTemplateId = 135 };
  CZorPageGroup() : CZorPropertyPage(kTemplateId) {}
};

