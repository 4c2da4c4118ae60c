#include "PinnoteFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "host/DimAssoc.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/RxClass.h"

void PinnoteFixture::SetUp() {
  char folder[] = "/tmp/qv-pinnote-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  m_home = folder;
  setenv("QV_HOME", folder, 1);
  QvHost::instance().startUp();
  console().clearInputs();
  console().clearTranscript();
  CTvSystem::instance()->inPlaceTextEditor()->setDriver(nullptr);
  if (auto* service = dynamic_cast<CTvDimAssoc*>(CTvSystem::instance()->serviceRegistry()->lookup(L"CTvDimAssoc")))
    service->calls.clear();
  ASSERT_TRUE(QvHost::instance().loadModule(L"pinnote.qmx"));
}

void PinnoteFixture::TearDown() {
  qvmfc::clearDialogDrivers();
  QvHost::instance().unloadModule(L"pinnote.qmx");
  QvHost::instance().shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
  unsetenv("QV_HOME");
}

void PinnoteFixture::run(const std::vector<std::wstring>& lines) {
  for (const std::wstring& line : lines)
    console().pushInput(line);
  QvHost::instance().runScript();
}

OdDbDatabase* PinnoteFixture::database() {
  return oddbHostApplicationServices()->workingDatabase();
}

std::vector<OdDbObjectId> PinnoteFixture::mleaders() {
  std::vector<OdDbObjectId> found;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, database()->getModelSpaceId(), OdDb::kForRead);
  for (const OdDbObjectId& id : space->entityIds())
    if (!id.isErased() && id.objectClass()->isDerivedFrom(OdDbMLeader::desc()))
      found.push_back(id);
  space->close();
  return found;
}

std::wstring PinnoteFixture::dump(const OdDbObjectId& id) {
  std::wstring listed;
  oddbHostApplicationServices()->setPrinter([&](const OdString& text) { listed += text.str(); });
  OpenedMLeader(id)->list();
  oddbHostApplicationServices()->setPrinter([](const OdString& text) { console().print(text.c_str()); });
  return listed;
}

OdDbObjectId PinnoteFixture::addBlock(const wchar_t* name, const std::vector<Attdef>& attributes) {
  auto* record = new OdDbBlockTableRecord;
  record->setName(name);
  OdDbBlockTable* blocks = nullptr;
  database()->getSymbolTable(blocks, OdDb::kForWrite);
  OdDbObjectId id = blocks->add(record);
  blocks->close();
  auto* circle = new OdDbCircle;
  circle->setRadius(1);
  record->appendOdDbEntity(circle);
  circle->close();
  for (const Attdef& attribute : attributes) {
    auto* definition = new OdDbAttributeDefinition;
    definition->setTag(attribute.tag);
    definition->setPrompt(attribute.prompt);
    definition->setTextString(attribute.value);
    definition->setVerifiable(attribute.verifiable);
    definition->setPreset(attribute.preset);
    definition->setConstant(attribute.constant);
    record->appendOdDbEntity(definition);
    definition->close();
  }
  record->close();
  return id;
}

void PinnoteFixture::setCurrentStyle(void (*change)(OdDbMLeaderStyle*)) {
  OdDbDictionary* styles = nullptr;
  oddbOpenObjectAs(styles, database()->getMLeaderStyleDictionaryId(), OdDb::kForRead);
  OdDbObjectId standard = styles->getAt(L"Standard");
  styles->close();
  OdDbMLeaderStyle* style = nullptr;
  oddbOpenObjectAs(style, standard, OdDb::kForWrite);
  change(style);
  style->close();
  database()->setMLeaderstyle(standard);
}

OpenedMLeader::OpenedMLeader(const OdDbObjectId& id) {
  oddbOpenObjectAs(m_leader, id, OdDb::kForRead);
}

OpenedMLeader::~OpenedMLeader() {
  if (m_leader)
    m_leader->close();
}
