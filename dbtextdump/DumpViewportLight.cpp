// Viewport entities and lights.
#include "DwgExportImpl.h"
#include "oda/DbLight.h"
#include "oda/DbViewport.h"

// Writes viewport and light entities property by property, each value going to line() with its
// label, and object ids to idLines(). Both routines start from a generic entity and rely on the
// caller having matched its class, since the cast is unchecked. Values returned through arguments
// are fetched inside a status line and written below it at level 3. Locals that serve such calls
// get a starting value or are reset before they are used again. Properties that are not read are
// represented by fixed lines starting with "No".
void CDwgExportImpl::dumpViewport(OdDbEntity* entity) {
  auto* v = static_cast<OdDbViewport*>(entity);
  line(2, L"bool isTransparent() : %s", {booleanText(v->isTransparent())});
  line(2, L"AcDbAbstractViewTableRecord::RenderMode renderMode() : %d", {v->renderMode()});
  line(2, L"double backClipDistance() : %f", {v->backClipDistance()});
  line(2, L"double customScale() : %f", {v->customScale()});
  line(2, L"double elevation() : %f", {v->elevation()});
  line(2, L"double frontClipDistance() : %f", {v->frontClipDistance()});
  line(2, L"double height() : %f", {v->height()});
  line(2, L"double width() : %f", {v->width()});
  line(2, L"double lensLength() : %f", {v->lensLength()});
  line(2, L"double snapAngle() : %f", {v->snapAngle()});
  line(2, L"double twistAngle() : %f", {v->twistAngle()});
  line(2, L"double viewHeight() : %f", {v->viewHeight()});
  line(2, L"AcGePoint2d viewCenter() : %s", {v->viewCenter()});
  line(2, L"AcGeVector3d viewDirection() : %s", {v->viewDirection()});
  line(2, L"AcGePoint3d viewTarget() : %s", {v->viewTarget()});
  line(2, L"AcGePoint3d centerPoint() : %s", {v->centerPoint()});
  line(2, L"Adesk::UInt16 circleSides() : %d", {v->circleSides()});
  // Starts as null so that a getter which leaves it alone hands a null pointer, not an
  // indeterminate one, to the StyleSheet line. It is a plain pointer and this routine releases
  // nothing through it.
  const wchar_t* styleSheet = nullptr;
  // The pointer is filled while this line's argument list is evaluated, which is why the
  // StyleSheet line has to be a separate, later statement.
  line(2, L"Acad::ErrorStatus plotStyleSheet() : %d", {v->plotStyleSheet(styleSheet)});
  line(3, L"Adesk::UInt16 StyleSheet() : %s", {styleSheet});
  line(2, L"AcGeVector2d gridIncrement() : %s", {v->gridIncrement()});
  line(2, L"bool hiddenLinesRemoved() : %s", {booleanText(v->hiddenLinesRemoved())});
  line(2, L"bool isBackClipOn() : %s", {booleanText(v->isBackClipOn())});
  line(2, L"bool isFastZoomOn() : %s", {booleanText(v->isFastZoomOn())});
  line(2, L"bool isFrontClipAtEyeOn() : %s", {booleanText(v->isFrontClipAtEyeOn())});
  line(2, L"bool isFrontClipOn() : %s", {booleanText(v->isFrontClipOn())});
  line(2, L"bool isGridOn() : %s", {booleanText(v->isGridOn())});
  line(2, L"bool isLocked() : %s", {booleanText(v->isLocked())});
  line(2, L"bool isNonRectClipO() : %s", {booleanText(v->isNonRectClipOn())});
  line(2, L"bool isOn() : %s", {booleanText(v->isOn())});
  line(2, L"bool isPerspectiveOn() : %s", {booleanText(v->isPerspectiveOn())});
  line(2, L"bool isSnapIsometric() : %s", {booleanText(v->isSnapIsometric())});
  line(2, L"bool isSnapOn() : %s", {booleanText(v->isSnapOn())});
  line(2, L"bool isUcsFollowModeOn() : %s", {booleanText(v->isUcsFollowModeOn())});
  line(2, L"bool isUcsIconAtOrigin() : %s", {booleanText(v->isUcsIconAtOrigin())});
  line(2, L"bool isUcsIconVisible() : %s", {booleanText(v->isUcsIconVisible())});
  line(2, L"bool isUcsSavedWithViewpor() : %s", {booleanText(v->isUcsSavedWithViewport())});
  // One variable serves two questions, first about the UCS and then about the view. The starting
  // value means "not orthographic" and is what gets printed if the call doesn't write to it.
  OdDb::OrthographicView view = OdDb::kNonOrthoView;
  line(2, L"bool isUcsOrthographic() : %s", {booleanText(v->isUcsOrthographic(view, nullptr))});
  line(3, L"AcDb::OrthographicView OrthographicType : %d", {view});
  // Reset before the second question. Without it, a UCS reported as orthographic would leave its
  // direction in the variable, and a view that isn't orthographic could be printed with that
  // direction.
  view = OdDb::kNonOrthoView;
  line(2, L"bool isViewOrthographic() : %s", {booleanText(v->isViewOrthographic(view))});
  line(3, L"AcDb::ViewgraphicView OrthographicType : %d", {view});
  idLines(2, L"ObjectId nonRectClipEntityId() :", v->nonRectClipEntityId());
  line(2, L"Adesk::Int16 number() : %d", {v->number()});
  line(2, L"AcDbViewport::ShadePlotType shadePlot() : %d", {v->shadePlot()});
  line(2, L"AcGePoint2d snapBasePoint() : %s", {v->snapBasePoint()});
  line(2, L"Adesk::Int16 snapIsoPair() : %d", {v->snapIsoPair()});
  idLines(2, L"ObjectId ucsName() :", v->ucsName());
  // getUcs fills all three locals in one call, so they are declared together and written only
  // after the status line.
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  // The origin and axis lines follow whatever the status says; they describe the viewport's UCS
  // only when the call succeeded.
  line(2, L"Acad::ErrorStatus getUcs() : %d", {v->getUcs(origin, xAxis, yAxis)});
  line(3, L"AcGePoint3d ptNewOrigin : %s", {origin});
  line(3, L"AcGeVector3d xAxis : %s", {xAxis});
  line(3, L"AcGeVector3d yAxis : %s", {yAxis});
  idLines(2, L"ObjectId background() :", v->background());
  idLines(2, L"ObjectId visualStyle() :", v->visualStyle());
  idLines(2, L"ObjectId sunId() :", v->sunId());
  idLines(2, L"ObjectId shadePlotId() :", v->shadePlotId());
  // A fixed line, as in the view table record: no lighting type is read. Whether default lighting
  // is on gets its own line further down.
  line(2, L"No AcGiViewportTraits::DefaultLightingType defaultLightingType()");
  // Only the index of the ambient colour is written here, while the view table record passes its
  // ambient colour to colorLines.
  line(2, L"icolorIndex : %d", {v->ambientLightColor().colorIndex()});
  line(2, L"AcDbViewport::StandardScaleType standardScale() : %d", {v->standardScale()});
  line(2, L"bool isDefaultLightingOn() : %s", {booleanText(v->isDefaultLightingOn())});
  line(2, L"bool plotWireframe() : %s", {booleanText(v->plotWireframe())});
  line(2, L"bool plotAsRaster() : %s", {booleanText(v->plotAsRaster())});
  line(2, L"bool isGridFollow() : %s", {booleanText(v->isGridFollow())});
  line(2, L"bool isGridSubdivisionRestricted() : %s", {booleanText(v->isGridSubdivisionRestricted())});
  line(2, L"bool isGridAdaptive() : %s", {booleanText(v->isGridAdaptive())});
  line(2, L"bool isGridBoundToLimits() : %s", {booleanText(v->isGridBoundToLimits())});
  line(2, L"double gridMajor() : %d", {v->gridMajor()});
  line(2, L"double brightness() : %f", {v->brightness()});
  line(2, L"double contrast() : %f", {v->contrast()});
}

// The light's own properties come first, with its extents among them, and a block of fixed lines
// closes the entry. Attenuation and shadow settings are read through objects that the light
// returns.
void CDwgExportImpl::dumpLight(OdDbEntity* entity) {
  auto* l = static_cast<OdDbLight*>(entity);
  line(2, L"AcGiDrawable::DrawableType drawableType() : %d", {l->drawableType()});
  line(2, L"bool bIsOn() : %s", {booleanText(l->isOn())});
  line(2, L"bool bisPlottable() : %s", {booleanText(l->isPlottable())});
  line(2, L"AcGiLightAttenuation::AttenuationType attenuationType() : %d",
       {l->lightAttenuation().attenuationType()});
  // lightAttenuation() is called afresh for each value, so no copy or reference has to be kept
  // between the lines.
  line(2, L"bool useLimits() : %s", {booleanText(l->lightAttenuation().useLimits())});
  line(2, L"double startLimit() : %f", {l->lightAttenuation().startLimit()});
  line(2, L"double endLimit() : %f", {l->lightAttenuation().endLimit()});
  line(2, L"icolorIndex : %d", {l->lightColor().colorIndex()});
  line(2, L"AcGiDrawable::DrawableType lightType() : %d", {l->lightType()});
  line(2, L"double falloffAngle() : %f", {l->falloffAngle()});
  line(2, L"double hotspotAngle() : %f", {l->hotspotAngle()});
  line(2, L"double intensity() : %f", {l->intensity()});
  OdGeExtents3d extents;
  // Naming OdDbEntity in the call switches off virtual dispatch: the base class version runs even
  // if the light's class overrides it. Dropping the qualifier could change the extents in the
  // dump.
  line(2, L"Acad::ErrorStatus getGeomExtents() : %d", {l->OdDbEntity::getGeomExtents(extents)});
  // The maximum corner is written before the minimum one; the labels tell them apart, not the
  // position.
  line(3, L"AcGePoint3d maxPoint : %s", {extents.maxPoint()});
  line(3, L"AcGePoint3d minPoint : %s", {extents.minPoint()});
  line(2, L"AcGeVector3d lightDirection() : %s", {l->lightDirection()});
  line(2, L"AcString name() : %s", {l->name().c_str()});
  line(2, L"AcGePoint3d position() : %s", {l->position()});
  line(2, L"AcGePoint3d targetLocation() : %s", {l->targetLocation()});
  // The four shadow settings come from shadowParameters(), but the cast and receive flags after
  // them are properties of the entity itself.
  line(2, L"bool shadowsOn() : %s", {booleanText(l->shadowParameters().shadowsOn())});
  line(2, L"AcGiShadowParameters::ShadowType shadowType() : %d", {l->shadowParameters().shadowType()});
  line(2, L"Adesk::UInt16 shadowMapSize() : %d", {l->shadowParameters().shadowMapSize()});
  line(2, L"Adesk::UInt8 shadowMapSoftness() : %d", {l->shadowParameters().shadowMapSoftness()});
  line(2, L"bool castShadows() : %s", {booleanText(l->castShadows())});
  line(2, L"bool receiveShadows() : %s", {booleanText(l->receiveShadows())});
  // The texts are passed as the format itself, without arguments, so an entry added here must not
  // contain a percent sign. The list order is the output order.
  for (const wchar_t* missing :
       {L"No bool hasTarget()", L"No double physicalIntensity()", L"No double illuminanceDistance()",
        L"No double lampColorTemp()", L"No AcDbLight::PhysicalIntensityMethod physicalIntensityMethod()",
        L"No AcDbLight::LampColorType lampColorType()", L"No AcDbLight::LampColorPrese lampColorPreset()",
        L"No AcDbLight::GlyphDisplayType glyphDisplay()", L"No Acad::ErrorStatus getGeomExtents()"})
    line(2, missing);
  // These stand outside the loop because it writes everything at level 2, while the lines from
  // here on mix levels 2 and 3.
  line(3, L"No rgbColor red");
  line(3, L"No rgbColor green");
  line(3, L"No rgbColor blue");
  line(2, L"No Acad::ErrorStatus resultingColor()");
  line(3, L"No icolorIndex resultingColor");
  line(2, L"No Acad::ErrorStatus webFile()");
  line(3, L"No AcString name()");
  line(2, L"No Acad::ErrorStatus webRotation()");
  line(2, L"No AcGeVector3d RotationVector()");
}
