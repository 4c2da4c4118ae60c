// The host's colour list for module dialogs.
#pragma once
#include <vector>

#include "host/Export.h"
#include "mfc/Controls.h"
#include "oda/CmColor.h"

// A drop-down list of colours: ByLayer, ByBlock, the seven named index
// colours, then the recently used ones.
class QVHOST_API CQvUiTrueColorComboBox : public CComboBox {
  DECLARE_DYNAMIC(CQvUiTrueColorComboBox)

public:
  // Lists the standard colours when the list is still empty; then finds
  // the colour or adds it at the end. The colour's index in the list.
  int AddColorToMRU(const OdCmColor& color);
  // The colour of the selected entry; false when nothing is selected.
  bool GetCurrentItemColor(OdCmColor& color) const;

private:
  void fillStandard();
  std::vector<OdCmColor> m_colors;
};
