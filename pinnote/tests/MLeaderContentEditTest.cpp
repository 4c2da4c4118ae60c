/*
 * Edits the content of multileaders through the mleadercontentedit command and through the content
 * edit service, and checks what is stored afterwards. Block attributes are edited in a paged
 * dialog, text in the in-place editor, and both are played by callbacks. A callback has to be
 * registered before the command runs, because it is called from inside the run; it types, clicks
 * and notes what it sees. The stored values or text are then read back from the multileader.
 */
#include <memory>
#include <string>
#include <vector>

#include "PinnoteFixture.h"
#include "content/MLeaderContentDlg.h"
#include "core/ContentEditService.h"
#include "host/Host.h"
#include "host/Selection.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/DbAttribute.h"
#include "oda/DbDatabase.h"
#include "oda/DbMText.h"
#include "oda/RxClass.h"

namespace {

// The variable attribute definitions of the block, in block order.
std::vector<OdDbObjectId> definitionsOf(const OdDbObjectId& block) {
  // Ids are collected rather than open objects, so the record can be closed here and the
  // definitions opened later. Other entities in the block, which are no attribute definitions, are
  // passed over.
  std::vector<OdDbObjectId> found;
  OdDbBlockTableRecord* record = nullptr;
  oddbOpenObjectAs(record, block, OdDb::kForRead);
  for (const OdDbObjectId& id : record->entityIds())
    if (id.objectClass()->isDerivedFrom(OdDbAttributeDefinition::desc()))
      found.push_back(id);
  record->close();
  return found;
}

// Adds one line from 0,0 to 10,5 and posts the multileader. From then on the database owns it and
// it is closed here, so callers go on with the returned id and not with their pointer.
OdDbObjectId postMLeader(OdDbMLeader* leader) {
  int leaderIndex = 0, line = 0;
  leader->addLeader(leaderIndex);
  leader->addLeaderLine(leaderIndex, line);
  leader->addLastVertex(line, OdGePoint3d(0, 0, 0));
  leader->addLastVertex(line, OdGePoint3d(10, 5, 0));
  leader->updateLeaderLinePosition();
  EXPECT_EQ(leader->postMLeaderToDb(oddbHostApplicationServices()->workingDatabase()), eOk);
  OdDbObjectId id = leader->objectId();
  leader->close();
  return id;
}

// The result is in no drawing yet, so the caller owns it and must post or delete it.
OdDbMLeader* newTextMLeader(const wchar_t* contents) {
  auto* leader = new OdDbMLeader;
  leader->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase(), true);
  OdDbMText text;
  text.setContents(contents);
  text.setTextHeight(1.0);
  leader->setMText(&text);
  return leader;
}

// A multileader of the block whose attributes hold the values, one for
// each definition; the value at multiLine is a multi-line one.
OdDbObjectId addAttributeMLeader(const OdDbObjectId& block, const std::vector<std::wstring>& values,
                                 int multiLine = -1) {
  auto* leader = new OdDbMLeader;
  leader->setDatabaseDefaults(oddbHostApplicationServices()->workingDatabase(), true);
  leader->setContentType(OdDbMLeaderStyle::kBlockContent);
  leader->setBlockContentId(block);
  std::vector<OdDbObjectId> definitions = definitionsOf(block);
  // values may be shorter than the list of definitions, leaving the rest without a value, but not
  // longer, because each value is matched to a definition by index.
  for (size_t i = 0; i < values.size(); ++i) {
    OdDbAttribute attribute;
    attribute.setTag(L"T");
    attribute.setTextString(values[i].c_str());
    // Comes after setTextString, so that the multi-line contents are what the attribute ends up
    // with. The default of -1 matches no index and leaves the values single-line.
    if (static_cast<int>(i) == multiLine)
      attribute.setMTextContents(values[i].c_str());
    leader->setBlockAttributeValue(definitions[i], &attribute);
  }
  return postMLeader(leader);
}

// A definition without a value is skipped, so the result can be shorter than the list of
// definitions. The attribute handed out belongs to the caller and is deleted here.
std::vector<std::wstring> storedValues(const OdDbObjectId& leaderId, const OdDbObjectId& block) {
  std::vector<std::wstring> values;
  OpenedMLeader leader(leaderId);
  for (const OdDbObjectId& definition : definitionsOf(block)) {
    OdDbAttribute* attribute = nullptr;
    if (leader->getBlockAttributeValue(definition, attribute) != eOk)
      continue;
    values.push_back(attribute->textString().str());
    delete attribute;
  }
  return values;
}

// The marker keeps a multileader without text apart from one whose text is empty.
std::wstring textOf(const OdDbObjectId& id) {
  std::unique_ptr<OdDbMText> text(OpenedMLeader(id)->mtext());
  return text ? text->contentsText().str() : L"<none>";
}

bool textVisible(const OdDbObjectId& id) {
  std::unique_ptr<OdDbMText> text(OpenedMLeader(id)->mtext());
  return text && text->visibility() == OdDb::kVisible;
}

std::wstring box(CDialog& dialog, int id) {
  return dialog.GetDlgItemText(id);
}

class MLeaderContentEditTest : public PinnoteFixture {
protected:
  // Edits the multileader through the command with it picked first.
  void editPicked(const OdDbObjectId& id) {
    // The pick-first set has to be filled before the command starts, since the script answers no
    // selection prompt.
    qvhostAddToPickFirst(id);
    run({L"mleadercontentedit"});
  }
  OdDbObjectId numberedBlock(int count) {
    std::vector<std::wstring> tags;
    for (int i = 0; i < count; ++i)
      tags.push_back(L"A" + std::to_wstring(i));
    // A second loop, because pointers from c_str() are taken here: while tags was still growing,
    // moving its strings could have left earlier pointers dangling.
    std::vector<Attdef> definitions;
    for (const std::wstring& tag : tags)
      definitions.push_back({tag.c_str(), tag.c_str(), L""});
    return addBlock(L"ROWS", definitions);
  }
};

// A page has eight rows, boxes 712 to 719. Nine values need two pages, and the last one is filled
// up from the end: it starts at index 9 - 8 = 1, so seven values appear on both. Three and eight
// values fit on one page, where the next button 702 stays disabled.
TEST_F(MLeaderContentEditTest, PagesShowEightValuesAndTheLastPageOverlapsTheOneBefore) {
  struct Case {
    int count;
    int pages;
    bool nextEnabled;
  } cases[] = {{3, 1, false}, {8, 1, false}, {9, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    QvHost::instance().shutDown();
    QvHost::instance().startUp();
    OdDbObjectId block = numberedBlock(c.count);
    std::vector<std::wstring> values;
    for (int i = 0; i < c.count; ++i)
      values.push_back(L"v" + std::to_wstring(i));
    OdDbObjectId leader = addAttributeMLeader(block, values);
    std::vector<std::wstring> firstPage, lastPage;
    // Captures the locals by reference, which works because the dialog runs within editPicked()
    // below, while they still exist.
    qvmfc::setDialogDriver("CMLeaderContentDlg", [&](CDialog& dialog) {
      auto& content = static_cast<CMLeaderContentDlg&>(dialog);
      EXPECT_EQ(content.pageCount(), c.pages);
      EXPECT_FALSE(dialog.GetDlgItem(701)->IsWindowEnabled());
      EXPECT_EQ(dialog.GetDlgItem(702)->IsWindowEnabled(), c.nextEnabled);
      EXPECT_EQ(box(dialog, 711), L"块名:   ROWS");
      EXPECT_EQ(box(dialog, 720), L"A0");
      for (int row = 0; row < 8; ++row)
        firstPage.push_back(box(dialog, 712 + row));
      // Typed on page 1 before turning the page, so the stored result also shows that an edit
      // survives the page change.
      qvmfc::typeText(dialog, L"712", L"first");
      if (c.nextEnabled) {
        qvmfc::clickControl(dialog, L"702");
        EXPECT_TRUE(dialog.GetDlgItem(701)->IsWindowEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(702)->IsWindowEnabled());
        for (int row = 0; row < 8; ++row)
          lastPage.push_back(box(dialog, 712 + row));
        // Row 7 of the last page is index 1 + 7 = 8, the ninth value.
        qvmfc::typeText(dialog, L"719", L"last");
      }
      qvmfc::clickControl(dialog, L"1");
    });
    editPicked(leader);
    // Also proves that the dialog came up, as the list is filled by the callback alone.
    ASSERT_EQ(firstPage.size(), 8u);
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(firstPage[row], row < c.count ? values[row] : L"") << row;
    std::vector<std::wstring> expected = values;
    expected[0] = L"first";
    if (c.nextEnabled) {
      // Page 2 shows the second to the ninth value.
      ASSERT_EQ(lastPage.size(), 8u);
      for (int row = 0; row < 8; ++row)
        EXPECT_EQ(lastPage[row], values[c.count - 8 + row]) << row;
      // The last value was typed on page 2, yet the expected list still has eight other values in
      // their places, so the overlap must not shift or duplicate any of them.
      expected[c.count - 1] = L"last";
    }
    EXPECT_EQ(storedValues(leader, block), expected);
  }
}

// The second value is multi-line: its box shows the paragraph break as a space and is disabled,
// and button 704 opens the editor for it. Cancel must drop the editor's change along with the
// typed ones, although the box already shows the new text.
TEST_F(MLeaderContentEditTest, MultiLineValuesChangeOnlyThroughTheirEditor) {
  OdDbObjectId block = addBlock(L"NOTE", {{L"A", L"First", L""}, {L"B", L"", L""}, {L"C", L"Third", L""}});
  struct Case {
    const char* name;
    int closeWith;  // IDOK or IDCANCEL
    std::vector<std::wstring> stored;
  } cases[] = {{"OK", IDOK, {L"a2", L"new\\Pvalue", L"c2"}}, {"Cancel", IDCANCEL, {L"a", L"one\\Ptwo", L"c"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbObjectId leader = addAttributeMLeader(block, {L"a", L"one\\Ptwo", L"c"}, 1);
    // The editor must be given the stored text with its \P, not the flattened "one two" from the
    // box.
    CTvSystem::instance()->inPlaceTextEditor()->setDriver([](OdDbMText& text) {
      EXPECT_EQ(text.contentsText(), OdString(L"one\\Ptwo"));
      text.setContents(L"new\\Pvalue");
      return 0;
    });
    qvmfc::setDialogDriver("CMLeaderContentDlg", [&](CDialog& dialog) {
      EXPECT_EQ(box(dialog, 721), L"B") << "a definition without a prompt shows its tag";
      EXPECT_EQ(box(dialog, 713), L"one two");
      EXPECT_FALSE(dialog.GetDlgItem(703)->IsWindowVisible());
      EXPECT_TRUE(dialog.GetDlgItem(704)->IsWindowVisible());
      EXPECT_FALSE(dialog.GetDlgItem(713)->IsWindowEnabled()) << "the box of a multi-line value takes no typing";
      qvmfc::typeText(dialog, L"712", L"a2");
      qvmfc::typeText(dialog, L"714", L"c2");
      qvmfc::clickControl(dialog, L"704");
      EXPECT_EQ(box(dialog, 713), L"new value");
      qvmfc::clickControl(dialog, std::to_wstring(c.closeWith));
    });
    editPicked(leader);
    EXPECT_EQ(storedValues(leader, block), c.stored);
  }
}

TEST_F(MLeaderContentEditTest, TextIsEditedInPlaceOnlyForAnEditablePickFirstMultileader) {
  struct Case {
    const char* name;
    bool picked;
    bool locked;
    const wchar_t* text;
  } cases[] = {{"picked", true, false, L"Edited"}, {"nothing picked", false, false, L"Old"},
               {"on a locked layer", true, true, L"Old"}};
  // Would change the text whenever the editor opened, so a row that still reads Old shows that no
  // edit reached the multileader.
  CTvSystem::instance()->inPlaceTextEditor()->setDriver([](OdDbMText& text) {
    text.setContents(L"Edited");
    return 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbObjectId leader = addTextMLeader({{{0, 0, 0}, {10, 5, 0}}}, OdGeVector3d::kZAxis, L"Old");
    OdDbLayerTableRecord* layer = nullptr;
    oddbOpenObjectAs(layer, database()->getCLAYER(), OdDb::kForWrite);
    // Set in each row, so the lock matches the row whatever came before, and done after the
    // multileader has been added to the layer.
    layer->setIsLocked(c.locked);
    layer->close();
    if (c.picked)
      qvhostAddToPickFirst(leader);
    run({L"mleadercontentedit"});
    EXPECT_EQ(textOf(leader), c.text);
    EXPECT_TRUE(textVisible(leader));
  }
}

// The block's one attribute is constant and can't hold a value per multileader, so there is
// nothing to edit.
TEST_F(MLeaderContentEditTest, BlockWithoutValuesIsReportedAndNoDialogShows) {
  OdDbObjectId block = addBlock(L"PLAIN", {{L"K", L"Fixed", L"1", false, false, true}});
  OdDbObjectId leader = addAttributeMLeader(block, {});
  bool shown = false;
  // Closes the dialog with Cancel should it appear after all, so the test fails on the flag
  // instead of waiting for input.
  qvmfc::setDialogDriver("CMLeaderContentDlg", [&](CDialog& dialog) {
    shown = true;
    qvmfc::clickControl(dialog, L"2");
  });
  editPicked(leader);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(printed(L"块不具有可编辑属性"));
}

// The service takes an open object instead of a selection. It returns 0 for null and 1 after an
// edit. The multileader is never posted, so the unique_ptr keeps it, and the new text is read from
// that same object.
TEST_F(MLeaderContentEditTest, ServiceEditsAMultileaderNotYetInTheDrawingAndLeavesItsTextShown) {
  CTvSystem::instance()->inPlaceTextEditor()->setDriver([](OdDbMText& text) {
    text.setContents(L"Edited");
    return 0;
  });
  auto* service = dynamic_cast<CTvContentEditInteractive*>(
      CTvSystem::instance()->serviceRegistry()->lookup(L"CTvContentEditInteractive"));
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->editContent(nullptr), 0);
  std::unique_ptr<OdDbMLeader> leader(newTextMLeader(L"Old"));
  EXPECT_EQ(service->editContent(leader.get()), 1);
  std::unique_ptr<OdDbMText> text(leader->mtext());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->contentsText(), OdString(L"Edited"));
  EXPECT_EQ(text->visibility(), OdDb::kVisible);
}

}  // namespace
