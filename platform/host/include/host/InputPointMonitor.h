// Watchers of the points the user enters, per document.
#pragma once
#include <vector>

#include "host/Export.h"
#include "oda/GePoint3d.h"
#include "oda/RxObject.h"

class QvEdInputPoint {
public:
  QvEdInputPoint(bool computed, const OdGePoint3d& point) : m_computed(computed), m_point(point) {}
  bool pointComputed() const { return m_computed; }
  const OdGePoint3d& computedPoint() const { return m_point; }

private:
  bool m_computed;
  OdGePoint3d m_point;
};

class QvEdInputPointMonitorResult {};

class QVHOST_API QvEdInputPointMonitor : public OdRxObject {
public:
  virtual OdResult monitorInputPoint(const QvEdInputPoint& input, QvEdInputPointMonitorResult& result) = 0;
};

class QVHOST_API QvEdInputPointManager {
public:
  // eDuplicateKey when the monitor is already registered.
  OdResult addPointMonitor(QvEdInputPointMonitor* monitor);
  // eKeyNotFound when it is not registered.
  OdResult removePointMonitor(QvEdInputPointMonitor* monitor);
  void notifyPointInput(const OdGePoint3d& wcsPoint);

private:
  std::vector<QvEdInputPointMonitor*> m_monitors;
};
