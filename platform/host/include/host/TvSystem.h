// The host's system object: the product's names and the host-wide
// services that modules ask it for.
#pragma once
#include <atomic>

#include "host/CommandContext.h"
#include "host/DocManager.h"
#include "host/InPlaceTextEditor.h"
#include "host/LispDebug.h"
#include "host/Services.h"
#include "host/TableCellSelection.h"

class QVHOST_API CTvSystem {
public:
  static CTvSystem* instance();

  const wchar_t* productName() const;
  // The beginning of the product's window titles.
  const wchar_t* productTitle() const;
  // The product's key under HKEY_CURRENT_USER.
  const wchar_t* productKey() const;
  QvApDocManager* documentManager() const { return qvDocManagerPtr(); }

  // The LISP engine's debug interface, or null while no engine offers one.
  LispDebugInterface* lispDebugInterface() const { return m_lispDebug; }
  void setLispDebugInterface(LispDebugInterface* debug) { m_lispDebug = debug; }

  CTvCommandContextManager* commandContextManager() { return &m_commandContexts; }

  // Holds "CTvSlide" and "CTvDimAssoc" from the start.
  CTvServiceRegistry* serviceRegistry() { return &m_services; }

  // The selection of table cells and the in-place text editor.
  CTvTableCellSelection* tableCellSelection() { return &m_tableCells; }
  CTvInPlaceTextEditor* inPlaceTextEditor() { return &m_textEditor; }

private:
  CTvSystem();
  CTvServiceRegistry m_services;
  CTvTableCellSelection m_tableCells;
  CTvInPlaceTextEditor m_textEditor;
  CTvCommandContextManager m_commandContexts;
  std::atomic<LispDebugInterface*> m_lispDebug{nullptr};
};
