// The host's system object: the product's names and the host-wide
// services that modules ask it for.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>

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

  // The options-page service: the index of a module's page among the
  // modules' pages of a tabbed dialog (names compared ignoring case),
  // given out in the order modules first ask.
  int optionsPageIndex(const wchar_t* dialogName, const wchar_t* moduleName);

  // Values the host supplies by name ("option pages number": the number of
  // the options dialog's own pages); false for one it does not supply.
  bool hostValue(const wchar_t* name, int& value) const;
  // Supplies the value, or (with no value) stops supplying it.
  void setHostValue(const wchar_t* name, int value);
  void clearHostValue(const wchar_t* name);

  // The document-save service: saves the document under its file name
  // (asking for one when it has none) and clears its modified flag; with
  // `useName` false it always asks for a name. False when nothing was
  // saved.
  bool saveDocument(QvApDocument* document, bool useName);

private:
  CTvSystem();
  CTvServiceRegistry m_services;
  CTvTableCellSelection m_tableCells;
  CTvInPlaceTextEditor m_textEditor;
  CTvCommandContextManager m_commandContexts;
  std::atomic<LispDebugInterface*> m_lispDebug{nullptr};
  mutable std::mutex m_lock;
  std::map<std::wstring, int> m_pageIndexes;
  std::map<std::wstring, int> m_hostValues;
};
