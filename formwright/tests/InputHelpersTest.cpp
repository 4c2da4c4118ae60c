// The selection-set and registry helpers that commands may share.
#include "CommandFixture.h"
#include "core/QvRegistry.h"
#include "core/SelectionSets.h"
#include "host/EntityName.h"
#include "oda/DbLine.h"

namespace {

// Checks that selectionSetToIds adds to the caller's array and leaves it as it was when the set
// has been freed, and that a QvRegistry closes the key handed to it at the end of its scope.
class InputHelpers : public CommandFixture {};

TEST_F(InputHelpers, SelectionSetToIdsAppendsTheMembers) {
  auto* line = new OdDbLine;
  line->setEndPoint(OdGePoint3d(1, 0, 0));
  const OdDbObjectId id = addToModelSpace(line);
  ads_name set = {0, 0}, member = {0, 0};
  ASSERT_EQ(oddbGetAdsName(member, id), eOk);
  ASSERT_EQ(qvedSSAdd(member, nullptr, set), RTNORM);
  OdArray<OdDbObjectId> ids;
  // The null id put in first shows appending: a helper that cleared the array would leave one id,
  // not two.
  ids.append(OdDbObjectId());
  EXPECT_EQ(selectionSetToIds(set, ids), RTNORM);
  ASSERT_EQ(ids.length(), 2u);
  EXPECT_EQ(ids[1], id);
  qvedSSFree(set);
  EXPECT_EQ(selectionSetToIds(set, ids), RTERROR) << "a freed set";
  EXPECT_EQ(ids.length(), 2u);
}

TEST_F(InputHelpers, TheRegistryKeyClosesWithItsHolder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QvRegistryTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD value = 1;
  auto write = [&](HKEY to) {
    return RegSetValueExW(to, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  };
  {
    QvRegistry holder(key);
    EXPECT_TRUE(holder.isOpen());
    EXPECT_EQ(write(holder.key()), ERROR_SUCCESS);
  }
  // The variable key still holds the old handle value, so this write can only fail because the
  // holder's destructor closed the key.
  EXPECT_NE(write(key), ERROR_SUCCESS) << "closed with its holder";
  QvRegistry empty;
  empty.close();
  EXPECT_FALSE(empty.isOpen());
}

}  // namespace
