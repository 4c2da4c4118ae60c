// Choosing the point-cloud file to attach: a project (".rcp") or scan
// (".rcs") file, in the file dialog or typed on the command line.
#pragma once
#include "oda/OdString.h"

class CTvGetPointCloudFile {
public:
  virtual ~CTvGetPointCloudFile() = default;
  // True with the path of the chosen file.
  virtual bool selectFile(OdString& path);
  bool selectFileByDialog(OdString& path);
  bool selectFileOnCommandLine(OdString& path);
  // Says the typed file does not exist: in a task dialog, or on the command
  // line when the choice runs for LISP or a program.
  void reportMissingFile();

  bool useTaskDialog() const { return m_useTaskDialog; }

private:
  bool m_useTaskDialog = true;
};
