// The height drag of EXTRUDE: a transient entity that draws the trial
// solids and surfaces of every profile, and the jig that turns the
// distance from a base point into a signed height and has the command
// rebuild the trial objects at that height.
#pragma once
#include <functional>
#include <string>

#include "host/EdJig.h"
#include "oda/DbEntity.h"
#include "oda/DbSweepOptions.h"
#include "oda/OdArray.h"

class CQvExtrudeEntity : public OdDbEntity {
public:
  // The three arrays are the command's, index for index.
  CQvExtrudeEntity(OdArray<OdDbEntity*>& trialObjects, OdArray<OdDbEntity*>& profiles,
                   OdArray<OdGeVector3d>& directions)
      : m_trialObjects(trialObjects), m_profiles(profiles), m_directions(directions) {}

  // Rebuilds each trial object in place from its profile along its
  // direction times the height: 0 when at least one was rebuilt, 3 when
  // none was (or the arrays don't match). A failed one stays as it was.
  int regenerate(double height, OdDbSweepOptions options);

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  OdArray<OdDbEntity*>& m_trialObjects;
  OdArray<OdDbEntity*>& m_profiles;
  OdArray<OdGeVector3d>& m_directions;
};

class ExtrudeJig : public QvEdJig {
public:
  using Callback = std::function<int(CQvExtrudeEntity*, const double&)>;

  // The drag status: 0 with a height of at least 1e-6 (a smaller one is
  // refused with a message and dragged again), 1 to 4 a keyword, -1 an
  // empty answer, -4 cancel; -3 without a preview or callback.
  int run(CQvExtrudeEntity* preview, Callback callback, const wchar_t* prompt, const wchar_t* keywords,
          const OdGePoint3d& basePoint);
  double height() const { return m_height; }
  void setAcceptEmpty(bool accept) { m_acceptEmpty = accept; }

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_preview; }

private:
  Callback m_callback;
  CQvExtrudeEntity* m_preview = nullptr;
  std::wstring m_keywords;
  OdGePoint3d m_basePoint;
  double m_height = 0;
  bool m_active = true;
  bool m_acceptEmpty = false;
};
