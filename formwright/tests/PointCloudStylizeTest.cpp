// POINTCLOUDSTYLIZE on clouds of scans with and without colours.
#include <filesystem>
#include <string>

#include "CommandFixture.h"
#include "LasTestFile.h"
#include "host/Paths.h"
#include "oda/DbSymbolTable.h"
#include "pointcloud/DbPointCloudEx.h"
#include "pointcloud/PointCloudDefinitions.h"
#include "sharedkit/GlobalVarManager.h"
#include "win/Text.h"

namespace {

// The same points go into every scan, so the files differ only in name and point format.
const std::vector<lastest::Point> kPoints = {{0, 0, 0, 0, 0}, {100, 100, 100, 0, 0}};

class PointCloudStylize : public CommandFixture {
protected:
  // The type chosen last is remembered outside the drawing. Deleting the manager after the base
  // set-up makes the first run offer RGB, whatever ran before.
  void SetUp() override {
    CommandFixture::SetUp();
    delete QvGlobalVarManager::instancePtr();
    m_folder = qvwin::localPath(qvutSupportFolder());
    std::filesystem::create_directories(m_folder);
  }
  // A cloud of a scan of the point format, on the layer.
  OdDbObjectId cloudOf(const std::string& name, int format, const wchar_t* layer = L"0") {
    // The scan is written before the definition is resolved. The definition takes its name from
    // the file, so plain.rcs shows up as "plain" in the messages.
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(lastest::writeFile(path, lastest::lasFile(2, format, kPoints)));
    CTvPointCloudAttachBase attach;
    OdDbObjectId definitionId;
    EXPECT_EQ(attach.resolveDefinition(OdString(qvwin::wide(path)), &definitionId), 5100);
    auto* cloud = new OdDbPointCloudEx;
    cloud->setPointCloudDefExId(definitionId);
    cloud->setLayer(layer);
    return addToModelSpace(cloud);
  }
  // Closes the cloud after reading it, so that the next run of the command can open it for write.
  static int typeOf(const OdDbObjectId& id) {
    OdDbPointCloudEx* cloud = nullptr;
    EXPECT_EQ(openPointCloudEx(cloud, id), eOk);
    const int type = cloud->stylizationType();
    cloud->close();
    return type;
  }
  // The layer and its table are both closed before returning, or the clouds and the command could
  // not get at them.
  static OdDbObjectId lockedLayer() {
    OdDbLayerTable* layers = nullptr;
    oddbOpenObjectAs(layers, oddbHostApplicationServices()->workingDatabase()->getLayerTableId(), OdDb::kForWrite);
    auto* layer = new OdDbLayerTableRecord;
    layer->setName(L"survey");
    layer->setIsLocked(true);
    const OdDbObjectId id = layers->add(layer);
    layer->close();
    layers->close();
    return id;
  }

  std::string m_folder;
};

// Four runs over the same four clouds, each starting from the types and the remembered choice that
// the run before left behind.
TEST_F(PointCloudStylize, CloudsTakeTheTypeTheirScansAllowAndTheChoiceIsRemembered) {
  // Made first, because the last cloud is put on this layer by name.
  lockedLayer();
  // LAS point formats 2 and 3 store a colour with each point and format 0 does not, so only
  // "plain" can't take the scan colour.
  const OdDbObjectId coloured = cloudOf("coloured.rcs", 2);
  const OdDbObjectId plain = cloudOf("plain.rcs", 0);
  const OdDbObjectId alsoColoured = cloudOf("also.rcs", 3);
  const OdDbObjectId locked = cloudOf("locked.rcs", 2, L"survey");
  const std::wstring picks[] = {pickAt(coloured, L"0,0,0"), pickAt(plain, L"0,0,0"),
                                pickAt(alsoColoured, L"0,0,0"), pickAt(locked, L"0,0,0")};
  // The empty answer after the picks ends the selection and the last one goes to the type prompt.
  // The transcript is emptied first, so the checks see this run alone.
  auto stylize = [&](const wchar_t* answer) {
    console().clearTranscript();
    run({L"POINTCLOUDSTYLIZE", picks[0].c_str(), picks[1].c_str(), picks[2].c_str(), picks[3].c_str(), L"", answer});
  };
  // The first run offers RGB: the scan without colours refuses it.
  stylize(L"");
  EXPECT_TRUE(printed(L"<RGB>: "));
  EXPECT_TRUE(printed(L"\n选定点云(plain)不支持此样式化类型。"));
  // First and last occurrence are the same, so the refusal came once: the cloud on the locked
  // layer is passed over without a message.
  EXPECT_EQ(console().transcript().find(L"不支持"), console().transcript().rfind(L"不支持"));
  // Of four picked clouds, "plain" is refused and the locked one skipped, which leaves 2.
  EXPECT_TRUE(printed(L"\n已样式化 2 个点云"));
  EXPECT_EQ(typeOf(coloured), OdDbPointCloudEx::kScanColor);
  EXPECT_EQ(typeOf(plain), OdDbPointCloudEx::kObjectColor);
  EXPECT_EQ(typeOf(alsoColoured), OdDbPointCloudEx::kScanColor);
  EXPECT_EQ(typeOf(locked), OdDbPointCloudEx::kObjectColor);

  stylize(L"O");
  // Now 3, since "plain" can take the object colour and is counted although it already had it.
  EXPECT_TRUE(printed(L"\n已样式化 3 个点云"));
  EXPECT_EQ(typeOf(coloured), OdDbPointCloudEx::kObjectColor);
  // Enter now offers the object colour.
  stylize(L"");
  EXPECT_TRUE(printed(L"<OBJECT>: "));
  EXPECT_TRUE(printed(L"\n已样式化 3 个点云"));
  EXPECT_FALSE(printed(L"不支持"));

  // A cancelled prompt changes nothing and keeps the remembered type.
  console().clearTranscript();
  // The input ends after the selection, so the type prompt gets no answer and is cancelled.
  run({L"POINTCLOUDSTYLIZE", picks[0].c_str(), L""});
  EXPECT_FALSE(printed(L"已样式化"));
  stylize(L"RGB");
  // Still offers OBJECT, so the cancelled run did not touch the remembered type.
  EXPECT_TRUE(printed(L"<OBJECT>: "));
  EXPECT_EQ(typeOf(coloured), OdDbPointCloudEx::kScanColor);
}

}  // namespace
