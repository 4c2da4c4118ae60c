// Layer overrides by key, ordered by the key's UTF-16 code units.
#pragma once
#include <map>

#include "sheafcore/Ref.h"

class CLayerMgr : public ILayerMgr {
public:
  struct KeyOrder {
    bool operator()(const OdString& a, const OdString& b) const;
  };
  typedef std::map<OdString, QvLayerRecordArray, KeyOrder> Map;

  bool get(const OdString& key, QvLayerRecordArray& layers) const override;
  void set(const OdString& key, const QvLayerRecordArray& layers) override;

  // Adds the key unless it is there already (the first one stays).
  void addIfAbsent(const OdString& key, const QvLayerRecordArray& layers) { m_layers.emplace(key, layers); }
  const Map& entries() const { return m_layers; }
  void clear() { m_layers.clear(); }

private:
  Map m_layers;
};
