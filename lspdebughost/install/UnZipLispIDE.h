// The installer of the editor extension: the package "LispIDE.zip" beside
// the host program is unpacked into the user's editor extension folder,
// after the copy an earlier run left there is deleted.
#pragma once
#include <string>

class CQvUnZipLispIDE {
public:
  // Fixes the host folder and the extension folder and makes the missing
  // levels of the latter. Without a profile folder (neither USERPROFILE
  // nor $HOME) the extension folder stays empty and nothing is written.
  CQvUnZipLispIDE();
  // With both folders given (each ending with a separator).
  CQvUnZipLispIDE(std::wstring hostFolder, std::wstring extensionsFolder);
  virtual ~CQvUnZipLispIDE() = default;

  // Deletes the first entry of the extension folder whose name holds the
  // extension id; a link goes, never what it points to.
  void removeInstalledExtension();
  bool hasPackage() const;
  bool reinstall();
  bool install();

  std::wstring packagePath() const { return hostFolder + L"LispIDE.zip"; }
  const std::wstring& extensions() const { return extensionsFolder; }

private:
  std::wstring hostFolder;
  std::wstring extensionsFolder;
};
