// The drawing comparison of the command facade on a connected working copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/cache.h"
#include "workcopy.h"
#include "zor/command.h"
#include "zor/compare.h"

namespace {

using Deltas = std::vector<std::pair<int, int64_t>>;

// The comparison passes user through untouched, so it must point to a Deltas.
void record(int32_t type, int64_t object, void *user)
{
    static_cast<Deltas *>(user)->emplace_back(type, object);
}

class CommandCompare : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        workdir = std::wstring(folder.begin(), folder.end());
        table = gTableRand(repository);
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // The drawings are members so that they are freed even when an assertion ends the test
        // early.
        gDrawingFree(older);
        gDrawingFree(newer);
        gTableFree(table);
        xCommandCacheFree();
        WorkCopy::TearDown();
    }

    // Adds the records in the order given, so the first handle is at index 0. The caller owns the
    // result.
    gDrawing *drawing(const std::vector<int64_t> &handles)
    {
        gDrawing *made = gDrawingNew(nullptr, nullptr);
        gDrawingTableIdSet(made, gTableId(table));
        for (int64_t handle : handles)
            gDrawingObjectAdd(made, table, handle);
        return made;
    }

    std::wstring workdir;
    gTable *table = nullptr;
    gDrawing *older = nullptr;
    gDrawing *newer = nullptr;
};

TEST_F(CommandCompare, EveryDeltaIsReportedByItsObjectNumber)
{
    older = drawing({101, 102, 103});
    newer = drawing({101, 102, 103});
    ASSERT_TRUE(gTableTagIncrement(table));
    // Index 0 is object 101 and index 1 is 102; 103 stays as it was and must produce no delta.
    gDrawingObjectModify(newer, 0, table, 101);
    gDrawingObjectRemove(newer, 1);
    gDrawingObjectAdd(newer, table, 200);
    Deltas seen;
    // Fails before the connect and must report nothing, or its deltas would show up in the exact
    // comparison below.
    EXPECT_FALSE(gCommandCompare(workdir.c_str(), older, newer, record, &seen));
    ASSERT_TRUE(gCommandConnect(workdir.c_str()));
    ASSERT_TRUE(gCommandCompare(workdir.c_str(), older, newer, record, &seen));
    // Sorts by delta type and then by object number, so the check does not depend on the reporting
    // order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Deltas{{gDwxDeltaAdded, 200}, {gDwxDeltaDeleted, 102}, {gDwxDeltaModified, 101}}));
    EXPECT_FALSE(gCommandCompare(workdir.c_str(), older, newer, nullptr, &seen));
    EXPECT_FALSE(gCommandCompare(workdir.c_str(), nullptr, nullptr, record, &seen));
    // Against nothing, every record of the older drawing is gone.
    seen.clear();
    ASSERT_TRUE(gCommandCompare(workdir.c_str(), older, nullptr, record, &seen));
    ASSERT_GE(seen.size(), 3u);
    // Compares only the first three, unsorted: further records may follow them.
    EXPECT_EQ(Deltas(seen.begin(), seen.begin() + 3),
              (Deltas{{gDwxDeltaDeleted, 101}, {gDwxDeltaDeleted, 102}, {gDwxDeltaDeleted, 103}}));
}

} // namespace
