/*
 * Runs the collect command from selection to commit. The selection is reduced to one coplanar
 * group whose members are measured into a preview entity, and a loop of drags lets the user place
 * that preview or switch its layout. Layout keyword and wrap settings travel from the profile into
 * the members, from there into each jig, and back to the profile at the end. Highlighting and the
 * UCS are changed before the loop and put back after it, so the loop is left by break, not by
 * return.
 */
#include "collect/MLeaderCollectCmd.h"

#include <cwchar>
#include <memory>

#include "collect/MLeaderCollectArrange.h"
#include "core/CoplanarGroups.h"
#include "core/ProfileKey.h"
#include "core/ResText.h"
#include "host/EdInput.h"
#include "host/Ucs.h"

namespace {

const wchar_t* const kLayoutValue = L"MLCollectDefaultKWd";
const wchar_t* const kWrapModeValue = L"MLCollectWrapMode";
const wchar_t* const kWrapNumberValue = L"MLCollectWrapNumber";
const wchar_t* const kWrapWidthValue = L"MLCollectWrapWidth";

bool same(const OdString& a, const wchar_t* b) {
  return a.iCompare(b) == 0;
}

OdString layoutLabel(const OdString& keyword) {
  if (same(keyword, L"Vertical"))
    return pinnoteText(21839, L"垂直");
  if (same(keyword, L"Horizontal"))
    return pinnoteText(21840, L"水平");
  if (same(keyword, L"Wrap"))
    return pinnoteText(21841, L"缠绕");
  return OdString();
}

// The resource text is the format string, so a translation has to keep its one %ls. An unknown
// keyword has an empty label, and the prompt then shows <> as its default.
OdString locationPrompt(const OdString& label) {
  wchar_t prompt[512];
  swprintf(prompt, 512,
           pinnoteText(21833, L"\n指定收集的多重引线位置或 [垂直(V)/水平(H)/缠绕(W)] <%ls>: ").c_str(),
           label.c_str());
  return prompt;
}

}  // namespace

// The command owns the preview it was constructed with. The header only forward-declares its type,
// so the delete has to be here, where the full type is known.
CMLeaderCollectCmd::~CMLeaderCollectCmd() {
  delete m_preview;
}

bool CMLeaderCollectCmd::isNotBlockMultileader(const OdDbObjectId& id) const {
  OdDbMLeader* leader = nullptr;
  if (oddbOpenObjectAs(leader, id, OdDb::kForRead) != eOk)
    return true;
  const bool notBlock = leader->contentType() != OdDbMLeaderStyle::kBlockContent;
  leader->close();
  return notBlock;
}

void CMLeaderCollectCmd::readProfile() {
  const CProfileKey key(false);
  std::wstring text;
  if (key.readText(kLayoutValue, text))
    m_keyword = text.c_str();
  DWORD value = 0;
  if (key.readDword(kWrapModeValue, value))
    m_wrapMode = static_cast<int>(value);
  // A stored 0, or 4294967295 which casts to -1, ends up as 1 through the check below.
  if (key.readDword(kWrapNumberValue, value))
    m_wrapNumber = static_cast<int>(value);
  // A row holds one item at least.
  if (m_wrapNumber < 1)
    m_wrapNumber = 1;
  key.readNumber(kWrapWidthValue, m_wrapWidth);
}

void CMLeaderCollectCmd::writeProfile() const {
  const CProfileKey key(true);
  key.writeText(kLayoutValue, m_keyword);
  key.writeDword(kWrapModeValue, static_cast<DWORD>(m_wrapMode));
  key.writeDword(kWrapNumberValue, static_cast<DWORD>(m_wrapNumber));
  wchar_t width[64];
  swprintf(width, 64, L"%f", m_wrapWidth);
  key.writeText(kWrapWidthValue, width);
}

// Keeps the largest group of selected block multileaders that lie in one
// plane (the earliest on a tie).
int CMLeaderCollectCmd::select() {
  ads_name set = {0, 0};
  const int status = selectMultileaders(pinnoteText(21838, L"\n选择多重引线: "), true, set);
  if (status != RTNORM)
    return status;
  // The group is copied out as object ids, so the set can be freed right after. An error status
  // returns before this and leaves m_collected empty, which execute checks.
  m_collected =
      largestCoplanarGroup(set, true, pinnoteText(21836, L"\n%d 条多重引线未选择，因为它们不共面。"));
  qvedSSFree(set);
  return RTNORM;
}

int CMLeaderCollectCmd::promptWrapOptions() {
  wchar_t current[64];
  if (m_wrapMode == CMLeadercollectPakEntity::kByNumber)
    swprintf(current, 64, L"%ls", pinnoteText(21837, L"数量").c_str());
  else
    swprintf(current, 64, L"%.6f", m_wrapWidth);
  wchar_t prompt[512];
  swprintf(prompt, 512, pinnoteText(21834, L"\n指定缠绕宽度或 [数量(N)]: <%ls>").c_str(), current);
  qvedInitGet(40, keywordList(30018, L"Number _Number").c_str());
  double width = 0;
  int status = qvedGetDist(nullptr, prompt, &width);
  if (status == RTNORM) {
    // A negative distance counts as 0. Entering a width also switches away from wrapping by
    // number.
    m_wrapWidth = width < 0 ? 0 : width;
    m_wrapMode = CMLeadercollectPakEntity::kByWidth;
    return RTNORM;
  }
  if (status != RTKWORD)
    return status;
  // The mode changes before the number is asked, so an empty answer to the next prompt wraps by
  // the previous number.
  m_wrapMode = CMLeadercollectPakEntity::kByNumber;
  swprintf(prompt, 512, pinnoteText(21835, L"\n指定每行数量 <%d>: ").c_str(), m_wrapNumber);
  qvedInitGet(6, nullptr);
  int number = 0;
  status = qvedGetInt(prompt, &number);
  if (status == RTNORM)
    m_wrapNumber = number;
  return status;
}

int CMLeaderCollectCmd::execute() {
  if (!m_preview)
    return RTERROR;
  int status = select();
  if (status == RTCAN)
    return RTCAN;
  if (m_collected.isEmpty())
    return RTERROR;
  for (const OdDbObjectId& id : m_collected) {
    auto item = std::make_unique<MLeaderCollectItem>();
    item->measure(id);
    m_preview->items.push_back(std::move(item));
  }
  OdDbMLeader* last = nullptr;
  if (oddbOpenObjectAs(last, m_collected.last(), OdDb::kForRead) == eOk) {
    // The preview holds its own clone, so the last multileader need not stay open during the
    // drags.
    m_preview->leaderSource.reset(dynamic_cast<OdDbMLeader*>(last->clone()));
    last->close();
  }

  OdGeMatrix3d saved;
  qvedGetCurrentUCS(saved);
  highlightEntities(m_collected, true);
  OdDbMLeader* first = nullptr;
  if (oddbOpenObjectAs(first, m_collected[0], OdDb::kForRead) == eOk) {
    OdGePoint3d origin;
    OdGeVector3d x, y;
    const OdGePlane plane = first->plane();
    plane.getCoordSystem(origin, x, y);
    first->close();
    // The drag runs in the plane of the first multileader, which can stand for the whole group
    // because its members are coplanar.
    OdGeMatrix3d ucs;
    ucs.setCoordSystem(origin, x, y, plane.normal());
    qvedSetCurrentUCS(ucs);
  }

  readProfile();
  OdString prompt = locationPrompt(layoutLabel(m_keyword));
  int layout = same(m_keyword, L"Vertical") ? CMLeadercollectPakEntity::kVertical
               : same(m_keyword, L"Wrap")   ? CMLeadercollectPakEntity::kWrap
                                            : CMLeadercollectPakEntity::kHorizontal;
  // Indexed by the layout constants, so the order here has to match their values.
  static const wchar_t* const kLayoutKeywords[] = {L"Vertical", L"Horizontal", L"Wrap"};
  for (;;) {
    CMLeadercollectJig jig;
    jig.setDispPrompt(prompt.c_str());
    jig.preview = m_preview;
    jig.layout = layout;
    jig.wrapMode = m_wrapMode;
    jig.wrapWidth = m_wrapWidth;
    jig.wrapNumber = m_wrapNumber;
    const QvEdJig::DragStatus drag = jig.drag();
    if (drag == QvEdJig::kNormal || drag == QvEdJig::kNull) {
      for (const auto& item : m_preview->items)
        item->commitToDrawing();
      m_keyword = kLayoutKeywords[layout];
      break;
    }
    if (drag == QvEdJig::kCancel)
      break;
    // Values 1 to 3 are the keywords in prompt order: 2 gives the horizontal layout, and the next
    // pass shows its label as the default.
    if (drag == 1 || drag == 2) {
      layout = drag == 1 ? CMLeadercollectPakEntity::kVertical : CMLeadercollectPakEntity::kHorizontal;
      prompt = locationPrompt(layoutLabel(kLayoutKeywords[layout]));
    } else if (drag == 3) {
      prompt = locationPrompt(layoutLabel(L"Wrap"));
      status = promptWrapOptions();
      // A cancel here ends the command without a commit; another failing status still switches to
      // wrapping with the settings held so far.
      if (status == RTCAN)
        break;
      layout = CMLeadercollectPakEntity::kWrap;
    }
  }

  highlightEntities(m_collected, false);
  qvedSetCurrentUCS(saved);
  if (status == RTNORM)
    writeProfile();
  return status;
}

void runMLeaderCollectCmd() {
  CMLeaderCollectCmd command(new CMLeadercollectPakEntity);
  command.execute();
}
