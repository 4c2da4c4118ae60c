#include "host/TvSystem.h"

#include "host/DimAssoc.h"
#include "host/Host.h"

CTvSystem::CTvSystem() {
  m_services.add(L"CTvSlide", std::make_shared<CTvSlide>());
  m_services.add(L"CTvDimAssoc", std::make_shared<CTvDimAssoc>());
}

CTvSystem* CTvSystem::instance() {
  static CTvSystem system;
  return &system;
}

const wchar_t* CTvSystem::productName() const {
  return L"OrbelCAD";
}

const wchar_t* CTvSystem::productTitle() const {
  return L"OrbelCAD ";
}

const wchar_t* CTvSystem::productKey() const {
  return qvrxProductKey();
}
