/*
 * Owns the graphics system's views, models and devices in lists of unique pointers and gives
 * callers raw pointers into them. Creation appends to a list and deletion goes through release, so
 * a raw pointer is good only until its object is released. The factory keeps no state: its calls
 * work on the one manager from qvgsGetGsManager.
 */
#include "host/GsManager.h"

#include <algorithm>

namespace {

template <class T>
void release(std::vector<std::unique_ptr<T>>& owned, T* object) {
  // Erasing the owning pointer destroys the object. A pointer the list doesn't hold matches
  // nothing, and nothing happens.
  owned.erase(std::remove_if(owned.begin(), owned.end(), [object](const auto& held) { return held.get() == object; }),
              owned.end());
}

}  // namespace

OdGsView* QvGsViewFactory::createView(const OdGsClientViewInfo*, bool) {
  QvGsManager* manager = qvgsGetGsManager(nullptr);
  manager->m_views.push_back(std::make_unique<OdGsView>());
  return manager->m_views.back().get();
}

void QvGsViewFactory::deleteView(OdGsView* view) {
  release(qvgsGetGsManager(nullptr)->m_views, view);
}

void QvGsViewFactory::deleteModel(OdGsModel* model) {
  release(qvgsGetGsManager(nullptr)->m_models, model);
}

OdGsModel* QvGsManager::createModel() {
  m_models.push_back(std::make_unique<OdGsModel>());
  return m_models.back().get();
}

void QvGsManager::destroyModel(OdGsModel* model) {
  release(m_models, model);
}

OdGsDevice* QvGsManager::createDevice(HWND) {
  m_devices.push_back(std::make_unique<OdGsDevice>());
  return m_devices.back().get();
}

void QvGsManager::destroyDevice(OdGsDevice* device) {
  release(m_devices, device);
}

int QvGsManager::liveObjects() const {
  return static_cast<int>(m_models.size() + m_devices.size() + m_views.size());
}

QvGsManager* qvgsGetGsManager(void*) {
  static QvGsManager manager;
  return &manager;
}
