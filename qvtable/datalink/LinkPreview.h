// The preview panel of the data-link dialogs: what the linked range looks
// like as a table, built only when needed (a new record, a forced refresh,
// changed options or a newer file) and never for more than 119 cells.
#pragma once
#include <memory>

#include "oda/DbEntity.h"
#include "oda/OdString.h"
#include "util/StaticDevice.h"

class CQdUiDialog;
struct SDataLinkInfo;

class CDataLinkPreview {
public:
  // The controls of one dialog: the Preview box, the view, the texts shown
  // instead of it and the group that holds them.
  struct Ids {
    int check, view, noPreview, tooLarge, area;
  };

  explicit CDataLinkPreview(const Ids& ids) : m_ids(ids) {}

  // The tool tip of the view and the Preview box.
  static OdString toolTipText();

  // Binds the view and reads the remembered state into the Preview box.
  void open(CQdUiDialog& dialog);
  // Stores the state as the dialog's "Preview" value.
  void close(CQdUiDialog& dialog);

  // The manager's refresh of its current record.
  void refreshForManager(CQdUiDialog& dialog, SDataLinkInfo& record, bool force);
  // The link dialog's refresh: optionsChanged is cleared by a rebuild.
  void refreshForLinkDialog(CQdUiDialog& dialog, SDataLinkInfo& record, bool force, bool& optionsChanged);
  // The Preview box clicked.
  void takeCheckState(CQdUiDialog& dialog);

  bool isOn() const { return m_state == 1; }
  // Whether the area is shown at its full size.
  bool isExpanded() const { return m_expanded; }
  const OdDbEntity* table() const { return m_table.get(); }
  // How many tables were built for the preview.
  int builds() const { return m_builds; }
  void hide(CQdUiDialog& dialog);

private:
  void show(CQdUiDialog& dialog, bool view, bool noPreview, bool tooLarge);
  // The stamp differs from the one taken at the last build.
  bool fileChanged(const SDataLinkInfo& record, OdString& now) const;
  void build(const SDataLinkInfo& record, const OdString& stamp);

  Ids m_ids;
  CQvStaticDevice m_view;
  std::unique_ptr<OdDbEntity> m_table;
  OdString m_stamp;
  int m_state = 0;
  bool m_expanded = false;
  int m_builds = 0;
};
