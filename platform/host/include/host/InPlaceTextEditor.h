// The host's in-place MText editor, headless: an edit takes the next line
// of the command line as the text's new contents (format codes and field
// codes "%<...>%" as typed), or what a driver answers; "^C", or a script
// that has run out, cancels as the Esc key does.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/Export.h"
#include "oda/DbObjectId.h"

class OdDbMText;

class QVHOST_API CTvInPlaceTextEditor {
public:
  // Answers an edit instead of the command line: 0 accepts (the driver has
  // set the contents), anything else cancels.
  using Driver = std::function<int(OdDbMText& mtext)>;

  // 0 when the edit was accepted. The MText's "TEXT" field is dropped with
  // the old contents; new contents holding field codes get a new one, in
  // the working database. The flags and the cell are the caller's, kept for
  // the record.
  int edit(OdDbMText* mtext, bool wordWrap, bool showRuler, bool selectAll, const OdDbObjectId& table, int row,
           int column, int breakPart, bool editorFlag);
  // The key that ended the last edit: 27 Esc, 13 Enter, 0 before any.
  int lastKey() const { return m_lastKey; }
  // True while an edit runs (never outside one here).
  bool isActive() const { return m_active; }
  // The background the next edits show (red + green * 256 + blue * 65536).
  void setBackgroundColor(uint32_t rgb) { m_background = rgb; }
  uint32_t backgroundColor() const { return m_background; }
  void setDriver(Driver driver) { m_driver = std::move(driver); }

  int edits() const { return m_edits; }
  int lastRow() const { return m_row; }
  int lastColumn() const { return m_column; }

private:
  Driver m_driver;
  int m_lastKey = 0;
  bool m_active = false;
  uint32_t m_background = 0;
  int m_edits = 0;
  int m_row = -1, m_column = -1;
};

// The in-place editor on a text outside any table: 1 when the edit was
// accepted, 0 when it was cancelled (or there is no text).
QVHOST_API int qvedEditMTextInteractive(OdDbMText* mtext, bool wordWrap, bool showRuler);
