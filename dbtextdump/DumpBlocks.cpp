// Attribute definitions, attributes, block references, proxies, OLE frames
// and block records.
#include <memory>
#include <vector>

#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbMText.h"
#include "oda/DbOle2Frame.h"
#include "oda/DbProxyEntity.h"

namespace {
// The label, then the handle of the multiline text, when there is one.
void mtextHandleLine(CDwgExportImpl& dumper, OdDbMText* mtext) {
  // Takes over the text passed in and deletes it on return, so callers hand over the getter's
  // result directly and must not keep or delete it themselves. Null is accepted.
  std::unique_ptr<OdDbMText> owned(mtext);
  // Zero-filled, so without a multiline text the line is still written, with nothing after the
  // label.
  wchar_t handle[260] = {};
  if (owned)
    owned->objectId().handle().getIntoAsciiBuffer(handle, 260);
  dumper.line(2, L"AcDbMText Handle : %s", {handle});
}

// The first lines of attribute definitions and attributes alike.
template <class Attribute>
void dumpAttributeHead(CDwgExportImpl& dumper, const Attribute* a) {
  dumper.line(2, L"Adesk::UInt16 fieldLength : %d", {a->fieldLength()});
  dumper.line(2, L"Adesk::Boolean isConstant() : %d", {a->isConstant()});
  dumper.line(2, L"Adesk::Boolean isInvisible() : %d", {a->isInvisible()});
  dumper.line(2, L"Adesk::Boolean isVerifiable() : %d", {a->isVerifiable()});
  dumper.line(2, L"Adesk::Boolean isPreset() : %d", {a->isPreset()});
  // The string that tag() returns is put into OwnedText through out() and read back with get(). It
  // has to outlive the line call that prints it, so the holder is a named local.
  OwnedText tag;
  tag.out() = a->tag();
  dumper.line(2, L"ACHAR * tag() : %s", {tag.get()});
}
}  // namespace

void CDwgExportImpl::dumpAttributeDefinition(OdDbEntity* entity) {
  // The cast is unchecked, here and in the other entity methods of this class: the caller must
  // have established the entity's class before choosing the method.
  auto* a = static_cast<OdDbAttributeDefinition*>(entity);
  dumpAttributeHead(*this, a);
  // This flag is written as text through booleanText, while the flags of the shared head go out as
  // numbers with %d. A format and its argument have to be changed together.
  line(2, L"Adesk::Boolean lockPositionInBlock() : %s", {booleanText(a->lockPositionInBlock())});
  line(2, L"const ACHAR * tag() : %s", {a->tagConst()});
  {
    // The braces end the holder's life as soon as its line is written. The promptConst() text
    // below is passed straight on, with no holder.
    OwnedText prompt;
    prompt.out() = a->prompt();
    line(2, L"const ACHAR * prompt() : %s", {prompt.get()});
  }
  line(2, L"const ACHAR * promptConst() : %s", {a->promptConst()});
  line(2, L"bool isMTextAttributeDefinition() : %s", {booleanText(a->isMTextAttributeDefinition())});
  mtextHandleLine(*this, a->getMTextAttributeDefinition());
}

void CDwgExportImpl::dumpAttribute(OdDbEntity* entity) {
  auto* a = static_cast<OdDbAttribute*>(entity);
  dumpAttributeHead(*this, a);
  // Fixed text with no value: the attribute is not asked anything for this line.
  line(2, L"No Adesk::Boolean isReallyLocked()");
  line(2, L"Adesk::Boolean lockPositionInBlock() : %s", {booleanText(a->lockPositionInBlock())});
  line(2, L"bool isMTextAttribute() : %s", {booleanText(a->isMTextAttribute())});
  mtextHandleLine(*this, a->getMTextAttribute());
}

void CDwgExportImpl::dumpBlockReference(OdDbEntity* entity) {
  auto* b = static_cast<OdDbBlockReference*>(entity);
  line(2, L"AcGePoint3d position() : %s", {b->position()});
  line(2, L"double rotation() : %f", {b->rotation()});
  line(2, L"AcGeVector3d normal() : %s", {b->normal()});
  line(2, L"AcGeScale3d scaleFactors() : %s", {b->scaleFactors()});
  line(2, L"Adesk::Boolean isPlanar() : %d", {b->isPlanar()});
  OdGePlane plane;
  // Given a value beforehand because the planarity line is written whatever getPlane returns.
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdResult status = b->getPlane(plane, planarity);
  line(2, L"Acad::ErrorStatus getPlane() : %d", {status});
  line(3, L"AcDb::Planarity Planarity : %d", {planarity});
  OdGePoint3d origin;
  OdGeVector3d axis1, axis2;
  // The plane is taken apart only when getPlane succeeded. Otherwise origin and axes keep the
  // values they were constructed with, and their three lines are written all the same, so the dump
  // has the same number of lines in both cases.
  if (status == eOk)
    plane.getCoordSystem(origin, axis1, axis2);
  line(3, L"AcGePoint3d origin : %s", {origin});
  line(3, L"AcGeVector3d axis1() : %s", {axis1});
  line(3, L"AcGeVector3d axis2() : %s", {axis2});
  line(2, L"Adesk::Boolean treatAsAcDbBlockRefForExplode() : %d", {b->treatAsOdDbBlockRefForExplode()});
  idLines(2, L"ObjectId blockTableRecord :", b->blockTableRecord());
}

void CDwgExportImpl::dumpProxyEntity(OdDbEntity* entity) {
  auto* p = static_cast<OdDbProxyEntity*>(entity);
  line(2, L"const ACHAR * originalClassName() : %s", {p->originalClassName()});
  line(2, L"const ACHAR * originalDxfName() : %s", {p->originalDxfName()});
  line(2, L"AcDbProxyEntity::GraphicsMetafileType graphicsMetafileType() : %d", {p->graphicsMetafileType()});
  line(2, L"int proxyFlags() : %d", {p->proxyFlags()});
  line(2, L"const ACHAR * applicationDescription() : %s", {p->applicationDescription()});
  std::vector<OdDbObjectId> ids;
  std::vector<int32_t> types;
  // getReferences runs while the arguments of this line are built, so both lists are filled before
  // the loop below reads them.
  line(2, L"Acad::ErrorStatus getReferences() : %d", {p->getReferences(ids, types)});
  // The ids set the number of entries, and an empty list writes none. With three ids and two
  // types, the third entry is written with type -1.
  for (size_t i = 0; i < ids.size(); ++i) {
    line(3, L"ObjectId ReferenceId[%d]: ", {i});
    line(3, L"Handle : %s", {ids[i]});
    // A type list shorter than the ids is never read past: such ids have
    // no known type.
    line(3, L"int Referenctype[%d]: %d", {i, i < types.size() ? types[i] : -1});
  }
}

void CDwgExportImpl::dumpOle2Frame(OdDbEntity* entity) {
  auto* o = static_cast<OdDbOle2Frame*>(entity);
  OdGePoint3d location;
  o->getLocation(location);
  line(2, L"AcGePoint3d Location : %s", {location});
  line(2, L"int getType() : %d", {o->getType()});
  // Each text below gets its own zero-filled buffer, so a getter that writes nothing gives an
  // empty text and not the one read before it. The size passed to the getter must match the array.
  wchar_t text[260] = {};
  o->getUserType(text, 260);
  line(2, L"ACHAR * UserType : %s", {text});
  line(2, L"Adesk::UInt8 outputQuality() : %d", {o->outputQuality()});
  wchar_t linkName[260] = {};
  o->getLinkName(linkName, 260);
  line(2, L"ACHAR * LinkName : %s", {linkName});
  wchar_t linkPath[260] = {};
  o->getLinkPath(linkPath, 260);
  line(2, L"ACHAR * LinkPath : %s", {linkPath});
  line(2, L"AcDb::Visibility visibility() : %d", {o->visibility()});
  line(2, L"void position() : ");
  // Zeroed first, since all four sides are written without looking at the outcome of position().
  // The sides are whole numbers and are turned into doubles because the formats use %f.
  RECT rect{};
  o->position(rect);
  line(3, L"RECT left : %f ", {static_cast<double>(rect.left)});
  line(3, L"RECT top : %f ", {static_cast<double>(rect.top)});
  line(3, L"RECT right : %f ", {static_cast<double>(rect.right)});
  line(3, L"RECT bottom : %f ", {static_cast<double>(rect.bottom)});
  line(2, L"No Adesk::Boolean autoOutputQuality()");
  line(2, L"double rotation() : %f", {o->rotation()});
  line(2, L"double wcsWidth() : %f", {o->wcsWidth()});
  line(2, L"double wcsHeight() : %f", {o->wcsHeight()});
  line(2, L"double scaleWidth() : %f", {o->scaleWidth()});
  line(2, L"double scaleHeight() : %f", {o->scaleHeight()});
  line(2, L"Adesk::Boolean lockAspect() : %d", {o->lockAspect()});
}

void CDwgExportImpl::dumpBlockTableRecord(OdDbBlockTableRecord* record) {
  {
    OwnedText name;
    record->getName(name.out());
    line(2, L"Name :< %s >", {name.get()});
  }
  line(2, L"Adesk::Boolean isFromExternalReference() : %s", {booleanText(record->isFromExternalReference())});
  {
    OwnedText path;
    // The call that fills path sits in the arguments of the status line, so this line must come
    // before the one that prints the path. Swapped, the path would be printed before it was
    // fetched. The comments further down follow the same order.
    line(2, L"Acad::ErrorStatus pathName() : %d", {record->pathName(path.out())});
    line(3, L"const ACHAR * pathName : %s", {path.get()});
  }
  line(2, L"Adesk::Boolean hasAttributeDefinitions() : %s", {booleanText(record->hasAttributeDefinitions())});
  line(2, L"Adesk::Boolean hasPreviewIcon() : %s", {booleanText(record->hasPreviewIcon())});
  line(2, L"Adesk::Boolean isAnonymous() : %s", {booleanText(record->isAnonymous())});
  line(2, L"AcDbBlockTableRecord::BlockScaling blockScaling() : %d", {record->blockScaling()});
  line(2, L"AcDb::UnitsValue blockInsertUnits() : %d", {record->blockInsertUnits()});
  line(2, L"Adesk::Boolean explodable() : %s", {booleanText(record->explodable())});
  line(2, L"AcGePoint3d origin() : %s", {record->origin()});
  {
    OwnedText comments;
    line(2, L"Acad::ErrorStatus comments() : %d", {record->comments(comments.out())});
    line(3, L"const ACHAR * Comments : %s", {comments.get()});
  }
  line(2, L"AcDb::XrefStatus xrefStatus() : %d", {record->xrefStatus()});
  line(2, L"Adesk::Boolean isUnloaded() : %s", {booleanText(record->isUnloaded())});
  // The record's own part is closed, and a blank line written, before its entities begin, so they
  // stand after the end marker and not inside it.
  line(1, L"AcDbSymbolTable End");
  line(0, L"");
  // The walk uses the same record pointer, so the caller must keep the record open until this
  // method returns.
  dumpBlockEntities(record);
}
