// Text style, layer, linetype and UCS records.
#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbTextStyleTableRecord.h"
#include "oda/DbUCSTableRecord.h"

// Writes the properties of text style, layer, linetype and UCS records, one method for each record
// class. Each method starts with the record's name and then sends labelled values to line or
// idLines in a fixed order. Texts that the library returns through an out parameter are received
// in an OwnedText, filled by way of out() and read by way of get(), so the filling call has to
// come before the line that prints the text.
void CDwgExportImpl::dumpTextStyleTableRecord(OdDbTextStyleTableRecord* record) {
  {
    // The block ends the holder's life right after its line, so the pointer from get() must not be
    // kept beyond it.
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name : %s", {name.get()});
  }
  OwnedText typeface;
  // Starting values for the out parameters of font(): if the call fails without setting them, the
  // dump shows false for both flags and -1 for both numbers.
  bool bold = false, italic = false;
  int charset = -1, pitchAndFamily = -1;
  // The status is reported but not tested, so the five lines of font details appear after a
  // failure too.
  OdResult status = record->font(typeface.out(), bold, italic, charset, pitchAndFamily);
  line(2, L"Acad::ErrorStatus font() : %d", {status});
  line(3, L"Typeface : %s", {typeface.get()});
  line(3, L"bold : %s", {booleanText(bold)});
  line(3, L"Italic : %s", {booleanText(italic)});
  line(3, L"charset : %d", {charset});
  line(3, L"PitchAndFamily : %d", {pitchAndFamily});
  line(2, L"Adesk::Boolean isShapeFile() : %s", {booleanText(record->isShapeFile())});
  line(2, L"Adesk::Boolean isVertical() : %s", {booleanText(record->isVertical())});
  line(2, L"double obliquingAngle() : %f", {record->obliquingAngle()});
  line(2, L"double priorSize() : %f", {record->priorSize()});
  line(2, L"double textSize() : %f", {record->textSize()});
  line(2, L"double xScale() : %f", {record->xScale()});
  {
    OwnedText bigFont;
    // Filling the holder is a side effect of building this line's arguments; the next line depends
    // on it and cannot be moved up.
    line(2, L"Acad::ErrorStatus bigFontFileName() : %d", {record->bigFontFileName(bigFont.out())});
    line(2, L"ACHAR* bigFontFileName : %s", {bigFont.get()});
  }
  {
    OwnedText fileName;
    line(2, L"Acad::ErrorStatus fileName() : %d", {record->fileName(fileName.out())});
    line(2, L"ACHAR* fileName : %s", {fileName.get()});
  }
  // The whole byte is written as one decimal number: with the bits 4 and 64 set, it shows 68.
  line(2, L"Adesk::UInt8 flagBits() : %d", {record->flagBits()});
}

void CDwgExportImpl::dumpLayerTableRecord(OdDbLayerTableRecord* record) {
  {
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name : %s", {name.get()});
  }
  line(2, L"icolorIndex : %d", {record->color().colorIndex()});
  // A heading without a value; the index of the entity colour follows one level deeper, apart from
  // the index of color() above.
  line(2, L"AcCmEntityColor entityColor() : ");
  line(3, L"icolorIndex : %d", {record->entityColor().colorIndex()});
  line(2, L"Adesk::Boolean isFrozen() : %s", {booleanText(record->isFrozen())});
  line(2, L"Adesk::Boolean isOff() : %s", {booleanText(record->isOff())});
  line(2, L"Adesk::Boolean isHidden() : %s", {booleanText(0)});
  line(2, L"Adesk::Boolean isLocked() : %s", {booleanText(record->isLocked())});
  line(2, L"Adesk::Boolean isPlottable() : %s", {booleanText(record->isPlottable())});
  line(2, L"Adesk::Boolean isInUse() : %s", {booleanText(record->isInUse())});
  line(2, L"Adesk::Boolean hasAnyOverrides() : %s", {booleanText(record->hasAnyOverrides())});
  line(2, L"Adesk::Boolean VPDFLT() : %s", {booleanText(record->VPDFLT())});
  const wchar_t* description = record->description();
  // A null description is replaced by empty text, so the label still appears with nothing after
  // it.
  line(2, L"ACHAR* description() : %s", {description ? description : L""});
  line(2, L"AcDb::LineWeight lineWeight() : %s", {lineWeightName(record->lineWeight())});
  line(2, L"ACHAR* plotStyleName() : %s", {record->plotStyleName()});
  idLines(2, L"ObjectId linetypeObjectId :", record->linetypeObjectId());
  idLines(2, L"ObjectId materialId :", record->materialId());
}

void CDwgExportImpl::dumpLinetypeTableRecord(OdDbLinetypeTableRecord* record) {
  {
    OwnedText name;
    record->getName(name.out());
    // The name may come back null, and empty text then stands in for it; the comment below is
    // treated the same way.
    line(2, L"Name : %s", {name.get() ? name.get() : L""});
  }
  {
    OwnedText comments;
    record->comments(comments.out());
    line(2, L"Comment : %s", {comments.get() ? comments.get() : L""});
  }
  line(2, L"Adesk::Boolean isScaledToFit() : %s", {booleanText(record->isScaledToFit())});
  // Only the number of dashes and the total length are written, not the single dashes.
  line(2, L"int numDashes() : %d", {record->numDashes()});
  line(2, L"double patternLength() : %f", {record->patternLength()});
}

void CDwgExportImpl::dumpUcsTableRecord(OdDbUCSTableRecord* record) {
  {
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name : %s", {name.get()});
  }
  line(2, L"AcGePoint3d origin() : %s", {record->origin()});
  line(2, L"AcGeVector3d xAxis() : %s", {record->xAxis()});
  // The Z axis has no line of its own, as it follows from the other two: X (1,0,0) and Y (0,1,0)
  // give Z (0,0,1).
  line(2, L"AcGeVector3d yAxis() : %s", {record->yAxis()});
}
