// The operations of the project tree on the shown project: every command
// the user starts on the tree's selection comes through onCommand.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "projects/Project.h"
#include "win/Controls.h"

class CDwxTree;
class CZORProject;

class CExplorerOps {
public:
  explicit CExplorerOps(CDwxTree& tree);
  ~CExplorerOps();
  CExplorerOps(const CExplorerOps&) = delete;
  CExplorerOps& operator=(const CExplorerOps&) = delete;

  // The project-relative path of the item: the texts below the root joined
  // by "/", a folder's with "/" after it; empty for the root and no item.
  std::wstring itemPath(HTREEITEM item) const;
  // The first child of the item whose text is the name ignoring case, or
  // null.
  HTREEITEM findChild(HTREEITEM parent, const std::wstring& name) const;
  // Moves the dragged items into the target folder item (a name that is
  // there already is refused with a message; the others still move).
  void moveItems(HTREEITEM target, const std::vector<HTREEITEM>& items);
  // Runs a tree command on the selection; true only when the command says
  // it handled the item (open).
  bool onCommand(UINT command);

  // Makes a folder under the caret folder (or the project), named by the
  // user.
  bool newFolder();
  // Starts the label edit of the item, the name before its extension
  // selected.
  void beginRename(HTREEITEM item);
  // The end of the caret item's label edit: renames the entry when the
  // name is allowed and free; true when the tree may keep the new label.
  bool rename(const std::wstring& parentPath, const std::wstring& oldName, const std::wstring& newName);
  // Deletes the selected folders and files after asking.
  bool remove();
  // Makes a drawing from the host's template in the selected folder and
  // opens it.
  void newDrawing();
  // Starts a rule file for a reference drawing.
  void newRule();
  // Opens the selected file: drawings in the host, rule files in the rule
  // editor, anything else in the shell. True when an item was handled.
  bool open();
  // Points the caret reference at another drawing of the project.
  void relocate();

  // The folder monitor reports only while this is set: operations that
  // change the work folder themselves clear it while they run.
  std::atomic<bool> monitorEnabled{true};

  // The local changes under the selected items, appended; true when there
  // are any.
  bool selectedChanges(ChangeEntries& out) const;
  // Commits what the user chooses of the selection's changes; the task's
  // success (true also when there was nothing to commit).
  bool commitSelection();
  // Reverts what the user chooses of the selection's changes; true after a
  // revert and when there was nothing to revert.
  bool revertSelection();
  // Brings the path (empty: the whole project) up to the server's state.
  void update(const std::wstring& path);
  // Detaches the selected references from their drawing.
  void detach();
  // Logs in to the project's server asking the user, and shows the project
  // again when that succeeds.
  void login();

  CDwxTree& tree() const { return ownerTree; }
  CZORProject* project() const;

private:
  CDwxTree& ownerTree;
};
