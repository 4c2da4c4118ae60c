/*
 * Finds and replaces layer arrays by key; a missing key leaves the caller's array untouched, and
 * set overwrites where addIfAbsent would not.
 */
#include "LayerMgr.h"

#include "zor/strings.h"

bool CLayerMgr::KeyOrder::operator()(const OdString& a, const OdString& b) const {
  return gStrcmpW(a.c_str(), b.c_str()) < 0;
}

bool CLayerMgr::get(const OdString& key, QvLayerRecordArray& layers) const {
  auto it = m_layers.find(key);
  if (it == m_layers.end())
    return false;
  layers = it->second;
  return true;
}

void CLayerMgr::set(const OdString& key, const QvLayerRecordArray& layers) {
  m_layers[key] = layers;
}
