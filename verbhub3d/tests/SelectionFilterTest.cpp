// A command's selection filter: entities picked inside block references
// become world-placed copies, whole references pass, the copies go when
// the command ends.
#include <cmath>
#include <functional>

#include "Fixture.h"
#include "host/Selection.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbLine.h"
#include "oda/DbMInsertBlock.h"
#include "oda/DbTable.h"
#include "oda/DbText.h"
#include "verbhub3d/CommandSSGetFilterReactor.h"
#include "verbhub3d/RxCommand.h"

namespace {

// Selects with the filter on; ends it itself unless told to leave early.
class PickingCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"PickingCmd"; }
  // Runs one selection with the filter on and keeps the copies' ids in a member, taken before the
  // filter ends because ending it erases the copies. With leaveEarly it returns before
  // endSSGetFilterReactor, so the copies are still live when execute returns.
  int execute() override {
    startSSGetFilterReactor();
    int result = qvedSelect(L"\nSelect objects: ", false, nullptr, nullptr, picked);
    copies = ssgetFilter()->copies();
    if (leaveEarly)
      return RTERROR;
    endSSGetFilterReactor();
    return result;
  }
  bool isSSGetFilterObject(const OdDbObjectId& id) override { return id == refused; }
  void notifyFilterResult(const OdDbObjectIdArray&, const OdDbObjectIdArray&,
                          const OdDbObjectIdArray& filteredOut) override {
    for (const OdDbObjectId& id : filteredOut)
      rejected.push_back(id);
    if (afterEachAddition)
      afterEachAddition();
  }

  std::vector<QvEdPick> picked;
  OdArray<OdDbObjectId> copies;
  std::vector<OdDbObjectId> rejected;
  OdDbObjectId refused;
  bool leaveEarly = false;
  // Optional hook, run after each notice; it lets a test change the database between two picks of
  // one selection.
  std::function<void()> afterEachAddition;
};
RXCOMMAND_DEFINE_DESC(PickingCmd)

class SelectionFilter : public HostSession {
protected:
  void SetUp() override {
    HostSession::SetUp();
    OdDbBlockTable* blocks = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(blocks, database()->getBlockTableId(), OdDb::kForWrite), eOk);
    auto* block = new OdDbBlockTableRecord;
    block->setName(L"PART");
    part = blocks->add(block);
    // The record and the table are closed before append runs, as append opens the record again for
    // write.
    block->close();
    blocks->close();
    auto* line = new OdDbLine;
    line->setStartPoint({0, 0, 0});
    line->setEndPoint({2, 0, 0});
    inner = append(part, line);
    // The reference puts the block at (10, 0), a quarter turn, twice as big.
    auto* ref = new OdDbBlockReference;
    ref->setBlockTableRecord(part);
    ref->setPosition({10, 0, 0});
    ref->setRotation(M_PI / 2);
    ref->setScaleFactors(OdGeScale3d(2));
    reference = append(database()->getModelSpaceId(), ref);
  }

  // Hands the entity to the owner block and closes it, so the caller's pointer must not be used
  // afterwards; the id is what remains. EXPECT is used because gtest's ASSERT macros need a void
  // function.
  OdDbObjectId append(const OdDbObjectId& owner, OdDbEntity* entity) {
    OdDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(oddbOpenObjectAs(block, owner, OdDb::kForWrite), eOk);
    OdDbObjectId id = block->appendOdDbEntity(entity);
    entity->close();
    block->close();
    return id;
  }
  static std::wstring handle(const OdDbObjectId& id) {
    wchar_t text[32];
    id.getHandle().getIntoAsciiBuffer(text, 32);
    return std::wstring(L"#") + text;
  }
  // A scripted pick of the line inside the reference: container, nested entity, then the world
  // point. With handles 2A and 29 it reads #2A>#29@10,2,0, and (10, 2) is the middle of the line
  // as placed, from (10, 0) to (10, 4).
  std::wstring nestedPick() const { return handle(reference) + L">" + handle(inner) + L"@10,2,0"; }
  static void pushAll(const std::vector<std::wstring>& lines) {
    for (const std::wstring& line : lines)
      console().pushInput(line);
  }

  OdDbObjectId part, inner, reference;
};

TEST_F(SelectionFilter, ANestedLineIsSelectedAsACopyPlacedAsSeenAndPickingItAgainAddsNothing) {
  pushAll({nestedPick(), nestedPick(), L""});
  PickingCmd command;
  command.execute();
  ASSERT_EQ(command.copies.size(), 1u);
  ASSERT_EQ(command.picked.size(), 1u);
  OdDbObjectId copy = command.copies[0];
  EXPECT_EQ(command.picked[0].id, copy) << "the copy, not the reference, is selected";
  EXPECT_TRUE(copy.isErased()) << "the copy goes when the command ends";
  OdDbLine* line = nullptr;
  // The last argument lets an erased object be opened; without it the open would fail here.
  ASSERT_EQ(oddbOpenObjectAs(line, copy, OdDb::kForRead, true), eOk);
  EXPECT_TRUE(line->startPoint().isEqualTo({10, 0, 0}));
  // (2, 0) doubled is (4, 0), a quarter turn makes it (0, 4), and the shift by 10 gives (10, 4).
  EXPECT_TRUE(line->endPoint().isEqualTo({10, 4, 0}));
  line->close();
}

TEST_F(SelectionFilter, ANestedPickWhoseCopyFailedCanBePickedAgain) {
  // Model space can't take the copy while it is open for read: the first
  // pick posts no copy and leaves the reference selected.
  OdDbBlockTableRecord* busy = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(busy, database()->getModelSpaceId(), OdDb::kForRead), eOk);
  pushAll({nestedPick(), nestedPick(), L""});
  PickingCmd command;
  // Closes model space after the first notice, so the second pick can post its copy. The pointer
  // is captured by reference and set to null, which keeps later notices from closing it again.
  command.afterEachAddition = [&busy] {
    if (busy)
      busy->close();
    busy = nullptr;
  };
  command.execute();
  ASSERT_EQ(command.picked.size(), 2u);
  EXPECT_EQ(command.picked[0].id, reference);
  ASSERT_EQ(command.copies.size(), 1u);
  EXPECT_EQ(command.picked[1].id, command.copies[0]);
}

TEST_F(SelectionFilter, AnAttributeIsCopiedAsTextWithItsLooks) {
  OdDbBlockReference* ref = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(ref, reference, OdDb::kForWrite), eOk);
  auto* attribute = new OdDbAttribute;
  attribute->setTextString(L"DOOR");
  // Through the reference's placement this point would land at (8, 2): doubled (2, 2), turned (-2,
  // 2), shifted by 10. The test expects it to stay at (1, 1).
  attribute->setPosition({1, 1, 0});
  attribute->setHeight(0.5);
  attribute->setColorIndex(2);
  attribute->setWidthFactor(0.8);
  OdDbObjectId attributeId = ref->appendAttribute(attribute);
  attribute->close();
  ref->close();
  // An attribute is already placed where it is seen.
  pushAll({handle(reference) + L">" + handle(attributeId) + L"@1,1,0", L""});
  PickingCmd command;
  command.execute();
  ASSERT_EQ(command.copies.size(), 1u);
  OdDbText* text = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(text, command.copies[0], OdDb::kForRead, true), eOk);
  // An attribute is itself a kind of text, so opening the copy as OdDbText would succeed for one
  // too; this check tells them apart.
  EXPECT_FALSE(text->isKindOf(OdDbAttribute::desc()));
  EXPECT_EQ(text->textString(), OdString(L"DOOR"));
  EXPECT_TRUE(text->position().isEqualTo({1, 1, 0}));
  EXPECT_EQ(text->height(), 0.5);
  EXPECT_EQ(text->colorIndex(), 2);
  EXPECT_EQ(text->widthFactor(), 0.8);
  text->close();
}

TEST_F(SelectionFilter, WholeReferencesTablesAndMultipleInsertsPassAndRefusedObjectsAreNamed) {
  auto* table = new OdDbTable;
  table->setBlockTableRecord(part);
  OdDbObjectId tableId = append(database()->getModelSpaceId(), table);
  auto* many = new OdDbMInsertBlock;
  many->setBlockTableRecord(part);
  OdDbObjectId manyId = append(database()->getModelSpaceId(), many);
  auto* other = new OdDbLine;
  other->setEndPoint({1, 1, 0});
  OdDbObjectId otherId = append(database()->getModelSpaceId(), other);
  // The window takes in the four model space entities; the two nested picks then aim at the line
  // inside the table and the multiple insert.
  pushAll({L"W", L"-20,-20", L"20,20", handle(tableId) + L">" + handle(inner) + L"@0,0,0",
           handle(manyId) + L">" + handle(inner) + L"@0,0,0", L""});
  PickingCmd command;
  command.refused = otherId;
  command.execute();
  EXPECT_TRUE(command.copies.isEmpty());
  std::vector<OdDbObjectId> ids;
  for (const QvEdPick& pick : command.picked)
    ids.push_back(pick.id);
  // The window adds three, the refused line being left out, and each nested pick adds its whole
  // container once more: 3 + 2 = 5, repeats kept.
  EXPECT_EQ(ids, (std::vector<OdDbObjectId>{reference, tableId, manyId, tableId, manyId}));
  EXPECT_EQ(command.rejected, std::vector<OdDbObjectId>{otherId});
}

TEST_F(SelectionFilter, ACommandThatEndsEarlyLeavesNoCopyBehind) {
  pushAll({nestedPick(), L""});
  OdDbObjectId copy;
  {
    // The inner scope destroys the command before the final checks, and that is what removes the
    // copy.
    PickingCmd command;
    command.leaveEarly = true;
    command.execute();
    ASSERT_EQ(command.copies.size(), 1u);
    copy = command.copies[0];
    EXPECT_FALSE(copy.isErased());
  }
  EXPECT_TRUE(copy.isErased());
  EXPECT_EQ(liveEntities(), 1);
}

}  // namespace
