#pragma once
#include "oda/DbSymbolTable.h"

#define ODDB_TEXT_STYLE_FIELDS(X)                                 \
  X(OdString, typeface, setTypeface, OdString())                  \
  X(bool, isBold, setBold, false)                                 \
  X(bool, isItalic, setItalic, false)                             \
  X(int32_t, charset, setCharset, 0)                              \
  X(int32_t, pitchAndFamily, setPitchAndFamily, 0)                \
  X(bool, isShapeFile, setIsShapeFile, false)                     \
  X(bool, isVertical, setIsVertical, false)                       \
  X(double, obliquingAngle, setObliquingAngle, 0.0)               \
  X(double, priorSize, setPriorSize, 0.2)                         \
  X(double, textSize, setTextSize, 0.0)                           \
  X(double, xScale, setXScale, 1.0)                               \
  X(OdString, fileNameText, setFileName, OdString(L"txt"))        \
  X(OdString, bigFontFileNameText, setBigFontFileName, OdString()) \
  X(uint8_t, flagBits, setFlagBits, 0)

class QVODA_API OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);
  ODDB_TEXT_STYLE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // The font: its typeface (a copy the caller releases with odutDelBuffer;
  // empty for a shape font), bold, italic, character set, pitch and family.
  OdResult font(wchar_t*& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  // Copies the caller releases with odutDelBuffer; empty when not set.
  OdResult fileName(wchar_t*& name) const;
  OdResult bigFontFileName(wchar_t*& name) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
