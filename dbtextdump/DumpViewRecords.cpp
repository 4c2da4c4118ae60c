// View, viewport, dimension style and multiline style records.
#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbMlineStyle.h"
#include "oda/DbViewTableRecord.h"
#include "oda/DbViewportTableRecord.h"

// Writes the records for views, viewports, dimension styles and multiline styles, one labelled
// line per property. The routines receive pointers that are already typed, read them through
// getters and send the results to line(), or to idLines() and colorLines() for object ids and one
// colour. Names and other texts handed out through an argument are held in an OwnedText just long
// enough to be written. Dimension style texts with a status share a helper that calls the getter
// first and then writes both results. Lines starting with "No" are fixed text that marks a
// property for which no getter is called.
void CDwgExportImpl::dumpViewTableRecord(OdDbViewTableRecord* record) {
  {
    // The inner braces end the holder's scope as soon as the name is written, so nothing later in
    // the routine can use the pointer by accident.
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name : %s", {name.get()});
  }
  line(2, L"AcGePoint2d centerPoint() : %s", {record->centerPoint()});
  line(2, L"AcGePoint3d target() : %s", {record->target()});
  line(2, L"AcGeVector3d viewDirection() : %s", {record->viewDirection()});
  line(2, L"double height () : %f", {record->height()});
  line(2, L"double width () : %f", {record->width()});
  line(2, L"double viewTwist () : %f", {record->viewTwist()});
  line(2, L"double lensLength () : %f", {record->lensLength()});
  line(2, L"double frontClipDistance () : %f", {record->frontClipDistance()});
  line(2, L"double backClipDistance () : %f", {record->backClipDistance()});
  line(2, L"double elevation () : %f", {record->elevation()});
  line(2, L"double contrast () : %f", {record->contrast()});
  line(2, L"double brightness () : %f", {record->brightness()});
  line(2, L"bool perspectiveEnabled() : %s", {booleanText(record->perspectiveEnabled())});
  line(2, L"bool frontClipEnabled() : %s", {booleanText(record->frontClipEnabled())});
  line(2, L"bool backClipEnabled() : %s", {booleanText(record->backClipEnabled())});
  line(2, L"bool frontClipAtEye() : %s", {booleanText(record->frontClipAtEye())});
  line(2, L"bool isDefaultLightingOn() : %s", {booleanText(record->isDefaultLightingOn())});
  line(2, L"AcDbAbstractViewTableRecord::RenderMode renderMode() : %d", {record->renderMode()});
  // This colour goes through colorLines, whereas the dimension and multiline style colours below
  // are reduced to their colour index.
  colorLines(2, L"AcCmColor ambientLightColor() : ", record->ambientLightColor());
  // Fixed text without arguments: the property keeps its place in the dump although no value is
  // read for it.
  line(2, L"No AcGiViewportTraits::DefaultLightingType defaultLightingType()");
  idLines(2, L"ObjectId ucsNameId :", record->ucsName());
  idLines(2, L"ObjectId visualStyleId :", record->visualStyle());
  idLines(2, L"ObjectId backgroundId :", record->background());
  line(2, L"bool isPaperspaceView() : %s", {booleanText(record->isPaperspaceView())});
  line(2, L"bool isUcsAssociatedToView() : %s", {booleanText(record->isUcsAssociatedToView())});
  line(2, L"CategoryName : %s", {record->getCategoryName().c_str()});
  line(2, L"LayerStateName : %s", {record->getLayerState().c_str()});
  // getLayout fills the id through its argument and its result is not looked at. The id is written
  // as it then stands, so the call must stay ahead of idLines.
  OdDbObjectId layout;
  record->getLayout(layout);
  idLines(2, L"ObjectId layoutId :", layout);
  line(2, L"bool isViewAssociatedToViewport() : %s", {booleanText(record->isViewAssociatedToViewport())});
  line(2, L"bool isCameraPlottable() : %s", {booleanText(record->isCameraPlottable())});
  // The heading matches those given to idLines for the other ids, but a fixed line follows in
  // place of a handle, because no camera id is read.
  line(2, L"ObjectId cameraId :");
  line(3, L"No ObjectId cameraId()");
  idLines(2, L"ObjectId sunId :", record->sunId());
  idLines(2, L"ObjectId liveSection :", record->liveSection());
}

// Follows the same scheme as the view record, with the grid, snap and icon settings added. Flags
// go through booleanText, whatever type their label names, and the counts at the end go out under
// %d.
void CDwgExportImpl::dumpViewportTableRecord(OdDbViewportTableRecord* record) {
  {
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name : %s", {name.get()});
  }
  // The viewport number has a fixed line only; nothing is read from the record for it.
  line(2, L"No Adesk::Int16 number()");
  line(2, L"AcGePoint2d lowerLeftCorner() : %s", {record->lowerLeftCorner()});
  line(2, L"AcGePoint2d upperRightCorner() : %s", {record->upperRightCorner()});
  line(2, L"AcGePoint2d centerPoint() : %s", {record->centerPoint()});
  line(2, L"AcGePoint3d target() : %s", {record->target()});
  line(2, L"AcGeVector3d viewDirection() : %s", {record->viewDirection()});
  line(2, L"AcGePoint2d snapBase() : %s", {record->snapBase()});
  line(2, L"AcGePoint2d snapIncrements) : %s", {record->snapIncrements()});
  line(2, L"AcGePoint2d gridIncrements() : %s", {record->gridIncrements()});
  line(2, L"Adesk::Boolean ucsFollowMode() : %s", {booleanText(record->ucsFollowMode())});
  line(2, L"Adesk::Boolean fastZoomsEnabled() : %s", {booleanText(record->fastZoomsEnabled())});
  line(2, L"Adesk::Boolean iconEnabled() : %s", {booleanText(record->iconEnabled())});
  line(2, L"Adesk::Boolean iconAtOrigin() : %s", {booleanText(record->iconAtOrigin())});
  line(2, L"Adesk::Boolean gridEnabled() : %s", {booleanText(record->gridEnabled())});
  line(2, L"Adesk::Boolean snapEnabled() : %s", {booleanText(record->snapEnabled())});
  line(2, L"Adesk::Boolean isometricSnapEnabled() : %s", {booleanText(record->isometricSnapEnabled())});
  line(2, L"Adesk::Boolean isUcsSavedWithViewport() : %s", {booleanText(record->isUcsSavedWithViewport())});
  line(2, L"No Adesk::Boolean previousBackgroundForcedSwitch()");
  line(2, L"double snapAngle() : %f", {record->snapAngle()});
  line(2, L"Adesk::UInt16 circleSides : %d", {record->circleSides()});
  line(2, L"Adesk::UInt16 gridMajor : %d", {record->gridMajor()});
}

namespace {
// A status line and the text its getter handed out, which starts null.
template <class Getter>
void statusAndText(CDwgExportImpl& dumper, const wchar_t* statusLabel, const wchar_t* textLabel, Getter get) {
  // The holder belongs to this call, so each text is given up before the next getter runs. It must
  // be declared before the call because the getter writes into it through out().
  OwnedText text;
  // The call has to come before both lines: one needs its status, the other the text it stored.
  // Keeping the status in a local also lets the dump show it ahead of the text.
  OdResult status = get(text.out());
  // Both lines are written for a failed getter as well, and the text is then whatever the holder
  // contains, null if nothing was stored.
  dumper.line(2, statusLabel, {status});
  dumper.line(2, textLabel, {text.get()});
}
}  // namespace

// Three groups follow the name: texts fetched with a status, plain values, and object ids near the
// end. Some settings appear in two groups, so a change to one of them may need to be made twice.
void CDwgExportImpl::dumpDimStyleTableRecord(OdDbDimStyleTableRecord* r) {
  {
    OwnedText name;
    r->getName(name.out());
    // A null name is replaced by an empty text here, which the view and viewport records do not
    // do; they pass the pointer on as it is.
    line(2, L"Name : %s", {name.get() ? name.get() : L""});
  }
  line(2, L"int dimfit() : %d", {r->dimfit()});
  line(2, L"int dimunit() : %d", {r->dimunit()});
  line(2, L"Adesk::Boolean isModifiedForRecompute() : %s", {booleanText(r->isModifiedForRecompute())});
  // The lambda hides which getter is called, so the helper sees one signature for all five. It
  // captures r by reference, which is sound because the helper calls it before returning and
  // doesn't store it.
  statusAndText(*this, L"Acad::ErrorStatus getDimapost() : %d", L"ACHAR* Dimapost : %s",
                [&](wchar_t*& t) { return r->getDimapost(t); });
  statusAndText(*this, L"Acad::ErrorStatus getDimblk() : %d", L"ACHAR* Dimblk : %s",
                [&](wchar_t*& t) { return r->getDimblk(t); });
  statusAndText(*this, L"Acad::ErrorStatus getDimblk1() : %d", L"ACHAR* Dimblk1 : %s",
                [&](wchar_t*& t) { return r->getDimblk1(t); });
  statusAndText(*this, L"Acad::ErrorStatus getDimblk2() : %d", L"ACHAR* Dimblk2 : %s",
                [&](wchar_t*& t) { return r->getDimblk2(t); });
  statusAndText(*this, L"Acad::ErrorStatus getDimpost() : %d", L"ACHAR* Dimpost : %s",
                [&](wchar_t*& t) { return r->getDimpost(t); });
  // From here to dimzin the accessors return their values directly, so no status lines appear
  // among them.
  line(2, L"int dimadec() : %d", {r->dimadec()});
  line(2, L"Adesk::Boolean dimalt() : %s", {booleanText(r->dimalt())});
  line(2, L"int dimaltd() : %d", {r->dimaltd()});
  line(2, L"double dimaltf() : %f", {r->dimaltf()});
  line(2, L"double dimaltrnd() : %f", {r->dimaltrnd()});
  line(2, L"int dimalttd() : %d", {r->dimalttd()});
  line(2, L"int dimalttz() : %d", {r->dimalttz()});
  line(2, L"int dimaltu() : %d", {r->dimaltu()});
  line(2, L"int dimaltz() : %d", {r->dimaltz()});
  // The same setting was already written above through getDimapost with its status. This line
  // takes it from the accessor that returns the text, and dimpost is likewise written twice.
  line(2, L"const ACHAR * dimapost() : %s", {r->dimapost().c_str()});
  line(2, L"int dimarcsym() : %d", {r->dimarcsym()});
  line(2, L"double dimasz () : %f", {r->dimasz()});
  line(2, L"int dimatfit() : %d", {r->dimatfit()});
  line(2, L"int dimaunit() : %d", {r->dimaunit()});
  line(2, L"int dimazin() : %d", {r->dimazin()});
  // Only the colour index of a dimension colour is written, so two colours that share an index
  // look the same in the dump.
  line(2, L"int dimclrd().colorIndex() : %d", {r->dimclrd().colorIndex()});
  line(2, L"int dimclre().colorIndex() : %d", {r->dimclre().colorIndex()});
  line(2, L"int dimclrt().colorIndex() : %d", {r->dimclrt().colorIndex()});
  line(2, L"int dimdec() : %d", {r->dimdec()});
  line(2, L"double dimdle() : %f", {r->dimdle()});
  line(2, L"double dimdli() : %f", {r->dimdli()});
  line(2, L"Adesk::Int16 dimdsep(): %d", {r->dimdsep()});
  line(2, L"double dimexe() : %f", {r->dimexe()});
  line(2, L"double dimexo() : %f", {r->dimexo()});
  line(2, L"int dimfrac() : %d", {r->dimfrac()});
  line(2, L"double dimlfac() : %f", {r->dimlfac()});
  line(2, L"double dimgap() : %f", {r->dimgap()});
  line(2, L"double dimjogang() : %f", {r->dimjogang()});
  // Line weights are turned into names by lineWeightName, hence %s where the neighbouring
  // enumerations use %d.
  line(2, L"AcDb::LineWeight dimlwd() : %s", {lineWeightName(r->dimlwd())});
  line(2, L"AcDb::LineWeight dimlwe() : %s", {lineWeightName(r->dimlwe())});
  line(2, L"const ACHAR * dimpost() : %s", {r->dimpost().c_str()});
  line(2, L"double dimrnd() : %f", {r->dimrnd()});
  line(2, L"Adesk::Boolean dimsah() : %s", {booleanText(r->dimsah())});
  line(2, L"double doubledimscale() : %f", {r->dimscale()});
  line(2, L"Adesk::Boolean dimsd1() : %s", {booleanText(r->dimsd1())});
  line(2, L"Adesk::Boolean dimsd2() : %s", {booleanText(r->dimsd2())});
  line(2, L"Adesk::Boolean dimse1() : %s", {booleanText(r->dimse1())});
  line(2, L"Adesk::Boolean dimse2() : %s", {booleanText(r->dimse2())});
  line(2, L"Adesk::Boolean dimsoxd() : %s", {booleanText(r->dimsoxd())});
  line(2, L"int dimtad() : %d", {r->dimtad()});
  line(2, L"int dimtdec() : %d", {r->dimtdec()});
  line(2, L"double dimtfac() : %f", {r->dimtfac()});
  line(2, L"int dimtfill() : %d", {r->dimtfill()});
  line(2, L"int dimtfillclr().colorIndex() : %d", {r->dimtfillclr().colorIndex()});
  line(2, L"Adesk::Boolean dimtih() : %s", {booleanText(r->dimtih())});
  line(2, L"Adesk::Boolean dimtix() : %s", {booleanText(r->dimtix())});
  line(2, L"double dimtm() : %f", {r->dimtm()});
  line(2, L"int dimtmove() : %d", {r->dimtmove()});
  line(2, L"Adesk::Boolean dimtofl() : %s", {booleanText(r->dimtofl())});
  line(2, L"Adesk::Boolean dimtoh() : %s", {booleanText(r->dimtoh())});
  line(2, L"Adesk::Boolean dimtol() : %s", {booleanText(r->dimtol())});
  line(2, L"int dimtolj() : %d", {r->dimtolj()});
  line(2, L"double dimtp() : %f", {r->dimtp()});
  line(2, L"double dimtsz() : %f", {r->dimtsz()});
  line(2, L"double dimtvp() : %f", {r->dimtvp()});
  line(2, L"double dimtxt() : %f", {r->dimtxt()});
  line(2, L"int dimjust() : %d", {r->dimjust()});
  line(2, L"Adesk::Boolean dimlim() : %s", {booleanText(r->dimlim())});
  line(2, L"int dimtzin() : %d", {r->dimtzin()});
  line(2, L"Adesk::Boolean dimupt() : %s", {booleanText(r->dimupt())});
  line(2, L"int dimzin() : %d", {r->dimzin()});
  idLines(2, L"ObjectId dimltex1", r->dimltex1());
  idLines(2, L"ObjectId dimltex2", r->dimltex2());
  idLines(2, L"ObjectId dimltype", r->dimltype());
  // The arrow blocks come up a second time: getDimblk, getDimblk1 and getDimblk2 gave their texts
  // above, while these lines are built from their object ids.
  idLines(2, L"ObjectId dimblk :", r->dimblk());
  idLines(2, L"ObjectId dimblk1 :", r->dimblk1());
  idLines(2, L"ObjectId dimblk2 :", r->dimblk2());
  idLines(2, L"ObjectId dimldrblk :", r->dimldrblk());
  line(2, L"double dimcen() : %f", {r->dimcen()});
  line(2, L"int dimlunit() : %d", {r->dimlunit()});
  idLines(2, L"ObjectId dimtxsty :", r->dimtxsty());
  // The seven closing lines are constants, the same for every dimension style, and depend on
  // nothing in the record.
  line(2, L"No bool dimfxlenOn()");
  line(2, L"No double dimfxlen()");
  line(2, L"No bool dimtxtdirection()");
  line(2, L"No double dimmzf()");
  line(2, L"No const ACHAR * dimmzs()");
  line(2, L"No double dimaltmzf()");
  line(2, L"No const ACHAR * dimaltmzs()");
}

// Takes a style object from a dictionary rather than a table record; dumpMlineStyles calls it once
// the entry has passed its class test.
void CDwgExportImpl::dumpMlineStyle(OdDbMlineStyle* style) {
  // The strings behind these two c_str() pointers need to last only through the call, and even a
  // returned temporary does so.
  line(2, L"const ACHAR * name() : %s", {style->name().c_str()});
  line(2, L"const ACHAR * description() : %s", {style->description().c_str()});
  line(2, L"double startAngle() : %f", {style->startAngle()});
  line(2, L"double endAngle() : %f", {style->endAngle()});
  // The caps are written as start and end pairs, each with its own getter. A style may have
  // several of them set at once, so the lines are independent flags and not one choice.
  line(2, L"Adesk::Boolean startInnerArcs() : %s", {booleanText(style->startInnerArcs())});
  line(2, L"Adesk::Boolean endInnerArcs() : %s", {booleanText(style->endInnerArcs())});
  line(2, L"Adesk::Boolean startRoundCap() : %s", {booleanText(style->startRoundCap())});
  line(2, L"Adesk::Boolean bendRoundCap() : %s", {booleanText(style->endRoundCap())});
  line(2, L"Adesk::Boolean startSquareCap() : %s", {booleanText(style->startSquareCap())});
  line(2, L"Adesk::Boolean endSquareCap() : %s", {booleanText(style->endSquareCap())});
  line(2, L"int fillColor().colorIndex() : %d", {style->fillColor().colorIndex()});
  line(2, L"Adesk::Boolean filled() : %s", {booleanText(style->filled())});
  // Just the number of elements is written; the elements themselves get no lines.
  line(2, L"double numElements() : %d", {style->numElements()});
  line(2, L"Adesk::Boolean showMiters() : %s", {booleanText(style->showMiters())});
}
