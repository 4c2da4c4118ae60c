/*
 * Supplies block definitions by type, building the geometry in code when the drawing lacks them.
 * getPredefinedBlock turns the type into a name, returns the block already stored under that name,
 * or adds a new record and fills it with what shapeOf returns. The small helpers make unowned
 * entities around the origin, and each size is written as an inch and millimetre pair that is
 * resolved by one metric flag. Ownership of an entity passes to the drawing only when it is
 * appended to the record.
 */
#include "blocks/PredefinedBlocks.h"

#include <memory>
#include <vector>

#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "oda/DbArc.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The order must match PredefinedBlockType, because the type is used directly as the index.
const wchar_t* const kNames[] = {L"_DetailCallout", L"_TagSlot", L"_TagCircle",
                                 L"_TagBox",        L"_TagHexagon", L"_TagTriangle"};

// One size or the other: inches (MEASUREMENT 0) or millimetres.
struct Sized {
  // The inch value comes first in each brace pair, so {0.125, 4} is 0.125 inch or 4 millimetres.
  double imperial, metric;
  double in(bool metricUnits) const { return metricUnits ? metric : imperial; }
};

struct SizedPoint {
  Sized x, y;
  OdGePoint3d in(bool metricUnits) const { return OdGePoint3d(x.in(metricUnits), y.in(metricUnits), 0); }
};

using Entities = std::vector<std::unique_ptr<OdDbEntity>>;

std::unique_ptr<OdDbAttributeDefinition> attribute(const SizedPoint& position, const SizedPoint& alignment,
                                                   const OdString& tag, const OdString& value, const OdString& prompt,
                                                   bool metric) {
  auto definition = std::make_unique<OdDbAttributeDefinition>();
  definition->setPosition(position.in(metric));
  // With centred text the alignment point governs where the text sits, so x = 0 there centres it
  // on the block's origin.
  definition->setHorizontalMode(OdDb::kTextCenter);
  definition->setAlignmentPoint(alignment.in(metric));
  definition->setHeight(Sized{0.09375, 3}.in(metric));
  definition->setTag(tag);
  definition->setTextString(value);
  definition->setPrompt(prompt);
  return definition;
}

std::unique_ptr<OdDbEntity> circle(double radius) {
  auto made = std::make_unique<OdDbCircle>();
  made->setCenter(OdGePoint3d::kOrigin);
  made->setRadius(radius);
  return made;
}

std::unique_ptr<OdDbEntity> line(const OdGePoint3d& from, const OdGePoint3d& to) {
  auto made = std::make_unique<OdDbLine>();
  made->setStartPoint(from);
  made->setEndPoint(to);
  return made;
}

std::unique_ptr<OdDbEntity> arc(const OdGePoint3d& centre, double radius, double startDegrees, double endDegrees) {
  auto made = std::make_unique<OdDbArc>();
  made->setCenter(centre);
  made->setRadius(radius);
  // Arc angles are stored in radians and run counter-clockwise, so 90 to 270 degrees is the left
  // half of a circle.
  made->setStartAngle(startDegrees * kPi / 180);
  made->setEndAngle(endDegrees * kPi / 180);
  return made;
}

std::unique_ptr<OdDbEntity> closedPolyline(const std::vector<SizedPoint>& points, bool metric) {
  auto made = std::make_unique<OdDbPolyline>();
  for (size_t i = 0; i < points.size(); ++i) {
    const OdGePoint3d p = points[i].in(metric);
    made->addVertexAt(static_cast<unsigned>(i), OdGePoint2d(p.x, p.y));
  }
  // The closed flag draws the last edge, so point lists must not repeat their first point.
  made->setClosed(true);
  return made;
}

// The baseline lies half a text height below the origin: the metric height 3 with y = -1.5 spans
// -1.5 to 1.5, which centres the number in the shape.
std::unique_ptr<OdDbEntity> tagAttribute(bool metric) {
  return attribute({{-0.40625, -1.3}, {-0.046875, -1.5}}, {{0, 0}, {-0.046875, -1.5}}, L"TAGNUMBER", L"TAGNUMBER",
                   pinnoteText(30009, L"输入标记编号"), metric);
}

// Tag shapes leave the switch by break and receive the shared number attribute at the end. The
// detail callout returns early because it has two attributes of its own, and an unknown type gives
// an empty list.
Entities shapeOf(int type, bool metric) {
  Entities made;
  const double tag = Sized{0.125, 4}.in(metric);
  switch (type) {
    case kDetailCallout: {
      const double radius = Sized{0.25, 8}.in(metric);
      made.push_back(circle(radius));
      // The diameter splits the circle: in metric sizes the view number stands on y = 1 above it
      // and the sheet number on y = -6 below it.
      made.push_back(line(OdGePoint3d(radius, 0, 0), OdGePoint3d(-radius, 0, 0)));
      const OdString view = pinnoteText(30007, L"视图编号");
      const OdString sheet = pinnoteText(22855, L"图纸编号");
      made.push_back(attribute({{-0.140625, -4.5}, {0.0208333, 1}}, {{0, 0}, {0.0208333, 1}}, view, view,
                               pinnoteText(30008, L"输入视图编号"), metric));
      made.push_back(attribute({{-0.140625, -4.5}, {-0.15625, -6}}, {{0, 0}, {-0.15625, -6}}, sheet, sheet,
                               pinnoteText(22856, L"输入图纸编号"), metric));
      return made;
    }
    case kTagSlot:
      // In metric sizes the arcs of radius 4 sit at x = -4 and x = 4, so the slot is 16 wide and 8
      // high.
      made.push_back(arc(OdGePoint3d(-tag, 0, 0), tag, 90, 270));
      made.push_back(arc(OdGePoint3d(tag, 0, 0), tag, 270, 90));
      made.push_back(line(OdGePoint3d(-tag, tag, 0), OdGePoint3d(tag, tag, 0)));
      made.push_back(line(OdGePoint3d(-tag, -tag, 0), OdGePoint3d(tag, -tag, 0)));
      break;
    case kTagCircle: made.push_back(circle(tag)); break;
    case kTagBox:
      made.push_back(closedPolyline({{{-0.125, -4}, {0.125, 4}},
                                     {{0.125, 4}, {0.125, 4}},
                                     {{0.125, 4}, {-0.125, -4}},
                                     {{-0.125, -4}, {-0.125, -4}}},
                                    metric));
      break;
    case kTagHexagon:
      // This is a regular hexagon with corners on the x axis. In metric sizes its flat sides lie
      // at y = 4 and y = -4, so a tag circle of radius 4 just fits inside.
      made.push_back(closedPolyline({{{-0.144338, -4.6188}, {0, 0}},
                                     {{-0.0721688, -2.3094}, {0.125, 4}},
                                     {{0.0721688, 2.3094}, {0.125, 4}},
                                     {{0.144338, 4.6188}, {0, 0}},
                                     {{0.0721688, 2.3094}, {-0.125, -4}},
                                     {{-0.0721688, -2.3094}, {-0.125, -4}}},
                                    metric));
      break;
    case kTagTriangle:
      // The triangle is equilateral with its centre at the origin, and a tag circle of the same
      // unit system touches its three sides.
      made.push_back(closedPolyline(
          {{{-0.216506, -6.9282}, {-0.125, -4}}, {{0, 0}, {0.25, 8}}, {{0.216506, 6.9282}, {-0.125, -4}}}, metric));
      break;
    default: return made;
  }
  made.push_back(tagAttribute(metric));
  return made;
}

}  // namespace

OdString predefinedBlockName(int type) {
  return type >= kDetailCallout && type <= kTagTriangle ? OdString(kNames[type]) : OdString();
}

bool blockTableHasName(const OdString& name, OdDbDatabase* database) {
  OdDbBlockTable* blocks = nullptr;
  if (!database || database->getSymbolTable(blocks, OdDb::kForRead) != eOk)
    return false;
  const bool has = blocks->has(name);
  blocks->close();
  return has;
}

OdDbObjectId getPredefinedBlock(int type) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  const OdString name = predefinedBlockName(type);
  if (!database || name.isEmpty())
    return OdDbObjectId();
  // A block that already has this name is returned as it stands, so its contents are neither
  // compared nor rebuilt.
  if (blockTableHasName(name, database)) {
    OdDbBlockTable* blocks = nullptr;
    database->getSymbolTable(blocks, OdDb::kForRead);
    const OdDbObjectId id = blocks->getAt(name);
    blocks->close();
    return id;
  }
  auto* record = new OdDbBlockTableRecord;
  record->setName(name);
  OdDbObjectId id;
  // The record joins the drawing first and is then opened again by id, so the entities are
  // appended to a record that already belongs to the database.
  if (!addBlockRecord(record, id) || oddbOpenObjectAs(record, id, OdDb::kForWrite) != eOk)
    return OdDbObjectId();
  for (auto& entity : shapeOf(type, database->getMEASUREMENT() == 1)) {
    // Colour index 0 is ByBlock, so the shape takes the colour of the reference that shows it.
    entity->setColorIndex(0);
    // After the append the database owns the entity, so the unique pointer must let go and the
    // entity is closed, not deleted.
    OdDbEntity* owned = entity.release();
    record->appendOdDbEntity(owned);
    owned->close();
  }
  record->close();
  return id;
}
