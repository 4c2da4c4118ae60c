// Names, paths, files and texts for the table commands.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "oda/OdString.h"

class CDC;

namespace TableCmdUtil {

// The characters a table, style or link name may not hold.
extern const wchar_t kForbiddenNameChars[];

// True (refused) for an empty name or one with a forbidden character,
// after telling the user so in the module's message box.
bool checkNameChars(const OdString& name, const wchar_t* caption);

// The drive (the text before the first ":"), for "\\server\share" the
// server, and "\" for a path from this host's root ("/tmp/a.dwg"); empty
// for a relative path, an empty one, or one that does not
// exist when mustExist is set.
OdString getPathRoot(const OdString& path, bool mustExist);
// "/" read as "\": the folder before the last "\" and the name after it;
// false (outputs untouched) without a "\".
bool splitFilePath(const OdString& path, OdString& folder, OdString& name);
// The target relative to the folder of base (a file): ".\d.xlsx",
// "..\c\d.xlsx"; a target without a root comes back unchanged; empty when
// the roots differ or a path is empty.
OdString makeRelativePath(const OdString& base, const OdString& target);
// A ".\" or "..\" path made absolute against the folder of base, which
// must exist; empty for anything else.
OdString resolveRelativePath(const OdString& base, const OdString& relative);
// The current document's drawing file (full path), empty when it has none.
OdString getDrawingFileName();
// DWGTITLED is 1.
bool isDrawingSaved();
// A file or folder is there ("\\" or "/" separated).
bool pathExists(const OdString& path);
// Opens an existing workbook (.xls, .xlsx or .csv, case ignored) with its
// program; false for any other file or one that is not there.
bool openFileInShell(const wchar_t* path);
// The file's last change in local time as "YYYYMMDDhhmmssmmm"; empty for a
// file that is not there or does not open.
void getFileTimeStamp(const wchar_t* path, OdString& out);
// True unless the file name ends in ".doc", ".docx", ".ppt", ".pptx" or
// ".pub" (case kept); false for an empty path, one without a folder, or a
// name without ".".
bool isNonOfficeDocFile(const wchar_t* path);

// Every find replaced until none is left. REQUIRES: the replacement does
// not hold find.
// A text with its "%d" or "%s" places filled in order.
OdString filled(const OdString& pattern, std::initializer_list<OdString> values);
OdString replaceAll(const OdString& text, const OdString& find, const OdString& replacement);
// The pieces around each separator (empty ones kept); a text without one
// is one piece, an empty text none. trimRight drops trailing blanks first.
void splitText(const OdString& source, const OdString& separator, std::vector<OdString>& parts, bool trimRight);
int countColons(const wchar_t* text);
bool isAllDigits(const wchar_t* text);
// Each run of digits (one at the end too) less one: "(Page 2 of 8)" is
// "(Page 1 of 7)". Runs too long for a number stay as they are.
void decrementNumbersInText(OdString& text);
// The text in the ANSI code page; empty when it does not convert or holds
// more than 1073741822 characters.
std::string toAnsiString(const wchar_t* text);
OdString toWideString(const std::string& text);
// The text's width in the device context's font; 0 for an empty text.
int getTextWidth(CDC* dc, const OdString& text);
OdString trimmed(const OdString& text);

}  // namespace TableCmdUtil
