// MASSPROP: the area properties of coplanar regions and the mass
// properties of solids in the current UCS, on the text screen and, when
// asked, in a ".mpr" report file.
#pragma once
#include <string>
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/GePlane.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class CQvMasspropBase;

class CQvMasspropCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"MasspropCmd"; }
  int execute() override;

private:
  int select();
  // The answer to the file question: RTNORM for Yes, RTNONE for No.
  int askWriteFile();
  // RTNORM with the path to write to, else the step's result.
  int choosePath(bool fileDialog, std::wstring& path);
  int typedPath(const std::wstring& defaultPath, std::wstring& path);
  int dialogPath(const std::wstring& defaultPath, std::wstring& path);
  int writeFile(const std::wstring& path, bool fileDialog, const std::vector<const CQvMasspropBase*>& reports,
                bool imperial);

  OdArray<OdDbObjectId> m_regionIds;
  OdArray<OdDbObjectId> m_solidIds;
  OdGePlane m_plane;
  std::wstring m_displayName;
};
