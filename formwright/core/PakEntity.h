// A transient entity that stands for a set of entities while a jig drags
// them: it holds a copy made for dragging of each (or, for entities that
// refuse one, the entity itself), moves the copies with every transform
// and draws the others under the transforms so far. Never posted.
#pragma once
#include <memory>
#include <vector>

#include "host/EntityName.h"
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

class PakEntity : public OdDbEntity {
public:
  PakEntity();
  // Filled from a selection set or ids: the entities are opened by the
  // container, which closes those it holds itself.
  explicit PakEntity(const ads_name selectionSet);
  explicit PakEntity(const OdArray<OdDbObjectId>& ids);
  ~PakEntity() override;

  // Each empties the container first. From a selection set or ids the
  // members are taken from the last to the first; from pointers in order,
  // and the caller's entities stay the caller's (never closed or deleted).
  // False when the input is empty or (set, pointers) nothing was kept.
  bool setEntities(const ads_name selectionSet);
  bool setEntities(const OdArray<OdDbObjectId>& ids);
  bool setEntities(const OdArray<OdDbEntity*>& entities);
  void releaseEntities();
  // Fresh copies from the sources, and no transform: for jigs that set an
  // absolute transform each sample. False without sources.
  bool resetEntities();

  // The identity does nothing; otherwise the copies move and the
  // entities held themselves are drawn moved.
  OdResult transformBy(const OdGeMatrix3d& transform) override;

  // What the container holds, in drawing order; flags 1 for its copies.
  const OdArray<OdDbEntity*>& entities() const { return m_entities; }
  const OdArray<int32_t>& cloneFlags() const { return m_cloneFlags; }
  const OdGeMatrix3d& accumulatedTransform() const { return m_accumulatedTransform; }

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  struct Source {
    OdDbObjectId id;
    OdDbEntity* entity;
  };
  // Keeps a drag copy of the entity (made visible when asked) or, when it
  // refuses one, the entity itself; false when nothing was kept.
  bool hold(OdDbEntity* entity, bool makeVisible);
  // Opens and holds the entity of the id; the source is closed when a
  // copy was kept.
  bool holdById(const OdDbObjectId& id, bool makeVisible);
  // Deletes the copies and closes what was opened; the lists empty.
  void dropHeld();

  OdArray<OdDbEntity*> m_entities;
  OdArray<int32_t> m_cloneFlags;
  std::unique_ptr<std::vector<Source>> m_sources;
  bool m_sourcesAreIds = false;
  OdGeMatrix3d m_accumulatedTransform;
};
