/*
 * Checks that documents keep separate records: a new one starts at 0, closing the first leaves the
 * second's 5 in place, and shutDown drops that too.
 */
#include <gtest/gtest.h>

#include "host/DataManager.h"
#include "host/Host.h"

namespace {

struct MoveRecord {
  int moves = 0;
};

TEST(DataManager, ClosingADrawingDropsOnlyItsRecord) {
  QvHost::instance().startUp();
  QvApDataManager<MoveRecord> data;
  QvApDocument* first = qvDocManagerPtr()->curDocument();
  data.docData().moves = 3;
  QvApDocument* second = qvDocManagerPtr()->newDocument();
  // The manager now answers for the new document, not for the 3 stored before.
  EXPECT_EQ(data.docData().moves, 0);
  data.docData().moves = 5;

  qvDocManagerPtr()->closeDocument(first);
  EXPECT_FALSE(data.hasData(first));
  ASSERT_TRUE(data.hasData(second));
  EXPECT_EQ(data.docData(second).moves, 5);
  QvHost::instance().shutDown();
  EXPECT_FALSE(data.hasData(second));
}

}  // namespace
