// The host's graphics system for preview windows: a device for a window,
// models, and views from the class factory (oda/Gs.h). What it makes is
// the caller's until handed back here.
#pragma once
#include <memory>
#include <vector>

#include "host/Export.h"
#include "oda/Gs.h"
#include "win/Types.h"

class OdGsClientViewInfo;

class QVHOST_API QvGsViewFactory {
public:
  // Neither client information nor per-view layer visibility is kept.
  OdGsView* createView(const OdGsClientViewInfo* info = nullptr, bool layerVisibilityPerView = false);
  void deleteView(OdGsView* view);
  void deleteModel(OdGsModel* model);
};

class QVHOST_API QvGsManager {
public:
  OdGsModel* createModel();
  void destroyModel(OdGsModel* model);
  // A device drawing into the window (not looked at: nothing is drawn).
  OdGsDevice* createDevice(HWND window);
  void destroyDevice(OdGsDevice* device);
  QvGsViewFactory* classFactory() { return &m_factory; }

  // What is made and not yet handed back (for tests).
  int liveObjects() const;

private:
  friend class QvGsViewFactory;
  QvGsViewFactory m_factory;
  std::vector<std::unique_ptr<OdGsModel>> m_models;
  std::vector<std::unique_ptr<OdGsDevice>> m_devices;
  std::vector<std::unique_ptr<OdGsView>> m_views;
};

// The host's manager (the argument names a document; null: the current
// one, which is the only one here).
QVHOST_API QvGsManager* qvgsGetGsManager(void* document);
