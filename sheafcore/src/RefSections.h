// The parts of a reference stream below its top block: the reference list,
// the rules of a list, and the layer manager.
#pragma once
#include "LayerMgr.h"
#include "RefBlock.h"
#include "RefMgr.h"

bool writeRefList(gStream* stream, const CRefMgr& list);
bool writeRules(RefBlockWriter& writer, gStream* stream, const CRefMgr& list);
bool writeLayers(RefBlockWriter& writer, gStream* stream, const CLayerMgr& layers);

// Appends the list's records to list.
bool readRefList(gStream* stream, CRefMgr& list);
// Reads the rules of list; count comes from the list's "Rules" header.
bool readRules(gStream* stream, CRefMgr& list, uint32_t count);
// One "Layers" block; records that cannot be read are dropped.
void readLayers(gStream* stream, CLayerMgr& layers);
