/*
 * Tests of the reference model in memory: a tree in which each IRef has its own IRefMgr of nested
 * references, and beside it the layer records kept by key. The references are reached from the
 * drawing's refMgr(), and the tests never free one themselves. Names identify a reference within
 * its list, and bar-separated paths such as "|A|B" identify it within the tree. Drawing and rule
 * paths depend on the drawing's own folder and file name, so these are set before any path is.
 */
#include <gtest/gtest.h>

#include "RefData.h"

namespace {

class RefModelTest : public ::testing::Test {
protected:
  RefModelTest() : drawing(IDwx::create()) {}
  ~RefModelTest() override { IDwx::destroy(drawing); }

  // Lists the names in index order, so a single comparison checks both the content and the
  // sorting.
  std::vector<std::wstring> names(IRefMgr* list) {
    std::vector<std::wstring> result;
    for (int i = 0; i < list->count(); ++i)
      result.push_back(list->at(i)->name().str());
    return result;
  }

  IDwx* drawing;
};

TEST_F(RefModelTest, AddSortsWithoutCaseAndRefusesDoubles) {
  IRefMgr* list = drawing->refMgr();
  ASSERT_NE(list->add(L"b"), nullptr);
  ASSERT_NE(list->add(L"A"), nullptr);
  ASSERT_NE(list->add(L"c"), nullptr);
  EXPECT_EQ(names(list), (std::vector<std::wstring>{L"A", L"b", L"c"}));
  // "B" differs from the held "b" only in case. It is refused with null, and the count stays at 3.
  EXPECT_EQ(list->add(L"B"), nullptr);
  EXPECT_EQ(list->count(), 3);
  // Index 1 holds "b" after sorting, although it was added first.
  list->remove(list->at(1));
  EXPECT_EQ(names(list), (std::vector<std::wstring>{L"A", L"c"}));
}

TEST_F(RefModelTest, FindResolvesPathsCaseSensitively) {
  IRef* a = drawing->refMgr()->add(L"A");
  IRef* b = a->refMgr()->add(L"B");
  IRef* c = b->refMgr()->add(L"C");
  EXPECT_EQ(drawing->refMgr()->find(L"|A|B"), b);
  EXPECT_EQ(drawing->refMgr()->find(L"|A"), a);
  // Lookup is stricter than add: "a" would be refused beside "A", yet it does not find "A".
  EXPECT_EQ(drawing->refMgr()->find(L"|a|B"), nullptr);
  EXPECT_EQ(drawing->refMgr()->find(L"|A|X"), nullptr);
  // Without the leading bar the path is not valid, even though both names exist.
  EXPECT_EQ(drawing->refMgr()->find(L"A|B"), nullptr);
  EXPECT_EQ(c->fullPath(), OdString(L"|A|B|C"));
  EXPECT_EQ(c->parent(), b);
  // A top-level reference has no parent; the drawing is not reported as one.
  EXPECT_EQ(a->parent(), nullptr);
}

TEST(RefPathTest, SplitsAsDocumented) {
  // The starting values "before" and "unchanged" reveal what was written. A refused path leaves
  // both outputs alone, and "|A" sets only the first, so a caller cannot take an untouched rest
  // for an empty one.
  struct Case {
    const wchar_t* path;
    bool ok;
    const wchar_t* first;
    const wchar_t* rest;
  } cases[] = {
      {L"|A|B|C", true, L"A", L"|B|C"},
      {L"|A", true, L"A", L"unchanged"},
      {L"A|B", false, L"before", L"unchanged"},
      {L"|", false, L"before", L"unchanged"},
      {L"", false, L"before", L"unchanged"},
  };
  for (const Case& c : cases) {
    OdString first(L"before"), rest(L"unchanged");
    EXPECT_EQ(qvSplitRefPath(OdString(c.path), first, rest), c.ok) << c.path;
    EXPECT_EQ(first, OdString(c.first)) << c.path;
    EXPECT_EQ(rest, OdString(c.rest)) << c.path;
  }
}

TEST_F(RefModelTest, MarkReachesEveryNestedReferenceButNotTheParent) {
  IRef* a = drawing->refMgr()->add(L"A");
  IRef* b = a->refMgr()->add(L"B");
  IRef* c = b->refMgr()->add(L"C");
  // Set in the middle of the chain, so one call shows both directions: down to "C", but not up to
  // "A".
  b->setMark(true);
  EXPECT_FALSE(a->isMarked());
  EXPECT_TRUE(b->isMarked());
  EXPECT_TRUE(c->isMarked());
}

TEST_F(RefModelTest, PathsAreStoredRelativeToTheDrawingsDirectory) {
  // loadReferenceData sets folder and file name even when no file is there.
  drawing->loadReferenceData(L"/work/", L"a/b.dwx");
  IRef* ref = drawing->refMgr()->add(L"X");
  ref->setDrawingPath(L"sub/x.dwx", true);
  // The drawing lies in "a/", so "sub/x.dwx" is held as "../sub/x.dwx"; passing true turns it back
  // into the path from the root folder.
  EXPECT_EQ(ref->drawingPath(false), OdString(L"../sub/x.dwx"));
  EXPECT_EQ(ref->drawingPath(true), OdString(L"sub/x.dwx"));
  ref->setRulePath(L"a/rules.drf", true);
  // The rule file shares the drawing's directory "a/", so the stored form is the bare file name.
  EXPECT_EQ(ref->rulePath(false), OdString(L"rules.drf"));
  EXPECT_EQ(ref->rulePath(true), OdString(L"a/rules.drf"));
}

TEST_F(RefModelTest, RecursiveCopyReproducesTheTreeWithoutMarks) {
  drawing->loadReferenceData(L"/work/", L"b.dwx");
  IRef* source = drawing->refMgr()->add(L"S");
  source->setDrawingPath(L"s.dwx", true);
  source->setLoaded(false);
  source->setExpanded(true);
  source->rule()->boundary().append(OdGePoint3d(1, 2, 3));
  QvRefFilter filter;
  filter.pType = 23;
  filter.value = true;
  source->rule()->filters().append(filter);
  IRef* nested = source->refMgr()->add(L"N");
  nested->setDrawingPath(L"n.dwx", true);
  nested->setRulePath(L"n.drf", true);
  // Marks the nested reference too, so the copy has two marks that it must not take over.
  source->setMark(true);

  IRef* copy = drawing->refMgr()->add(L"T");
  // The copy keeps its own name "T" and takes the other properties checked below. Nested
  // references are created anew under it with their original names.
  copy->copyFrom(source, true);
  EXPECT_EQ(copy->name(), OdString(L"T"));
  EXPECT_EQ(copy->drawingPath(true), OdString(L"s.dwx"));
  EXPECT_FALSE(copy->isLoaded());
  EXPECT_TRUE(copy->isExpanded());
  EXPECT_FALSE(copy->isMarked());
  ASSERT_EQ(copy->rule()->boundary().size(), 1u);
  ASSERT_EQ(copy->rule()->filters().size(), 1u);
  EXPECT_TRUE(std::get<bool>(copy->rule()->filters()[0].value));
  ASSERT_EQ(copy->refMgr()->count(), 1);
  IRef* copiedNested = copy->refMgr()->at(0);
  EXPECT_EQ(copiedNested->name(), OdString(L"N"));
  EXPECT_EQ(copiedNested->rulePath(true), OdString(L"n.drf"));
  EXPECT_FALSE(copiedNested->isMarked());
  EXPECT_EQ(copiedNested->parent(), copy);

  // The copies are independent: a change through one leaves the other.
  copy->rule()->boundary().append(OdGePoint3d());
  EXPECT_EQ(source->rule()->boundary().size(), 1u);
}

TEST(LayerMgrTest, CreatedRecordAndSharedArrays) {
  QvLayerRecord created;
  EXPECT_TRUE(created.plot);
  EXPECT_FALSE(created.off);
  EXPECT_EQ(created.flags, 0);
  EXPECT_EQ(created.lineWeight, 0);
  EXPECT_TRUE(created.color.isEmpty() && created.lineType.isEmpty() && created.layer.isEmpty());

  CLayerMgr layers;
  QvLayerRecordArray out;
  out.append(created);
  // An unknown key returns false and leaves the caller's array as it was, here with its one
  // record.
  EXPECT_FALSE(layers.get(L"k", out));
  EXPECT_EQ(out.size(), 1u);
  layers.set(L"k", QvLayerRecordArray{created, created});
  // A second set under the same key replaces the first, which gives 3 records and not 5.
  layers.set(L"k", QvLayerRecordArray{created, created, created});
  ASSERT_TRUE(layers.get(L"k", out));
  EXPECT_EQ(out.size(), 3u);
}

}  // namespace
