/*
 * Wraps a host session around each test and turns the exported calls into plain values. SetUp
 * starts the host before it attaches the library, and TearDown detaches the library before it
 * shuts the host down. The wrappers treat 5100 as success and otherwise give 0, null, -99 or
 * "<failed>", so a test can compare results directly.
 */
#include "DialogFixture.h"

#include <cstdlib>

#include "dialog/Library.h"
#include "support/CodePageText.h"
#include "host/Host.h"
#include "host/SysVars.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace::testing {

std::vector<DialogFixture::Seen> DialogFixture::seen;
std::function<void(ActionPacket*)> DialogFixture::onAction;

void DialogFixture::SetUp() {
  // Points the home at this test's own temporary folder, before the host starts.
  setenv("QV_HOME", folder.path().c_str(), 1);
  QvHost::instance().startUp();
  ASSERT_TRUE(dclProcessAttach());
  qvmfc::setNoticeSink([this](const std::wstring& text) { notices += text; });
  seen.clear();
  onAction = nullptr;
}

void DialogFixture::TearDown() {
  dclProcessDetach();
  qvmfc::clearDialogDrivers();
  QvHost::instance().shutDown();
  // The sink captures this fixture, so it must go before the fixture does. It stays until the host
  // is down, so text printed while closing is still caught.
  qvmfc::setNoticeSink(nullptr);
  // Tests store lambdas that refer to their locals, and this static member outlives them.
  onAction = nullptr;
}

int32_t DialogFixture::load(const std::string& source, const std::string& name) {
  std::wstring path = toWide(folder.write(name, source));
  int32_t id = 0;
  return lsp_dlg_load_dialog(path.c_str(), &id) == 5100 ? id : 0;
}

DialogHandle* DialogFixture::open(int32_t id, const wchar_t* name, ActionCallback defaultAction) {
  DialogHandle* handle = nullptr;
  return lsp_dlg_new_dialog(name, id, defaultAction, &handle) == 5100 ? handle : nullptr;
}

int32_t DialogFixture::start(DialogHandle* handle) {
  int32_t status = 0;
  return lsp_dlg_start_dialog(handle, &status) == 5100 ? status : -99;
}

std::wstring DialogFixture::tile(DialogHandle* handle, const wchar_t* key) {
  wchar_t buffer[256];
  return lsp_dlg_get_tile(handle, key, buffer, 256) == 5100 ? buffer : L"<failed>";
}

int32_t DialogFixture::diastat() {
  resbuf value{};
  qvedGetVar(L"DIASTAT", &value);
  return value.resval.rint;
}

void DialogFixture::setLispActive(bool active) { qvedSetVarI(L"CMDACTIVE", active ? 0x21 : 0); }

void DialogFixture::record(ActionPacket* packet) {
  DCLObject* tile = *packet->tile;
  wchar_t action[256];
  lsp_dlg_get_effective_action_string(packet->tile, action, 256);
  seen.push_back({tile->key, packet->value, packet->reason, packet->clientData, action});
  // Runs last because the action may close the dialog; by then the tile and the packet have been
  // read.
  if (onAction)
    onAction(packet);
}

}  // namespace DCLNamespace::testing
