// The main dialog's three pages: projects (pages/ProjectPage.h), users and
// departments.
#pragma once
#include "frame/PropertySheet.h"
#include "pages/ProjectPage.h"

class CZorPageUser : public CZorPropertyPage {
public:
  enum : UINT { kTemplateId = 134 };
  CZorPageUser() : CZorPropertyPage(kTemplateId) {}
};

class CZorPageGroup : public CZorPropertyPage {
public:
  enum : UINT { kTemplateId = 135 };
  CZorPageGroup() : CZorPropertyPage(kTemplateId) {}
};

