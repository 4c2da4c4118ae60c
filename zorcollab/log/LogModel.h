// The revisions a revision log shows, newest first. The log's dialog fills
// the model; the export reads it a revision at a time.
#pragma once
#include <cstddef>

#include "zor/revision.h"

class CLogModel {
public:
  CLogModel() = default;
  ~CLogModel();
  CLogModel(const CLogModel&) = delete;
  CLogModel& operator=(const CLogModel&) = delete;

  // Takes the list over, freeing the one held before.
  void assign(gRevList* list);
  size_t count() const;
  // Null for an index outside the list.
  gRevision* entryAt(size_t index) const;

private:
  gRevList* m_list = nullptr;
};
