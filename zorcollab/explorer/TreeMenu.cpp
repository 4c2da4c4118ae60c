/*
 * Decides from a filled TreeMenuContext which sub-menu opens and which entries are removed or
 * greyed, without touching any window or menu. planTreeMenu branches on the item's kind and leaves
 * references and drawings to their own helpers, which record their choices in a Plan. A plan whose
 * subMenu is still -1 means that no menu opens. The caller applies the lists to the loaded menu by
 * command id.
 */
#include "explorer/TreeMenu.h"

#include <vector>

#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "explorer/TreeCommands.h"
#include "explorer/TreeFlags.h"

namespace {

// The commands that act on a reference's drawing: its layers, moving,
// copying, mirroring, clipping and scaling it, and deleting its rule.
const std::vector<UINT> kReferenceEdits = {kReferenceLayersCommand, kMoveReferenceCommand,   kCopyReferenceCommand,
                                           kMirrorReferenceCommand, kClipReferenceCommand,   kScaleReferenceCommand,
                                           kDeleteRuleCommand};

class Plan {
public:
  TreeMenuPlan result;

  void show(int subMenu) { result.subMenu = subMenu; }
  void remove(UINT command) { result.removed.push_back(command); }
  // Appends without looking for duplicates: a hidden, broken, unexpanded reference lists
  // kDetachNestedCommand twice. Greying an entry again changes nothing.
  void disable(const std::vector<UINT>& commands) {
    result.disabled.insert(result.disabled.end(), commands.begin(), commands.end());
  }
};

// Show and hide exclude each other, so each case removes one of them. For example, a shown,
// expanded, unbroken top-level reference with an unexpanded child gets sub-menu 5 without the show
// entry, and with expand and relocate greyed, while expand-all stays usable.
void planReference(const TreeMenuContext& item, Plan& plan) {
  if (!item.drawingOpen || !item.referenceFound)
    return;
  plan.show(item.topLevel ? 5 : 6);
  if (item.topLevel && item.shown) {
    plan.remove(kShowReferenceCommand);
    if (item.expanded)
      plan.disable({kExpandReferenceCommand});
    // Expand-all stays available while any level below is still closed, even if the reference
    // itself is expanded.
    if (item.expanded && item.nestedAllExpanded)
      plan.disable({kExpandAllCommand});
    if (!item.expanded)
      plan.disable({kDetachNestedCommand});
    if (item.broken) {
      plan.disable({kHideReferenceCommand, kDetachNestedCommand});
      plan.disable(kReferenceEdits);
    } else {
      plan.disable({kRelocateCommand});
    }
  } else if (item.topLevel) {
    plan.remove(kHideReferenceCommand);
    plan.disable({kExpandReferenceCommand, kExpandAllCommand});
    plan.disable(kReferenceEdits);
    if (!item.expanded)
      plan.disable({kDetachNestedCommand});
    if (item.broken)
      plan.disable({kShowReferenceCommand, kDetachNestedCommand});
    else
      plan.disable({kRelocateCommand});
  } else if (!item.ancestorsShown) {
    // Under a hidden ancestor the reference's own state doesn't matter, so this case comes before
    // the test of item.shown.
    plan.remove(kHideReferenceCommand);
    plan.disable({kShowReferenceCommand, kExpandReferenceCommand, kReferenceLayersCommand});
  } else if (item.shown) {
    plan.remove(kShowReferenceCommand);
    if (item.expanded)
      plan.disable({kExpandReferenceCommand});
    if (item.broken)
      plan.disable({kHideReferenceCommand});
  } else {
    plan.remove(kHideReferenceCommand);
    plan.disable({kExpandReferenceCommand, kReferenceLayersCommand});
    if (item.broken)
      plan.disable({kShowReferenceCommand});
  }
}

void planDrawing(const TreeMenuContext& item, Plan& plan) {
  plan.show(4);
  // Only the switch that changes the present setting stays: with grey on, the entry that turns it
  // on goes.
  plan.remove(item.refGrey ? kGreyOnCommand : kGreyOffCommand);
  if (!item.drawingOpen)
    plan.disable({kNewRuleCommand});
  // Comparing needs the user's own changes to that drawing, open in front
  // of them.
  const bool comparable = item.drawingOpen && (item.flags & kTreeModified) && item.currentDocument && !item.refEditing;
  if (!comparable)
    plan.disable({kCompareDrawingCommand, kCompareReferencesCommand});
}

}  // namespace

TreeMenuPlan planTreeMenu(const TreeMenuContext& item) {
  Plan plan;
  const bool conflicted = (item.flags & kTreeConflicted) != 0;
  switch (item.kind) {
    case TreeMenuContext::kSeveral:
      // Leaving here keeps subMenu at -1, so a selection holding any reference or server-only item
      // gets no menu.
      if (item.flags & (kTreeReference | kTreeServerFolder | kTreeServerFile))
        break;
      plan.show(0);
      // Removed here because the common step at the end covers only single folders, drawings and
      // other files.
      plan.remove(kResolveCommand);
      break;
    case TreeMenuContext::kRoot:
      plan.show(1);
      if (item.hasProject && item.loggedIn) {
        plan.disable({kLoginCommand});
        plan.result.logoutText = zorcollab::resText(3147, L"登出 %s (&O)");
        // The name is put in by replacement, not by formatting, so a percent sign in it does no
        // harm. A name "Ann" turns "登出 %s (&O)" into "登出 Ann (&O)"; a text without %s stays
        // unchanged.
        const size_t at = plan.result.logoutText.find(L"%s");
        if (at != std::wstring::npos)
          plan.result.logoutText.replace(at, 2, item.loginName);
      } else if (item.hasProject) {
        plan.disable({kLogoutCommand, kPasswordCommand});
      }
      break;
    case TreeMenuContext::kServerOnly:
      break;
    case TreeMenuContext::kFolder:
      plan.show(2);
      if (!item.drawingOpen)
        plan.disable({kNewRuleCommand});
      break;
    case TreeMenuContext::kReference:
      planReference(item, plan);
      break;
    case TreeMenuContext::kDrawing:
      planDrawing(item, plan);
      break;
    case TreeMenuContext::kOtherFile:
      plan.show(3);
      // A .drf file can be opened only while a drawing is open; other files keep the entry.
      if (zorcollab::endsWithNoCase(item.name, L".drf") && !item.drawingOpen)
        plan.disable({kOpenCommand});
      break;
  }
  const bool offersResolve = item.kind == TreeMenuContext::kFolder || item.kind == TreeMenuContext::kDrawing ||
                             item.kind == TreeMenuContext::kOtherFile;
  if (offersResolve && !conflicted)
    plan.remove(kResolveCommand);
  return plan.result;
}
