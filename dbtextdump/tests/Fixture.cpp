/*
 * Fills a database with one fixed set of records, styles and entities, and returns their ids under
 * short keys for tests to look up. Tables and dictionaries come first because entities refer to
 * their ids. Simple entities are configured while still outside the database and then handed to
 * appendEntity, which closes them; those with vertices or attributes are appended first and given
 * their parts afterwards, since the owner is opened by id. The values feed the golden file and the
 * line counts, so a change here changes both.
 */
#include "Fixture.h"

#include <cmath>
#include <vector>

#include "oda/Db2LineAngularDimension.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3PointAngularDimension.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbAlignedDimension.h"
#include "oda/DbArc.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbCircle.h"
#include "oda/DbDiametricDimension.h"
#include "oda/DbDictionary.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbEllipse.h"
#include "oda/DbFace.h"
#include "oda/DbFcf.h"
#include "oda/DbHatch.h"
#include "oda/DbLeader.h"
#include "oda/DbLight.h"
#include "oda/DbLine.h"
#include "oda/DbMInsertBlock.h"
#include "oda/DbMText.h"
#include "oda/DbMline.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbOle2Frame.h"
#include "oda/DbOrdinateDimension.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbProxyEntity.h"
#include "oda/DbRadialDimension.h"
#include "oda/DbRasterImage.h"
#include "oda/DbRasterImageDef.h"
#include "oda/DbRay.h"
#include "oda/DbRegion.h"
#include "oda/DbRotatedDimension.h"
#include "oda/DbShape.h"
#include "oda/DbSolid.h"
#include "oda/DbSpline.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/DbTrace.h"
#include "oda/DbUCSTableRecord.h"
#include "oda/DbViewTableRecord.h"
#include "oda/DbViewport.h"
#include "oda/DbViewportTableRecord.h"
#include "oda/DbXline.h"

namespace {

// Table cannot be deduced from the arguments, so callers name it, and the type of the pointer
// selects the symbol table to open. Adding hands the record to the database but leaves it open,
// hence the two closes. The caller must not use the record pointer afterwards.
template <class Table>
OdDbObjectId addRecord(OdDbDatabase& db, OdDbSymbolTableRecord* record) {
  Table* table = nullptr;
  db.getSymbolTable(table, OdDb::kForWrite);
  OdDbObjectId id = table->add(record);
  record->close();
  table->close();
  return id;
}

// Looks a record up by name in a table opened for reading, for records that the database already
// has.
OdDbObjectId recordId(const OdDbObjectId& tableId, const wchar_t* name) {
  OdDbSymbolTable* table = nullptr;
  oddbOpenObjectAs(table, tableId, OdDb::kForRead);
  OdDbObjectId id = table->getAt(name);
  table->close();
  return id;
}

// The member pointer lets vertices and face records share one path. The owner must already be in a
// database, because it is opened by id. The item passes to the owner and is closed here; its new
// id is dropped, so such parts have no key in the returned map.
template <class Owner, class Item>
void appendOwned(const OdDbObjectId& ownerId, Item* item,
                 OdResult (Owner::*append)(OdDbObjectId&, Item*)) {
  Owner* owner = nullptr;
  oddbOpenObjectAs(owner, ownerId, OdDb::kForWrite);
  OdDbObjectId id;
  (owner->*append)(id, item);
  item->close();
  owner->close();
}

}  // namespace

// A null block id means model space. The entity is closed on return, so later changes have to
// reopen it through the returned id, as done for the ellipse's layer.
OdDbObjectId appendEntity(OdDbDatabase& db, OdDbEntity* entity, OdDbObjectId block) {
  OdDbBlockTableRecord* record = nullptr;
  oddbOpenObjectAs(record, block.isNull() ? db.getModelSpaceId() : block, OdDb::kForWrite);
  OdDbObjectId id = record->appendOdDbEntity(entity);
  entity->close();
  record->close();
  return id;
}

// Without withShapes the box and the region are not built, and the keys "3dsolid" and "region" are
// absent from the map.
std::map<std::string, OdDbObjectId> buildFixture(OdDbDatabase& db, bool withShapes) {
  std::map<std::string, OdDbObjectId> ids;
  // Continuous is not created here: it is one of the records a new database starts with, and the
  // multiline style's elements use it.
  const OdDbObjectId continuous = recordId(db.getLinetypeTableId(), L"Continuous");

  // Tables.
  auto* dashed = new OdDbLinetypeTableRecord;
  dashed->setName(L"Dashed");
  dashed->setComments(L"__ __ __");
  // A positive length is a dash and a negative one a gap, so the pattern length set next is 0.5 +
  // 0.25 = 0.75.
  dashed->setDashLengths({0.5, -0.25});
  dashed->setPatternLength(0.75);
  dashed->setIsScaledToFit(true);
  ids["linetype"] = addRecord<OdDbLinetypeTable>(db, dashed);

  auto* walls = new OdDbLayerTableRecord;
  walls->setName(L"Walls");
  walls->setColorIndex(1);
  walls->setIsFrozen(true);
  walls->setIsLocked(true);
  walls->setIsPlottable(false);
  walls->setDescription(L"Outer walls");
  walls->setPlotStyleName(L"Thick");
  walls->setLineWeight(OdDb::kLnWt050);
  // The linetype has to be in its table by now, as the layer stores its id.
  walls->setLinetypeObjectId(ids["linetype"]);
  ids["layer"] = addRecord<OdDbLayerTable>(db, walls);

  auto* notes = new OdDbTextStyleTableRecord;
  notes->setName(L"Notes");
  notes->setFont(L"SimSun", true, false, 134, 2);
  notes->setFileName(L"simsun.ttc");
  notes->setBigFontFileName(L"gbcbig.shx");
  notes->setObliquingAngle(0.25);
  notes->setTextSize(2.5);
  notes->setXScale(0.8);
  notes->setIsVertical(true);
  notes->setFlagBits(4);
  ids["textstyle"] = addRecord<OdDbTextStyleTable>(db, notes);

  auto* tilted = new OdDbUCSTableRecord;
  tilted->setName(L"Tilted");
  tilted->setOrigin(OdGePoint3d(1, 2, 3));
  // The axes are perpendicular unit vectors, the world axes turned a quarter about Z, so their
  // cross product is still (0, 0, 1).
  tilted->setXAxis(OdGeVector3d(0, 1, 0));
  tilted->setYAxis(OdGeVector3d(-1, 0, 0));
  ids["ucs"] = addRecord<OdDbUCSTable>(db, tilted);

  auto* front = new OdDbViewTableRecord;
  front->setName(L"Front");
  front->setCenterPoint(OdGePoint2d(5, 6));
  front->setTarget(OdGePoint3d(1, 1, 0));
  front->setViewDirection(OdGeVector3d(0, -1, 0));
  front->setHeight(40);
  front->setWidth(60);
  front->setViewTwist(0.5);
  front->setPerspectiveEnabled(true);
  front->setRenderMode(OdDbAbstractViewTableRecord::kGouraudShaded);
  front->setCategoryName(L"Elevations");
  // Refers to the UCS record added just above, so that record must come first.
  front->setUcsName(ids["ucs"]);
  front->setUcsAssociatedToView(true);
  ids["view"] = addRecord<OdDbViewTable>(db, front);

  auto* split = new OdDbViewportTableRecord;
  split->setName(L"Split");
  split->setLowerLeftCorner(OdGePoint2d(0, 0));
  // The corners span 0 to 0.5 across and 0 to 1 up, which is the left half of the screen.
  split->setUpperRightCorner(OdGePoint2d(0.5, 1));
  split->setGridEnabled(true);
  split->setSnapAngle(0.125);
  split->setCircleSides(2000);
  split->setGridMajor(10);
  ids["vport"] = addRecord<OdDbViewportTable>(db, split);

  auto* metric = new OdDbDimStyleTableRecord;
  metric->setName(L"Metric");
  metric->setDimasz(2.5);
  metric->setDimtxt(3.5);
  metric->setDimclrd(OdCmColor(3));
  metric->setDimapost(L"mm");
  metric->setDimlwd(OdDb::kLnWt025);
  // Links the style to the Notes text style. The leader, the tolerance frame and the rotated
  // dimension below use this style in turn.
  metric->setDimtxsty(ids["textstyle"]);
  metric->setDimsah(true);
  metric->setDimtmove(2);
  ids["dimstyle"] = addRecord<OdDbDimStyleTable>(db, metric);

  {
    OdDbDictionary* styles = nullptr;
    oddbOpenObjectAs(styles, db.getMLStyleDictionaryId(), OdDb::kForWrite);
    auto* triple = new OdDbMlineStyle;
    // The style enters the dictionary before it is filled in, so the settings below are made on an
    // object that is already in the database and open. It therefore needs its own close, apart
    // from the dictionary's.
    ids["mlinestyle"] = styles->setAt(L"Triple", triple);
    triple->setName(L"Triple");
    triple->setDescription(L"Three lines");
    triple->setFilled(true);
    triple->setFillColor(OdCmColor(5));
    triple->setEndRoundCap(true);
    // Three elements lie evenly about the centre line, at 1, 0 and -1.
    for (double offset : {1.0, 0.0, -1.0})
      triple->addElement(offset, OdCmColor(256), continuous);
    triple->close();
    styles->close();
  }

  {
    OdDbDictionary* named = nullptr;
    oddbOpenObjectAs(named, db.getNamedObjectsDictionaryId(), OdDb::kForWrite);
    auto* definition = new OdDbRasterImageDef;
    ids["imagedef"] = named->setAt(L"PLAN_IMAGE", definition);
    // Source and active paths differ, so the dump shows whether each of its two file name lines
    // takes the right one.
    definition->setSourceFileName(L"C:\\plans\\site.png");
    definition->setActiveFileName(L"/plans/site.png");
    definition->setSize(OdGeVector2d(640, 480));
    definition->close();
    named->close();
  }

  // A block with an attribute definition.
  auto* door = new OdDbBlockTableRecord;
  door->setName(L"Door");
  door->setOrigin(OdGePoint3d(0.5, 0, 0));
  door->setComments(L"Single door");
  door->setBlockInsertUnits(OdDb::kUnitsMillimeters);
  // The block is added empty, because its attribute definition can be appended only once the block
  // has an id.
  ids["block"] = addRecord<OdDbBlockTable>(db, door);
  {
    auto* tag = new OdDbAttributeDefinition;
    tag->setTag(L"NUMBER");
    tag->setPrompt(L"Door number?");
    tag->setTextString(L"D1");
    tag->setPosition(OdGePoint3d(0.25, 0.5, 0));
    tag->setFieldLength(8);
    tag->setPreset(true);
    tag->setLockPositionInBlock(true);
    // The third argument puts the definition into the Door block instead of model space.
    ids["attdef"] = appendEntity(db, tag, ids["block"]);
  }

  // Model space: one entity of each kind.
  auto* ellipse = new OdDbEllipse;
  ellipse->setCenter(OdGePoint3d(10, 0, 0));
  // A major axis of 4 with a ratio of 0.5 gives a minor axis of 2, and the angles 0.25 to 3.0
  // leave an open elliptical arc.
  ellipse->setMajorAxis(OdGeVector3d(4, 0, 0));
  ellipse->setRadiusRatio(0.5);
  ellipse->setStartAngle(0.25);
  ellipse->setEndAngle(3.0);
  ellipse->setColorIndex(2);
  ellipse->setLineWeight(OdDb::kLnWt030);
  ellipse->setLinetypeScale(2.0);
  ids["ellipse"] = appendEntity(db, ellipse);
  {
    OdDbEntity* entity = nullptr;
    // Layer and linetype are set through the base class on the stored entity, so the common lines
    // of the dump have something other than default values to show.
    oddbOpenObjectAs(entity, ids["ellipse"], OdDb::kForWrite);
    entity->setLayer(ids["layer"]);
    entity->setLinetype(ids["linetype"]);
    entity->close();
  }

  auto* leader = new OdDbLeader;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(4, 2, 0)})
    leader->appendVertex(p);
  leader->setDimensionStyle(ids["dimstyle"]);
  leader->setHasHookLine(true);
  // Overrides the arrow size of 2.5 that the Metric style would supply.
  leader->setDimasz(0.5);
  leader->setAnnoHeight(1.5);
  ids["leader"] = appendEntity(db, leader);

  auto* polyline = new OdDbPolyline;
  // The first argument is the insertion index, so vertices go in as 0, 1, 2. After the point come
  // bulge, start width and end width. A bulge is the tangent of a quarter of the arc angle, so 0.5
  // on the second vertex makes an arc of about 106 degrees.
  polyline->addVertexAt(0, OdGePoint2d(0, 0), 0.0, 0.1, 0.2);
  polyline->addVertexAt(1, OdGePoint2d(5, 0), 0.5);
  polyline->addVertexAt(2, OdGePoint2d(5, 5));
  polyline->setClosed(true);
  polyline->setElevation(1.5);
  polyline->setThickness(0.25);
  ids["lwpolyline"] = appendEntity(db, polyline);

  // The polyline goes into the database without vertices because appendOwned opens it by id. The
  // order of the points matters to the test that erases the middle one.
  ids["3dpolyline"] = appendEntity(db, new OdDb3dPolyline);
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6)})
    appendOwned<OdDb3dPolyline>(ids["3dpolyline"], new OdDb3dPolylineVertex(p), &OdDb3dPolyline::appendVertex);

  auto* spline = new OdDbSpline;
  spline->setDegree(2);
  spline->setRational(true);
  spline->setControlPoints({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)});
  spline->setWeights({1.0, 0.5, 1.0});
  // A spline needs control points + degree + 1 knots, here 3 + 2 + 1 = 6. Being rational, it also
  // needs one weight per control point.
  spline->setKnots({0, 0, 0, 1, 1, 1});
  spline->setFitPoints({OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0)});
  spline->setFitStartTangent(OdGeVector3d(1, 1, 0));
  spline->setFitEndTangent(OdGeVector3d(1, -1, 0));
  spline->setFitTol(0.001);
  ids["spline"] = appendEntity(db, spline);

  auto* mline = new OdDbMline;
  mline->setStyle(ids["mlinestyle"]);
  mline->appendSeg(OdGePoint3d(0, 10, 0));
  mline->appendSeg(OdGePoint3d(10, 10, 0));
  // The scale multiplies the style's offsets, so the lines at 1, 0 and -1 are drawn at 2, 0 and
  // -2.
  mline->setScale(2.0);
  mline->setJustification(Mline::kZero);
  ids["mline"] = appendEntity(db, mline);

  auto* text = new OdDbText;
  text->setPosition(OdGePoint3d(1, 2, 0));
  text->setHeight(2.5);
  text->setOblique(0.25);
  text->setRotation(0.5);
  text->setWidthFactor(0.8);
  // The two characters outside ASCII take three bytes each in UTF-8, which exercises the
  // conversion of the dump text.
  text->setTextString(L"Ground floor \u5e73\u9762");
  text->setTextStyle(ids["textstyle"]);
  // With a mode other than left, the alignment point set next governs the placement, so the text
  // carries two distinct points.
  text->setHorizontalMode(OdDb::kTextCenter);
  text->setAlignmentPoint(OdGePoint3d(3, 2, 0));
  ids["text"] = appendEntity(db, text);

  auto* mtext = new OdDbMText;
  mtext->setLocation(OdGePoint3d(0, 20, 0));
  // The contents hold a font group and a \P paragraph break, so the raw string differs from the
  // text a reader sees.
  mtext->setContents(L"{\\fArial;Line one}\\PLine two");
  mtext->setWidth(30);
  mtext->setTextHeight(2);
  mtext->setRotation(M_PI / 2);
  mtext->setAttachment(OdDbMText::kMiddleCenter);
  mtext->setBackgroundFill(true);
  mtext->setBackgroundFillColor(OdCmColor(4));
  mtext->setColumnType(OdDbMText::kStaticColumns);
  // Two columns of 14 and one gutter of 2 add up to the width of 30 set above.
  mtext->setColumnCount(2);
  mtext->setColumnWidth(14);
  mtext->setColumnGutterWidth(2);
  ids["mtext"] = appendEntity(db, mtext);

  auto* hatch = new OdDbHatch;
  hatch->setPatternName(L"ANSI31");
  hatch->setPatternScale(2);
  hatch->setPatternAngle(M_PI / 4);
  hatch->setAssociative(true);
  // The two flags are combined into one loop type. The triangle is given by three points, without
  // repeating the first.
  hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline,
                    {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 3)});
  hatch->setOriginPoint(OdGePoint2d(1, 1));
  ids["hatch"] = appendEntity(db, hatch);

  auto* image = new OdDbRasterImage;
  image->setImageDefId(ids["imagedef"]);
  // The side vectors of 64 and 48 units match the definition's 640 by 480 pixels, so a pixel
  // measures 0.1 units both ways.
  image->setOrientation(OdGePoint3d(100, 0, 0), OdGeVector3d(64, 0, 0), OdGeVector3d(0, 48, 0));
  image->setBrightness(70);
  image->setFade(-5);
  image->setDisplayOpt(OdDbRasterImage::kTransparent, true);
  image->setClipped(true);
  // Clip points are in pixels, with pixel centres on whole numbers. The two opposite corners from
  // -0.5 to 639.5 and 479.5 therefore enclose the whole 640 by 480 image.
  image->setClipBoundary({OdGePoint2d(-0.5, -0.5), OdGePoint2d(639.5, 479.5)});
  ids["image"] = appendEntity(db, image);

  auto* point = new OdDbPoint(OdGePoint3d(7, 8, 9));
  point->setThickness(1.5);
  point->setEcsRotation(0.75);
  ids["point"] = appendEntity(db, point);

  ids["polyface"] = appendEntity(db, new OdDbPolyFaceMesh);
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 1)})
    appendOwned<OdDbPolyFaceMesh>(ids["polyface"], new OdDbPolyFaceMeshVertex(p), &OdDbPolyFaceMesh::appendVertex);
  // Face indexes count vertices from 1, and 0 in fourth place makes the face a triangle. The four
  // vertices are appended first, and the two faces share the edge from 1 to 3.
  appendOwned<OdDbPolyFaceMesh>(ids["polyface"], new OdDbFaceRecord(1, 2, 3, 0), &OdDbPolyFaceMesh::appendFaceRecord);
  appendOwned<OdDbPolyFaceMesh>(ids["polyface"], new OdDbFaceRecord(1, 3, 4, 0), &OdDbPolyFaceMesh::appendFaceRecord);

  auto* grid = new OdDbPolygonMesh;
  grid->setMSize(2);
  grid->setNSize(2);
  grid->setNClosed(true);
  ids["polygonmesh"] = appendEntity(db, grid);
  // M times N is 2 * 2 = 4, the number of vertices the mesh needs. N runs fastest: the first two
  // points form the first M row.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 2)})
    appendOwned<OdDbPolygonMesh>(ids["polygonmesh"], new OdDbPolygonMeshVertex(p), &OdDbPolygonMesh::appendVertex);

  auto* shape = new OdDbShape;
  shape->setName(L"BOX");
  shape->setShapeNumber(131);
  shape->setPosition(OdGePoint3d(3, 3, 0));
  shape->setSize(2);
  ids["shape"] = appendEntity(db, shape);

  auto* solid = new OdDbSolid;
  // A solid takes its points crosswise, the last two running in the same direction as the first
  // two. Giving them around the outline would produce a bow tie.
  solid->setPointAt(0, OdGePoint3d(0, 0, 0));
  solid->setPointAt(1, OdGePoint3d(2, 0, 0));
  solid->setPointAt(2, OdGePoint3d(0, 2, 0));
  solid->setPointAt(3, OdGePoint3d(2, 2, 0));
  solid->setThickness(0.5);
  ids["solid"] = appendEntity(db, solid);

  auto* trace = new OdDbTrace;
  trace->setPointAt(0, OdGePoint3d(0, 5, 1));
  trace->setPointAt(1, OdGePoint3d(0, 6, 1));
  trace->setPointAt(2, OdGePoint3d(8, 5, 1));
  trace->setPointAt(3, OdGePoint3d(8, 6, 1));
  ids["trace"] = appendEntity(db, trace);

  auto* face = new OdDbFace;
  // Unlike the solid, a face takes its corners around the outline. Edge numbers start at 0, so
  // edge 2 runs from (3, 3, 5) to (0, 3, 5).
  face->setVertexAt(0, OdGePoint3d(0, 0, 5));
  face->setVertexAt(1, OdGePoint3d(3, 0, 5));
  face->setVertexAt(2, OdGePoint3d(3, 3, 5));
  face->setVertexAt(3, OdGePoint3d(0, 3, 5));
  face->makeEdgeInvisibleAt(2);
  ids["face"] = appendEntity(db, face);

  if (withShapes) {
    auto* box = new OdDb3dSolid;
    box->createBox(2, 3, 4);
    ids["3dsolid"] = appendEntity(db, box);

    // The outline is a local that never enters the database; it only supplies the curve and is
    // destroyed at the end of this block.
    OdDbPolyline outline;
    // Using the current vertex count as the index appends each point at the end.
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(2, 0), OdGePoint2d(2, 3), OdGePoint2d(0, 3)})
      outline.addVertexAt(outline.numVerts(), p);
    outline.setClosed(true);
    std::vector<OdDbRegion*> regions;
    OdDbRegion::createFromCurves({&outline}, regions);
    // The region was created by the call above and passes to the database here. at(0) throws if no
    // region came out, instead of reading past the end.
    ids["region"] = appendEntity(db, regions.at(0));
  }

  auto* fcf = new OdDbFcf;
  fcf->setText(L"{\\Fgdt;j}%%v0.1");
  fcf->setLocation(OdGePoint3d(20, 20, 0));
  fcf->setDimensionStyle(ids["dimstyle"]);
  fcf->setDimgap(0.625);
  ids["fcf"] = appendEntity(db, fcf);

  auto* viewport = new OdDbViewport;
  viewport->setCenterPoint(OdGePoint3d(5, 4, 0));
  viewport->setWidth(10);
  viewport->setHeight(8);
  viewport->setViewDirection(OdGeVector3d(1, 0, 0));
  viewport->setNumber(2);
  viewport->setPlotStyleSheet(L"monochrome.ctb");
  // The UCS axes (0, 1, 0) and (0, 0, 1) have the cross product (1, 0, 0), so the UCS faces along
  // the view direction set above.
  viewport->setUcsXAxis(OdGeVector3d(0, 1, 0));
  viewport->setUcsYAxis(OdGeVector3d(0, 0, 1));
  viewport->setGridOn(true);
  viewport->setLocked(true);
  ids["viewport"] = appendEntity(db, viewport);

  auto* light = new OdDbLight;
  light->setName(L"Lamp");
  light->setLightType(OdGiDrawable::kSpotLight);
  light->setIntensity(2.5);
  light->setPosition(OdGePoint3d(0, 0, 10));
  light->setLightColor(OdCmColor(30));
  // Attenuation and shadow settings are separate value objects: they are filled in first and then
  // handed to the light as a whole.
  OdGiLightAttenuation attenuation;
  attenuation.setAttenuationType(OdGiLightAttenuation::kInverseSquare);
  attenuation.setUseLimits(true);
  attenuation.setLimits(2, 20);
  light->setLightAttenuation(attenuation);
  OdGiShadowParameters shadows;
  shadows.setShadowType(OdGiShadowParameters::kShadowMaps);
  shadows.setShadowMapSize(512);
  shadows.setShadowMapSoftness(3);
  light->setShadowParameters(shadows);
  light->setReceiveShadows(false);
  ids["light"] = appendEntity(db, light);

  auto* rotated = new OdDbRotatedDimension;
  // The two points are 5 apart in a straight line but 3 along X and 4 along Y, so rotated and
  // aligned dimensions over the same points can be told apart by their measurement.
  rotated->setXLine1Point(OdGePoint3d(0, 0, 0));
  rotated->setXLine2Point(OdGePoint3d(3, 4, 0));
  rotated->setDimLinePoint(OdGePoint3d(0, 6, 0));
  rotated->setDimensionStyle(ids["dimstyle"]);
  // The brackets stand for the measured value, so this text keeps the measurement and adds a unit.
  rotated->setDimensionText(L"<> mm");
  rotated->setDimlwd(OdDb::kLnWtByLayer);
  ids["rotated"] = appendEntity(db, rotated);

  auto* aligned = new OdDbAlignedDimension;
  aligned->setXLine1Point(OdGePoint3d(0, 0, 0));
  aligned->setXLine2Point(OdGePoint3d(3, 4, 0));
  aligned->setJogSymbolOn(true);
  ids["aligned"] = appendEntity(db, aligned);

  auto* twoLine = new OdDb2LineAngularDimension;
  // Both lines start at the origin, one along X and one along Y, which makes a right angle.
  twoLine->setXLine1Start(OdGePoint3d(0, 0, 0));
  twoLine->setXLine1End(OdGePoint3d(1, 0, 0));
  twoLine->setXLine2Start(OdGePoint3d(0, 0, 0));
  twoLine->setXLine2End(OdGePoint3d(0, 1, 0));
  ids["2line"] = appendEntity(db, twoLine);

  auto* threePoint = new OdDb3PointAngularDimension;
  // Seen from the centre (1, 1), the two points lie one unit away along X and along Y, so this
  // angle is a quarter turn too.
  threePoint->setCenterPoint(OdGePoint3d(1, 1, 0));
  threePoint->setXLine1Point(OdGePoint3d(2, 1, 0));
  threePoint->setXLine2Point(OdGePoint3d(1, 2, 0));
  threePoint->setExtArcOn(true);
  ids["3point"] = appendEntity(db, threePoint);

  auto* diametric = new OdDbDiametricDimension;
  // The chord points lie 4 apart, the diameter; the radial dimension below spans 7.5 - 5 = 2.5.
  diametric->setChordPoint(OdGePoint3d(-2, 0, 0));
  diametric->setFarChordPoint(OdGePoint3d(2, 0, 0));
  diametric->setLeaderLength(1);
  ids["diametric"] = appendEntity(db, diametric);

  auto* radial = new OdDbRadialDimension;
  radial->setCenter(OdGePoint3d(5, 5, 0));
  radial->setChordPoint(OdGePoint3d(5, 7.5, 0));
  ids["radial"] = appendEntity(db, radial);

  auto* ordinate = new OdDbOrdinateDimension;
  ordinate->setOrigin(OdGePoint3d(1, 1, 0));
  // The point lies 3 from the origin along X and 5 along Y, so the measurement reveals which axis
  // is in use.
  ordinate->setDefiningPoint(OdGePoint3d(4, 6, 0));
  ordinate->useYAxis();
  ids["ordinate"] = appendEntity(db, ordinate);

  auto* reference = new OdDbBlockReference;
  reference->setBlockTableRecord(ids["block"]);
  reference->setPosition(OdGePoint3d(12, 3, 0));
  reference->setScaleFactors(OdGeScale3d(2, 2, 1));
  reference->setRotation(M_PI);
  ids["insert"] = appendEntity(db, reference);
  {
    OdDbBlockReference* opened = nullptr;
    // The attribute belongs to the block reference and not to model space, so it is appended
    // through the reopened reference. Both must be closed, and the attribute's tag repeats that of
    // the block's definition.
    oddbOpenObjectAs(opened, ids["insert"], OdDb::kForWrite);
    auto* attribute = new OdDbAttribute;
    attribute->setTag(L"NUMBER");
    attribute->setTextString(L"D7");
    attribute->setMTextContents(L"D7\\Pleft");
    ids["attribute"] = opened->appendAttribute(attribute);
    attribute->close();
    opened->close();
  }

  // An attribute on its own, as the dump meets one in a block's entities.
  auto* loose = new OdDbAttribute;
  loose->setTag(L"ROOM");
  loose->setTextString(L"101");
  loose->setFieldLength(4);
  loose->setInvisible(true);
  ids["looseattribute"] = appendEntity(db, loose);

  auto* minsert = new OdDbMInsertBlock;
  minsert->setBlockTableRecord(ids["block"]);
  // Two rows of three columns show six doors but remain one entity with one frame, and the line
  // count test expects the same 13 lines as for the plain insert.
  minsert->setRows(2);
  minsert->setColumns(3);
  minsert->setRowSpacing(5);
  minsert->setColumnSpacing(4);
  ids["minsert"] = appendEntity(db, minsert);

  auto* proxy = new OdDbProxyEntity;
  proxy->setOriginalClassName(L"AcDbZombie");
  proxy->setOriginalDxfName(L"ZOMBIE");
  proxy->setApplicationDescription(L"ZombieApp");
  proxy->setProxyFlags(3);
  proxy->setGraphicsMetafileType(OdDbProxyEntity::kBoundingBox);
  proxy->setReferenceIds({ids["layer"], ids["block"]});
  // One type for two references: the second has none, and the dump prints -1 for it.
  proxy->setReferenceTypes({1});
  ids["proxy"] = appendEntity(db, proxy);

  auto* ole = new OdDbOle2Frame;
  ole->setLocation(OdGePoint3d(30, 30, 0));
  ole->setUserType(L"Picture");
  ole->setLinkName(L"chart");
  ole->setLinkPath(L"C:\\data\\chart.xlsx");
  // RECT holds left, top, right and bottom, so this is 110 - 10 = 100 wide and 220 - 20 = 200
  // high, the same figures as the drawing sizes set next.
  ole->setPosition(RECT{10, 20, 110, 220});
  ole->setWcsWidth(100);
  ole->setWcsHeight(200);
  ole->setOutputQuality(2);
  ole->setType(OdDbOle2Frame::kLink);
  ids["ole"] = appendEntity(db, ole);

  auto* old = new OdDb2dPolyline;
  old->setElevation(2);
  ids["2dpolyline"] = appendEntity(db, old);
  // The vertex has the same height of 2 as the polyline's elevation. It is added after the
  // polyline is stored, like the vertices of the other owners.
  appendOwned<OdDb2dPolyline>(ids["2dpolyline"], new OdDb2dVertex(OdGePoint3d(0, 0, 2)), &OdDb2dPolyline::appendVertex);

  auto* line = new OdDbLine;
  line->setStartPoint(OdGePoint3d(1, 2, 3));
  line->setEndPoint(OdGePoint3d(4, 6, 3));
  line->setThickness(0.5);
  ids["line"] = appendEntity(db, line);

  auto* circle = new OdDbCircle;
  circle->setCenter(OdGePoint3d(5, 5, 0));
  circle->setRadius(2.5);
  ids["circle"] = appendEntity(db, circle);

  auto* arc = new OdDbArc;
  arc->setCenter(OdGePoint3d(-5, 0, 0));
  arc->setRadius(1.5);
  // The angles are in radians: a sweep of 1.5 at radius 1.5 gives an arc length of 2.25. The
  // normal points down, so the arc runs the other way round when seen from above.
  arc->setStartAngle(0.5);
  arc->setEndAngle(2.0);
  arc->setNormal(OdGeVector3d(0, 0, -1));
  ids["arc"] = appendEntity(db, arc);

  auto* ray = new OdDbRay;
  ray->setBasePoint(OdGePoint3d(1, 1, 0));
  // The direction already has length 1, as does the one given to the xline below.
  ray->setUnitDir(OdGeVector3d(0, 1, 0));
  ids["ray"] = appendEntity(db, ray);

  auto* xline = new OdDbXline;
  xline->setBasePoint(OdGePoint3d(2, 2, 2));
  xline->setUnitDir(OdGeVector3d(1, 0, 0));
  ids["xline"] = appendEntity(db, xline);
  return ids;
}
