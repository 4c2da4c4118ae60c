/*
 * Edits an MText in place, through a driver if one is set and otherwise with one line from the
 * console. After a successful edit the text's field is rebuilt from its new contents. The editor
 * also records row, column, last key and number of edits, and counts as active only while the edit
 * runs.
 */
#include "host/InPlaceTextEditor.h"

#include "host/Console.h"
#include "host/TvSystem.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbMText.h"

namespace {

// A text field for contents that hold field codes, in the working drawing.
void fieldForContents(OdDbMText& mtext) {
  // The old field goes before the early return, so text that no longer holds field codes doesn't
  // keep one.
  mtext.removeField(L"TEXT");
  const OdString contents = mtext.contentsText();
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database || contents.str().find(L"%<") == std::wstring::npos)
    return;
  auto* field = new OdDbField;
  field->postInDatabase(database);
  if (field->setFieldCode(contents, OdDbField::kFieldCode | OdDbField::kTextField) == eOk) {
    field->evaluate(OdDbField::kAutomatic, database);
    mtext.setField(L"TEXT", field);
  }
  field->close();
}

}  // namespace

int CTvInPlaceTextEditor::edit(OdDbMText* mtext, bool, bool, bool, const OdDbObjectId&, int row, int column, int,
                               bool) {
  if (!mtext)
    return -1;
  ++m_edits;
  m_row = row;
  m_column = column;
  m_active = true;
  int result = 0;
  if (m_driver) {
    result = m_driver(*mtext);
  } else {
    auto& console = QvHostConsole::instance();
    std::wstring line;
    // The end of the input cancels just like ^C, and the text keeps its old contents.
    if (!console.nextInput(line) || line == L"^C") {
      console.print(L"*Cancel*");
      result = 1;
    } else {
      console.print(line);
      mtext->setContents(line);
    }
  }
  if (result == 0)
    fieldForContents(*mtext);
  m_lastKey = result == 0 ? 13 : 27;
  m_active = false;
  return result;
}

int qvedEditMTextInteractive(OdDbMText* mtext, bool wordWrap, bool showRuler) {
  if (!mtext)
    return 0;
  CTvInPlaceTextEditor* editor = CTvSystem::instance()->inPlaceTextEditor();
  // Turns the result round: edit gives 0 for success, this function 1.
  return editor->edit(mtext, wordWrap, showRuler, false, OdDbObjectId(), -1, -1, 0, false) == 0 ? 1 : 0;
}
