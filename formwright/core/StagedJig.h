// A jig that works in stages: each stage installs the sampler and updater
// that the drag calls until the next stage replaces them.
#pragma once
#include "host/EdJig.h"

template <class Jig>
class StagedJig : public QvEdJig {
public:
  using Sampler = DragStatus (Jig::*)();
  using Updater = bool (Jig::*)();

  DragStatus sampler() override {
    return currentSampler ? (static_cast<Jig*>(this)->*currentSampler)() : kNoChange;
  }
  bool update() override { return currentUpdater ? (static_cast<Jig*>(this)->*currentUpdater)() : false; }

protected:
  void install(Sampler sampler, Updater updater) {
    currentSampler = sampler;
    currentUpdater = updater;
  }

private:
  Sampler currentSampler = nullptr;
  Updater currentUpdater = nullptr;
};
