// What the core of the plug-in needs of the work area, the document
// service that holds the open collaborative drawings. The work area itself
// (opening, saving and comparing drawings, their references) implements it.
#pragma once

class OdDbDatabase;
class CDomainMgr;
class IDwx;

class CWorkArea {
public:
  virtual ~CWorkArea() = default;
  // Saves the database into its DWX form when it is one of the open
  // collaborative drawings (true then, whatever the save gave); false for
  // any other database.
  virtual bool saveDwx(OdDbDatabase* database, bool flag) = 0;
  // The domain manager of the host's working drawing when that is an open
  // collaborative drawing, else null.
  virtual CDomainMgr* currentDomainMgr() = 0;
  // With null: whether any collaborative drawing is open; with a folder:
  // whether one of that work folder (ignoring case) is.
  virtual bool isDwxOpen(const wchar_t* folder) = 0;
  // The open collaborative drawing of the file (compared ignoring case),
  // or null.
  virtual IDwx* getDwx(const wchar_t* path) = 0;
  // Opens the project file (work folder, project path) as a collaborative
  // drawing, or activates it when it is open; mode 0 for editing, 3 for a
  // comparison copy. False when it was refused or could not be opened.
  virtual bool openDwx(const wchar_t* workDir, const wchar_t* path, int mode) = 0;
  // Converts a drawing of the host's own formats into a collaborative
  // drawing at the target; false when nothing was written.
  virtual bool importFileTo(const wchar_t* source, const wchar_t* target) = 0;
};
