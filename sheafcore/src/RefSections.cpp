/*
 * Moves the reference tree, the rules and the layer overrides between the model and their parts of
 * the stream. The reference list holds the tree itself, each reference followed directly by its
 * nested list. The rules follow the same tree by position and carry no names, so the list must be
 * read before them and the counts must agree at every level. Most fields have no tag, so each read
 * function must take them in the order in which its write function puts them.
 */
#include "RefSections.h"

#include "RefFilter.h"
#include "RefValues.h"
#include "zor/stream.h"

using namespace refio;

namespace {

// Nesting deeper than this is taken for a damaged stream rather than
// followed down the call stack.
const int kMaxDepth = 256;

template <class T>
T valueAs(const QvRefFilter::Value& value) {
  // A value of another type than T is replaced by T's empty value: a double held under a pType for
  // int32_t is written as 0.
  const T* held = std::get_if<T>(&value);
  return held ? *held : T();
}

bool writeFilterValue(gStream* stream, const QvRefFilter& filter) {
  // The kind comes from pType and not from the type held, because pType is all the reader will
  // have to choose by.
  QvRefFilter::Value kind = emptyFilterValue(filter.pType);
  if (std::holds_alternative<int32_t>(kind))
    return writeInt32(stream, valueAs<int32_t>(filter.value));
  if (std::holds_alternative<double>(kind))
    return writeDouble(stream, valueAs<double>(filter.value));
  if (std::holds_alternative<bool>(kind))
    return writeBool(stream, valueAs<bool>(filter.value));
  if (std::holds_alternative<OdString>(kind))
    return writeString(stream, valueAs<OdString>(filter.value));
  // A pType without a value writes no bytes, and readFilterValue takes none.
  return true;
}

bool readFilterValue(gStream* stream, QvRefFilter& filter) {
  // Setting the empty value first selects the type; the read below then fills it in place.
  filter.value = emptyFilterValue(filter.pType);
  if (auto* number = std::get_if<int32_t>(&filter.value))
    return readInt32(stream, *number);
  if (auto* real = std::get_if<double>(&filter.value))
    return readDouble(stream, *real);
  if (auto* flag = std::get_if<bool>(&filter.value))
    return readBool(stream, *flag);
  if (auto* text = std::get_if<OdString>(&filter.value))
    return readString(stream, *text);
  return true;
}

bool writeFilter(RefBlockWriter& writer, gStream* stream, const QvRefFilter& filter) {
  return writer.open("Filter", 0) && writeString(stream, filter.type) && writeString(stream, filter.rxType) &&
         writeString(stream, filter.display) && writeString(stream, filter.displayValue) &&
         writeInt32(stream, filter.pType) && writeInt32(stream, filter.operatorCode) &&
         writeInt32(stream, filter.id) && writeInt32(stream, filter.element) && writeFilterValue(stream, filter) &&
         writer.close();
}

bool readFilter(gStream* stream, QvRefFilter& filter) {
  RefBlockHeader header;
  // pType has to be read before the value, whose kind and size depend on it.
  return readRefBlock(stream, "Filter", header) && readString(stream, filter.type) &&
         readString(stream, filter.rxType) && readString(stream, filter.display) &&
         readString(stream, filter.displayValue) && readInt32(stream, filter.pType) &&
         readInt32(stream, filter.operatorCode) && readInt32(stream, filter.id) &&
         readInt32(stream, filter.element) && readFilterValue(stream, filter);
}

bool writeRule(RefBlockWriter& writer, gStream* stream, CRule& rule) {
  // The 2 counts the parts, "Clip" and "Filters". The count of "Clip" covers the boundary points
  // only; the matrix stands before them uncounted.
  if (!writer.open("Rule", 2) || !writer.open("Clip", rule.boundary().size()) ||
      !writeMatrix(stream, rule.matrix()))
    return false;
  for (const OdGePoint3d& point : rule.boundary())
    if (!writePoint(stream, point))
      return false;
  if (!writer.close() || !writer.open("Filters", rule.filters().size()))
    return false;
  for (const QvRefFilter& filter : rule.filters())
    if (!writeFilter(writer, stream, filter))
      return false;
  // The first close ends "Filters", the second ends "Rule".
  return writer.close() && writer.close();
}

// A part that fails ends only that part.
void readRulePart(gStream* stream, CRule& rule) {
  RefBlockHeader header;
  if (!readRefBlockHeader(stream, header))
    return;
  if (header.name == "Clip") {
    if (!readMatrix(stream, rule.matrix()))
      return;
    for (uint32_t i = 0; i < header.count; ++i) {
      OdGePoint3d point;
      if (!readPoint(stream, point))
        return;
      // Points are added as they are read, so those before a failed one stay in the boundary.
      rule.boundary().append(point);
    }
  } else if (header.name == "Filters") {
    for (uint32_t i = 0; i < header.count; ++i) {
      QvRefFilter filter;
      if (!readFilter(stream, filter))
        return;
      // Only a filter read to its end is added; a partly read one is dropped.
      rule.filters().append(filter);
    }
  }
}

bool readRule(gStream* stream, CRule& rule) {
  // The parts append to the rule, so old content has to go first. The identity matrix stays when
  // no "Clip" part arrives.
  rule.boundary().clear();
  rule.matrix().setToIdentity();
  rule.filters().clear();
  RefBlockHeader header;
  if (!readRefBlock(stream, "Rule", header))
    return false;
  // Counts come from the stream: once it is used up, no further part can be
  // read and the rest of a huge count is not tried one by one.
  for (uint32_t i = 0; i < header.count && !gStreamEOF(stream); ++i)
    readRulePart(stream, rule);
  // Still true when a part could not be read; only a missing or wrong "Rule" header fails the
  // rule.
  return true;
}

bool readRulesAt(gStream* stream, CRefMgr& list, uint32_t count, int depth) {
  // Rules are matched to references by position, so a differing count would give rules to the
  // wrong ones. The top list has depth 0, so depth 256 is still read and 257 is refused.
  if (depth > kMaxDepth || count != static_cast<uint32_t>(list.count()))
    return false;
  for (int i = 0; i < list.count(); ++i) {
    CRef* reference = list.refAt(i);
    RefBlockHeader nested;
    // Each reference has its own rule first and then a "Rules" block for its nested list, which is
    // expected even when that list is empty.
    if (!readRule(stream, reference->ruleData()) || !readRefBlock(stream, "Rules", nested) ||
        !readRulesAt(stream, reference->nested(), nested.count, depth + 1))
      return false;
  }
  return true;
}

bool readRefListAt(gStream* stream, CRefMgr& list, int depth) {
  int32_t count = 0;
  // The count is signed in the stream, and a negative one is refused before the loop.
  if (depth > kMaxDepth || !readInt32(stream, count) || count < 0)
    return false;
  for (int32_t i = 0; i < count; ++i) {
    OdString name, drawingPath, rulePath;
    OdGeMatrix3d transform;
    bool loaded = false, expanded = false;
    // A reference needs a name and a drawing path; its rule path may be empty.
    if (!readString(stream, name) || !readString(stream, drawingPath) || !readString(stream, rulePath) ||
        !readMatrix(stream, transform) || !readBool(stream, loaded) || !readBool(stream, expanded) ||
        name.isEmpty() || drawingPath.isEmpty())
      return false;
    auto reference = std::make_unique<CRef>(list.drawing(), list.owner(), name);
    // The stream holds paths in their stored form, so false keeps them from being converted a
    // second time.
    reference->setDrawingPath(drawingPath.c_str(), false);
    reference->setRulePath(rulePath.c_str(), false);
    reference->setTransform(transform);
    reference->setLoaded(loaded);
    reference->setExpanded(expanded);
    // The nested list is read before the reference joins its own list. A failure in it drops this
    // reference, while earlier ones in the list stay.
    if (!readRefListAt(stream, reference->nested(), depth + 1))
      return false;
    list.append(std::move(reference));
  }
  return true;
}

bool readLayer(gStream* stream, QvLayerRecord& layer) {
  RefBlockHeader header;
  if (!readRefBlock(stream, "Layer", header) || !readInt32(stream, layer.flags) || !readString(stream, layer.layer))
    return false;
  // A field is in the stream only if its flag is set. With just kOff and kPlot set, off and plot
  // follow the layer name and the other members keep their initial values.
  return (!(layer.flags & QvLayerRecord::kOff) || readBool(stream, layer.off)) &&
         (!(layer.flags & QvLayerRecord::kColor) || readString(stream, layer.color)) &&
         (!(layer.flags & QvLayerRecord::kLineType) || readString(stream, layer.lineType)) &&
         (!(layer.flags & QvLayerRecord::kLineWeight) || readInt32(stream, layer.lineWeight)) &&
         (!(layer.flags & QvLayerRecord::kPlot) || readBool(stream, layer.plot));
}

bool writeLayer(RefBlockWriter& writer, gStream* stream, const QvLayerRecord& layer) {
  // The flags go out first because the reader needs them to know which of the fields below are
  // present.
  return writer.open("Layer", 0) && writeInt32(stream, layer.flags) && writeString(stream, layer.layer) &&
         (!(layer.flags & QvLayerRecord::kOff) || writeBool(stream, layer.off)) &&
         (!(layer.flags & QvLayerRecord::kColor) || writeString(stream, layer.color)) &&
         (!(layer.flags & QvLayerRecord::kLineType) || writeString(stream, layer.lineType)) &&
         (!(layer.flags & QvLayerRecord::kLineWeight) || writeInt32(stream, layer.lineWeight)) &&
         (!(layer.flags & QvLayerRecord::kPlot) || writeBool(stream, layer.plot)) && writer.close();
}

}  // namespace

bool writeRefList(gStream* stream, const CRefMgr& list) {
  if (!writeInt32(stream, list.count()))
    return false;
  for (int i = 0; i < list.count(); ++i) {
    CRef* reference = list.refAt(i);
    // The paths are asked for with false to get the stored form, which readRefListAt puts back
    // unchanged.
    if (!writeString(stream, reference->name()) || !writeString(stream, reference->drawingPath(false)) ||
        !writeString(stream, reference->rulePath(false)) || !writeMatrix(stream, reference->transform()) ||
        !writeBool(stream, reference->isLoaded()) || !writeBool(stream, reference->isExpanded()) ||
        !writeRefList(stream, reference->nested()))
      return false;
  }
  return true;
}

bool writeRules(RefBlockWriter& writer, gStream* stream, const CRefMgr& list) {
  if (!writer.open("Rules", static_cast<uint32_t>(list.count())))
    return false;
  // The recursion writes a "Rules" block with count 0 for a reference without nested ones, which
  // keeps the stream in step with readRulesAt.
  for (int i = 0; i < list.count(); ++i) {
    CRef* reference = list.refAt(i);
    if (!writeRule(writer, stream, reference->ruleData()) || !writeRules(writer, stream, reference->nested()))
      return false;
  }
  return writer.close();
}

bool writeLayers(RefBlockWriter& writer, gStream* stream, const CLayerMgr& layers) {
  // This count is the number of keys, each of which gets a "Layers" block of its own. That block
  // counts its layers and has the key between its header and the first layer.
  if (!writer.open("LayerManager", static_cast<uint32_t>(layers.entries().size())))
    return false;
  for (const auto& [key, records] : layers.entries()) {
    if (!writer.open("Layers", records.size()) || !writeString(stream, key))
      return false;
    for (const QvLayerRecord& layer : records)
      if (!writeLayer(writer, stream, layer))
        return false;
    if (!writer.close())
      return false;
  }
  return writer.close();
}

bool readRefList(gStream* stream, CRefMgr& list) {
  return readRefListAt(stream, list, 0);
}

bool readRules(gStream* stream, CRefMgr& list, uint32_t count) {
  return readRulesAt(stream, list, count, 0);
}

void readLayers(gStream* stream, CLayerMgr& layers) {
  RefBlockHeader header;
  OdString key;
  // Nothing is reported on failure, so the caller goes on to the next block.
  if (!readRefBlock(stream, "Layers", header) || !readString(stream, key))
    return;
  QvLayerRecordArray records;
  // Stopping at the end of the stream keeps a huge false count from looping on.
  for (uint32_t i = 0; i < header.count && !gStreamEOF(stream); ++i) {
    QvLayerRecord layer;
    // A layer that cannot be read is left out, and the ones after it are still tried.
    if (readLayer(stream, layer))
      records.append(layer);
  }
  // A key without a single readable layer makes no entry.
  if (!records.isEmpty())
    layers.addIfAbsent(key, records);
}
