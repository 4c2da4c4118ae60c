// A module beside the modelling plug-in that registers its own command
// object through the shared command manager, as the light and visual-style
// modules do.
#include "host/EdInput.h"
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"
#include "verbhub3d/RxCmdManager.h"
#include "verbhub3d/RxCommand.h"

namespace {

class PeerCmd : public RxCommand {
public:
  const wchar_t* cmdClassName() const override { return L"PEERCMD"; }
  int execute() override {
    qvutPrintf(L"\nPeer command ran.");
    return RTNORM;
  }
};

RxCommand* createPeer() {
  return new PeerCmd;
}

void peerEntry() {
  RxCmdManager::cmdEntryPoint(createPeer);
}

class PeerApp : public QvRxArxApp {
public:
  void initComponents() override {}
  int onInitApp(void* packet) override {
    QvRxArxApp::onInitApp(packet);
    RxCmdManager::initInstance();
    RxCmdManager::instance().registerCmd2(createPeer, peerEntry, L"PEER_GROUP", L"PEER", L"PEER", 0);
    return 0;
  }
  int onUnloadApp(void* packet) override {
    QvRxArxApp::onUnloadApp(packet);
    RxCmdManager::instance().removeModuleCmds(resourceInstance);
    RxCmdManager::releaseInstance();
    return 0;
  }
};

}  // namespace

QV_DEFINE_MODULE_OBJECT()
QV_IMPLEMENT_ENTRY_POINT(PeerApp)
