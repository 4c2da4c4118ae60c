// DXBIN: imports a DXB file, named on the command line or chosen in the
// file dialog, into the current space after an audit of the drawing.
#pragma once
#include <string>

#include "verbhub3d/RxCommand.h"

// The file dialog for one DXB file: true with its path when exactly one
// file was chosen; otherwise the empty-audit notice is printed.
bool selectDxbFile(std::wstring& path);

class CQvDxbinCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DxbinCmd"; }
  int execute() override;

private:
  // RTNORM with the file (empty when the answer named no valid file),
  // RTCAN when the user cancelled.
  int askFileName(std::wstring& path);
};
