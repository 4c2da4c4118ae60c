// Dimensions: the lines every dimension has, its dimension variables, and
// the lines of its kind.
#include "DwgExportImpl.h"
#include "oda/Db2LineAngularDimension.h"
#include "oda/Db3PointAngularDimension.h"
#include "oda/DbAlignedDimension.h"
#include "oda/DbDiametricDimension.h"
#include "oda/DbOrdinateDimension.h"
#include "oda/DbRadialDimension.h"
#include "oda/DbRotatedDimension.h"

// Writes one dimension to the dump as labelled lines. The entity handed in must already be known
// to be a dimension. dumpDimensionCommon and then dumpDimensionVariables write what applies to
// every kind, and a table of class descriptions then picks at most one method for the lines of the
// kind. These methods only read the dimension and pass labels and values to line, idLines and
// colorLines, so the order of the statements is the order of the dump. The labels are output text
// in AcDb spelling and are not tied to the calls beside them.
void CDwgExportImpl::dumpDimension(OdDbEntity* entity) {
  // static_cast checks nothing at run time, so an entity of another class would make the calls
  // below undefined.
  auto* d = static_cast<OdDbDimension*>(entity);
  dumpDimensionCommon(d);
  dumpDimensionVariables(d);
  // The first kind the dimension belongs to decides.
  struct Kind {
    // Kept as a function and called only when a row is tested, so the table can be built without
    // asking for any class description.
    OdRxClass* (*desc)();
    // The kind methods share this one signature so that they fit in a table; each casts down to
    // its own class.
    void (CDwgExportImpl::*dump)(OdDbDimension*);
  };
  // The order of rows matters as soon as one class derives from another in the table: the derived
  // class must come first, or the row of its base takes the dimension. A new kind needs a row here
  // and a method with the same signature.
  static const Kind kinds[] = {
      {OdDb2LineAngularDimension::desc, &CDwgExportImpl::dump2LineAngularDimension},
      {OdDb3PointAngularDimension::desc, &CDwgExportImpl::dump3PointAngularDimension},
      {OdDbAlignedDimension::desc, &CDwgExportImpl::dumpAlignedDimension},
      {OdDbDiametricDimension::desc, &CDwgExportImpl::dumpDiametricDimension},
      {OdDbOrdinateDimension::desc, &CDwgExportImpl::dumpOrdinateDimension},
      {OdDbRadialDimension::desc, &CDwgExportImpl::dumpRadialDimension},
      {OdDbRotatedDimension::desc, &CDwgExportImpl::dumpRotatedDimension},
  };
  // isKindOf also accepts classes derived from the one named. A dimension that matches no row ends
  // the loop quietly and keeps just the common lines and the variables.
  for (const Kind& kind : kinds)
    if (d->isKindOf(kind.desc())) {
      (this->*kind.dump)(d);
      // Ends the search, so a dimension that would match two rows still gets one set of kind
      // lines.
      return;
    }
}

// Reads through the base class alone, so it works before the kind is known. The first argument is
// 2 for a property and 3 for a value that belongs to the line above it.
void CDwgExportImpl::dumpDimensionCommon(OdDbDimension* d) {
  // The labels given to idLines hold no format mark, because the id travels as a separate
  // argument.
  idLines(2, L"ObjectId dimBlockId() :", d->dimBlockId());
  line(2, L"AcGePoint3d dimBlockPosition() : %s", {d->dimBlockPosition()});
  idLines(2, L"ObjectId dimensionStyle() :", d->dimensionStyle());
  line(2, L"ACHAR * dimensionText() : %s", {d->dimensionText()});
  line(2, L"double elevation() : %f", {d->elevation()});
  // Labels that start with No are fixed text: nothing is asked of the dimension, and the line is
  // the same for each one.
  line(2, L"No bool getArrowFirstIsFlipped()");
  line(2, L"No bool getArrowSecondIsFlipped()");
  line(2, L"double horizontalRotation() : %f", {d->horizontalRotation()});
  line(2, L"No bool isDynamicDimension()");
  // The mark must suit the value in the braces: this flag goes out as a number through %d, while
  // flags labelled bool pass through booleanText and need %s.
  line(2, L"Adesk::Boolean isUsingDefaultTextPosition() : %d", {d->isUsingDefaultTextPosition()});
  // Starts at zero so that a measurement call that fails without setting it still leaves a defined
  // number to print.
  double measured = 0.0;
  // The call runs while the arguments of this line are built, so measured is filled before the
  // next statement prints it. The status is written as a number, with 0 for eOk.
  line(2, L"Acad::ErrorStatus measurement() : %d", {d->measurement(measured)});
  line(3, L"double MeasureValue : %f", {measured});
  line(2, L"AcGeVector3d normal() : %s", {d->normal()});
  line(2, L"double textLineSpacingFactor() : %f", {d->textLineSpacingFactor()});
  line(2, L"AcDb::LineSpacingStyle textLineSpacingStyle() : %d", {d->textLineSpacingStyle()});
  line(2, L"AcGePoint3d textPosition() : %s", {d->textPosition()});
  line(2, L"double textRotation() : %f", {d->textRotation()});
  line(2, L"bool inspection() : %s", {booleanText(d->inspection())});
  line(2, L"int inspectionFrame() : %d", {d->inspectionFrame()});
  line(2, L"const ACHAR * inspectionLabel() : %s", {d->inspectionLabel()});
  line(2, L"const ACHAR * inspectionRate() : %s", {d->inspectionRate()});
  line(2, L"AcDbMText::AttachmentPoint textAttachment() : %d", {d->textAttachment()});
  line(2, L"No bool isConstraintObject()");
  line(2, L"bool isConstraintDynamic() : %s", {booleanText(0)});
  line(2, L"No bool isConstraintDynamic()");
}

// Writes the values the dimension itself reports for its variables, one after the other and with
// no test between them, so every dimension gets the same sequence of labels. Variables that hold
// object ids go through idLines and colours through colorLines; the rest are single lines.
void CDwgExportImpl::dumpDimensionVariables(OdDbDimension* d) {
  line(2, L"int dimadec() : %d", {d->dimadec()});
  line(2, L"bool dimalt() : %s", {booleanText(d->dimalt())});
  line(2, L"int dimaltd() : %d", {d->dimaltd()});
  line(2, L"double dimaltf() : %f", {d->dimaltf()});
  line(2, L"double dimaltrnd() : %f", {d->dimaltrnd()});
  line(2, L"int dimalttd() : %d", {d->dimalttd()});
  line(2, L"int dimalttz() : %d", {d->dimalttz()});
  line(2, L"int dimaltu() : %d", {d->dimaltu()});
  line(2, L"int dimaltz() : %d", {d->dimaltz()});
  // The pointer from c_str is good only until the end of this statement if dimapost returns a
  // temporary string, so it must be used up inside the call and not stored.
  line(2, L"const ACHAR * dimapost() : %s", {d->dimapost().c_str()});
  line(2, L"int dimarcsym() : %d", {d->dimarcsym()});
  line(2, L"double dimasz() : %f", {d->dimasz()});
  line(2, L"int dimatfit() : %d", {d->dimatfit()});
  line(2, L"int dimaunit() : %d", {d->dimaunit()});
  line(2, L"int dimazin() : %d", {d->dimazin()});
  idLines(2, L"ObjectId dimblk :", d->dimblk());
  idLines(2, L"ObjectId dimblk1 :", d->dimblk1());
  idLines(2, L"ObjectId dimblk2 :", d->dimblk2());
  line(2, L"double dimcen() : %f", {d->dimcen()});
  colorLines(2, L"AcCmColor dimclrd() : ", d->dimclrd());
  colorLines(2, L"AcCmColor dimclre() : ", d->dimclre());
  colorLines(2, L"AcCmColor dimclrt() : ", d->dimclrt());
  line(2, L"int dimdec() : %d", {d->dimdec()});
  line(2, L"double dimdle() : %f", {d->dimdle()});
  line(2, L"double dimdli() : %f", {d->dimdli()});
  // The separator is a character but is written as its code: a decimal point shows as 46, a comma
  // as 44.
  line(2, L"Adesk::Int16 dimdsep(): %d", {d->dimdsep()});
  line(2, L"double dimexe() : %f", {d->dimexe()});
  line(2, L"double dimexo() : %f", {d->dimexo()});
  line(2, L"int dimfrac() : %d", {d->dimfrac()});
  line(2, L"double dimgap() : %f", {d->dimgap()});
  line(2, L"double dimjogang() : %f", {d->dimjogang()});
  line(2, L"int dimjust() : %d", {d->dimjust()});
  idLines(2, L"ObjectId dimldrblk :", d->dimldrblk());
  line(2, L"double dimlfac() : %f", {d->dimlfac()});
  line(2, L"bool dimlim() : %s", {booleanText(d->dimlim())});
  idLines(2, L"ObjectId dimltex1 :", d->dimltex1());
  idLines(2, L"ObjectId dimltex2 :", d->dimltex2());
  idLines(2, L"ObjectId dimltype :", d->dimltype());
  line(2, L"int dimlunit() : %d", {d->dimlunit()});
  // Line weights stay plain numbers here, unlike in the layer dump, where lineWeightName turns
  // them into text.
  line(2, L"AcDb::LineWeight dimlwd() : %d", {d->dimlwd()});
  line(2, L"AcDb::LineWeight dimlwe() : %d", {d->dimlwe()});
  line(2, L"const ACHAR * dimpost() : %s", {d->dimpost().c_str()});
  line(2, L"double dimrnd() : %f", {d->dimrnd()});
  line(2, L"bool dimsah() : %s", {booleanText(d->dimsah())});
  line(2, L"double dimscale() : %f", {d->dimscale()});
  line(2, L"bool dimsd1() : %s", {booleanText(d->dimsd1())});
  line(2, L"bool dimsd2() : %s", {booleanText(d->dimsd2())});
  line(2, L"bool dimse1() : %s", {booleanText(d->dimse1())});
  line(2, L"bool dimse2() : %s", {booleanText(d->dimse2())});
  line(2, L"bool dimsoxd() : %s", {booleanText(d->dimsoxd())});
  line(2, L"int dimtad() : %d", {d->dimtad()});
  line(2, L"int dimtdec() : %d", {d->dimtdec()});
  line(2, L"double dimtfac() : %f", {d->dimtfac()});
  line(2, L"int dimtfill() : %d", {d->dimtfill()});
  colorLines(2, L"AcCmColor dimtfillclr() : ", d->dimtfillclr());
  line(2, L"bool dimtih() : %s", {booleanText(d->dimtih())});
  line(2, L"bool dimtix() : %s", {booleanText(d->dimtix())});
  line(2, L"double dimtm() : %f", {d->dimtm()});
  line(2, L"int dimtmove() : %d", {d->dimtmove()});
  line(2, L"bool dimtofl() : %s", {booleanText(d->dimtofl())});
  line(2, L"bool dimtoh() : %s", {booleanText(d->dimtoh())});
  line(2, L"bool dimtol() : %s", {booleanText(d->dimtol())});
  line(2, L"int dimtolj() : %d", {d->dimtolj()});
  line(2, L"double dimtp() : %f", {d->dimtp()});
  line(2, L"double dimtsz() : %f", {d->dimtsz()});
  line(2, L"double dimtvp() : %f", {d->dimtvp()});
  idLines(2, L"ObjectId dimtxsty :", d->dimtxsty());
  line(2, L"double dimtxt() : %f", {d->dimtxt()});
  line(2, L"int dimtzin() : %d", {d->dimtzin()});
  line(2, L"bool dimupt() : %s", {booleanText(d->dimupt())});
  line(2, L"int dimzin() : %d", {d->dimzin()});
  // The last seven lines are fixed text and read nothing from the dimension.
  line(2, L"No bool dimfxlenOn()");
  line(2, L"No double dimfxlen()");
  line(2, L"No bool dimtxtdirection()");
  line(2, L"No double dimmzf()");
  line(2, L"No const ACHAR * dimmzs()");
  line(2, L"No double dimaltmzf()");
  line(2, L"No const ACHAR * dimaltmzs()");
}

// The cast relies on the isKindOf test in dumpDimension; calling this with another kind would be
// undefined. The same holds for the other kind methods below.
void CDwgExportImpl::dump2LineAngularDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDb2LineAngularDimension*>(dimension);
  line(2, L"AcGePoint3d arcPoint() : %s", {d->arcPoint()});
  line(2, L"AcGePoint3d xLine1Start() : %s", {d->xLine1Start()});
  line(2, L"AcGePoint3d xLine2Start() : %s", {d->xLine2Start()});
  line(2, L"AcGePoint3d xLine1End() : %s", {d->xLine1End()});
  line(2, L"AcGePoint3d xLine2End() : %s", {d->xLine2End()});
  line(2, L"bool extArcOn() : %s", {booleanText(d->extArcOn())});
}

// Differs from the two-line form in how the angle is given: one centre point and a point for each
// side, in place of a start and an end for each of two lines.
void CDwgExportImpl::dump3PointAngularDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDb3PointAngularDimension*>(dimension);
  line(2, L"AcGePoint3d arcPoint() : %s", {d->arcPoint()});
  line(2, L"AcGePoint3d centerPoint() : %s", {d->centerPoint()});
  line(2, L"AcGePoint3d xLine1Point() : %s", {d->xLine1Point()});
  line(2, L"AcGePoint3d xLine2Point() : %s", {d->xLine2Point()});
  line(2, L"bool extArcOn() : %s", {booleanText(d->extArcOn())});
}

void CDwgExportImpl::dumpAlignedDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDbAlignedDimension*>(dimension);
  line(2, L"AcGePoint3d dimLinePoint() : %s", {d->dimLinePoint()});
  line(2, L"double oblique() : %f", {d->oblique()});
  line(2, L"AcGePoint3d xLine1Point() : %s", {d->xLine1Point()});
  line(2, L"AcGePoint3d xLine2Point() : %s", {d->xLine2Point()});
  line(2, L"bool jogSymbolOn() : %s", {booleanText(d->jogSymbolOn())});
  // Written whether or not the jog symbol is on, so read it together with the line before.
  line(2, L"AcGePoint3d jogSymbolPosition() : %s", {d->jogSymbolPosition()});
}

// Gives the diameter by its two chord points; the last three lines carry the same labels as those
// of the radial dimension.
void CDwgExportImpl::dumpDiametricDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDbDiametricDimension*>(dimension);
  line(2, L"AcGePoint3d farChordPoint() : %s", {d->farChordPoint()});
  line(2, L"AcGePoint3d chordPoint() : %s", {d->chordPoint()});
  line(2, L"double leaderLength() : %f", {d->leaderLength()});
  line(2, L"double extArcStartAngle() : %f", {d->extArcStartAngle()});
  line(2, L"double extArcEndAngle() : %f", {d->extArcEndAngle()});
}

void CDwgExportImpl::dumpOrdinateDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDbOrdinateDimension*>(dimension);
  line(2, L"AcGePoint3d definingPoint() : %s", {d->definingPoint()});
  // Both axis flags are written as numbers, each from its own call, and neither is worked out from
  // the other.
  line(2, L"Adesk::Boolean isUsingXAxis() : %d", {d->isUsingXAxis()});
  line(2, L"Adesk::Boolean isUsingYAxis() : %d", {d->isUsingYAxis()});
  line(2, L"AcGePoint3d leaderEndPoint() : %s", {d->leaderEndPoint()});
  line(2, L"AcGePoint3d origin() : %s", {d->origin()});
}

void CDwgExportImpl::dumpRadialDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDbRadialDimension*>(dimension);
  line(2, L"AcGePoint3d center() : %s", {d->center()});
  line(2, L"AcGePoint3d chordPoint() : %s", {d->chordPoint()});
  line(2, L"double leaderLength() : %f", {d->leaderLength()});
  line(2, L"double extArcStartAngle() : %f", {d->extArcStartAngle()});
  line(2, L"double extArcEndAngle() : %f", {d->extArcEndAngle()});
}

// Writes the lines of the aligned dimension plus the rotation, which follows the oblique angle.
void CDwgExportImpl::dumpRotatedDimension(OdDbDimension* dimension) {
  auto* d = static_cast<OdDbRotatedDimension*>(dimension);
  line(2, L"AcGePoint3d dimLinePoint() : %s", {d->dimLinePoint()});
  line(2, L"double oblique() : %f", {d->oblique()});
  // Angles are written as the library returns them, in radians: a quarter turn shows as about
  // 1.5708, not 90.
  line(2, L"double rotation() : %f", {d->rotation()});
  line(2, L"AcGePoint3d xLine1Point() : %s", {d->xLine1Point()});
  line(2, L"AcGePoint3d xLine2Point() : %s", {d->xLine2Point()});
  line(2, L"bool jogSymbolOn() : %s", {booleanText(d->jogSymbolOn())});
  line(2, L"AcGePoint3d jogSymbolPosition() : %s", {d->jogSymbolPosition()});
}
