// A plug-in module for the tests of the module shell: one command, two
// custom classes (the base listed first) and two LISP functions with a null
// entry between them. probeLastCall tells which operation ran last.
#include "host/EdInput.h"
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"

class ShellBase : public OdRxObject {
  ODRX_DECLARE_MEMBERS(ShellBase);
};
class ShellDerived : public ShellBase {
  ODRX_DECLARE_MEMBERS(ShellDerived);
};
ODRX_DEFINE_MEMBERS(ShellBase, OdRxObject, nullptr)
ODRX_DEFINE_MEMBERS(ShellDerived, ShellBase, nullptr)

namespace {

int g_lastCall = -1;

void hello() {
  qvutPrintf(L"\nHello from %s.", L"the test module");
}

int lispOne() {
  g_lastCall = 100;
  return 0;
}

int lispTwo() {
  g_lastCall = 101;
  return 0;
}

QvRxCustomClassEntry baseEntry = {&ShellBase::desc, &ShellBase::rxInit, false};
QvRxCustomClassEntry derivedEntry = {&ShellDerived::desc, &ShellDerived::rxInit, false};
QV_TABLE_ENTRY(QvRxCustomClassEntry, &baseEntry);
QV_TABLE_ENTRY(QvRxCustomClassEntry, &derivedEntry);

QvRxCommandEntry helloEntry = {L"SHELLTEST", L"HELLO", nullptr, 0, &hello, nullptr, 40000};
QV_TABLE_ENTRY(QvRxCommandEntry, &helloEntry);

QvRxLispEntry lispOneEntry = {L"shell-one", &lispOne, true, 0};
QvRxLispEntry lispTwoEntry = {L"shell-two", &lispTwo, false, 0};
QV_TABLE_ENTRY(QvRxLispEntry, &lispOneEntry);
QV_TABLE_ENTRY(QvRxLispEntry, nullptr);
QV_TABLE_ENTRY(QvRxLispEntry, &lispTwoEntry);

class ShellTestApp : public QvRxArxApp {
public:
  void initComponents() override { g_lastCall = 16; }
  int onNullMsg(void*) override {
    g_lastCall = 0;
    return 0;
  }
  int onHostMsg15(void*) override {
    g_lastCall = 15;
    return 0;
  }
};

}  // namespace

QV_DEFINE_MODULE_OBJECT()
QV_IMPLEMENT_ENTRY_POINT(ShellTestApp)

QVMODULE_EXPORT int probeLastCall() {
  return g_lastCall;
}

QVMODULE_EXPORT bool probeClassesRegistered() {
  return odrxGetClass(L"ShellBase") && odrxGetClass(L"ShellDerived");
}
