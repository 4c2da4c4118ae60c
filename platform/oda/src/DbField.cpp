// Fields: reading and writing codes, children, attached objects, the
// evaluation pass and filing. The evaluators are in FieldEvaluators.cpp and
// FieldExpression.cpp.
#include "oda/DbField.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "Builtin.h"
#include "DbStub.h"
#include "FieldCode.h"
#include "oda/DbDatabase.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbField, OdDbObject, odNewBuiltin<OdDbField>, L"AcDbField", L"FIELD")

namespace {

// The evaluation every field brought up to date belongs to: a new one for
// each evaluation a caller asks for.
uint64_t& currentEvaluation() {
  // Being per thread, the counter of one thread does not make another's fields look out of date.
  // evaluate raises it before any field compares against it, so a stamp of 0 means the field
  // belongs to no pass.
  static thread_local uint64_t evaluation = 0;
  return evaluation;
}

const wchar_t kErrorText[] = L"#####";

OdString idNumber(const OdDbObjectId& id) {
  // The number is the stub's address in decimal, so it means something only while that stub lives
  // in this process. That is why stored code refers to objects by position in m_objectIds instead.
  return std::to_wstring(reinterpret_cast<uintptr_t>(id.stub()));
}

// The code without the markers around it, when the whole code is one
// marked field.
std::wstring withoutMarkers(const std::wstring& code) {
  // The length test comes first so that the subtractions from size() cannot wrap.
  if (code.size() >= 4 && code.compare(0, 2, L"%<") == 0 && code.compare(code.size() - 2, 2, L">%") == 0) {
    size_t end = 0;
    // In "%<a>% %<b>%" the first marker is matched at position 5, not at the end, so that code is
    // kept whole.
    if (qvfield::matchingEnd(code, 0, end) && end == code.size())
      return code.substr(2, code.size() - 4);
  }
  return code;
}

}  // namespace

OdDbField::OdDbField() = default;

// Pending children have no database to own them, so the field deletes them; the null slots of
// children in a database are harmless to delete.
OdDbField::~OdDbField() {
  for (OdDbField* child : m_pendingChildren)
    delete child;
}

void OdDbField::clearChildren() {
  // m_children and m_pendingChildren run in parallel: a slot holds either a pending pointer or the
  // id of a child in the database. Both lists must grow and shrink together.
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_pendingChildren[i]) {
      delete m_pendingChildren[i];
      continue;
    }
    OdDbObject* child = nullptr;
    if (oddbOpenObject(child, m_children[i], OdDb::kForWrite) == eOk) {
      // A child that has since passed to another owner is left alone.
      if (child->ownerId() == objectId())
        child->erase();
      child->close();
    }
  }
  m_children.clear();
  m_pendingChildren.clear();
}

void OdDbField::adoptChild(OdDbField* child) {
  if (child->isDBRO()) {
    // The child is already in a database, so only its owner changes, and it stays open for whoever
    // opened it.
    child->setOwnerId(objectId());
    m_children.push_back(child->objectId());
    m_pendingChildren.push_back(nullptr);
    return;
  }
  if (database()) {
    // Adding the child to the database happens here, so closing it does too.
    database()->addOdDbObject(child, objectId());
    child->close();
    m_children.push_back(child->objectId());
    m_pendingChildren.push_back(nullptr);
    return;
  }
  // With no database yet, an empty id holds the child's place until addedToDatabase fills it in.
  m_children.emplace_back();
  m_pendingChildren.push_back(child);
}

// Checks the code first, then drops the old children and results and rebuilds the code with
// placeholders for children and objects. A code that cannot be split, or that names a missing
// child, returns eInvalidInput with the field unchanged. Object ids must be set beforehand,
// because numbers in the code are matched against them.
OdResult OdDbField::setFieldCode(const OdString& code, int flags, OdDbFieldArray* children) {
  assertWriteEnabled();
  bool textField = (flags & kTextField) != 0;
  // In a text field a marked part is a child, even when it makes up the whole text, so its markers
  // must stay.
  std::wstring given = textField ? code.str() : withoutMarkers(code.str());
  // Children named by position must all be there before anything changes.
  std::vector<OdDbField*> offered;
  if (children)
    for (OdDbField* child : *children)
      offered.push_back(child);
  std::vector<qvfield::Piece> pieces;
  if (!qvfield::splitCode(given, pieces))
    return eInvalidInput;
  for (const qvfield::Piece& piece : pieces)
    if (piece.kind == qvfield::Piece::kChildIndex && (piece.number < 0 || piece.number >= static_cast<long long>(offered.size())))
      return eInvalidInput;

  clearChildren();
  m_textField = textField;
  m_data.clear();
  m_format = OdString();
  m_value = OdValue();
  m_text = OdString();
  m_status = kNotYetEvaluated;
  m_evaluation = 0;
  // Maps each offered position to the slot the child received, with -1 for not adopted. A code
  // that names child 1 and then child 0 puts them in slots 0 and 1, and a child named twice is
  // adopted once.
  std::vector<int> adoptedAt(offered.size(), -1);
  std::wstring stored;
  for (const qvfield::Piece& piece : pieces) {
    switch (piece.kind) {
      case qvfield::Piece::kText:
        stored += piece.text;
        break;
      case qvfield::Piece::kChildIndex: {
        auto index = static_cast<size_t>(piece.number);
        if (adoptedAt[index] < 0) {
          adoptedAt[index] = static_cast<int>(m_children.size());
          adoptChild(offered[index]);
        }
        stored += qvfield::childPlaceholder(adoptedAt[index]);
        break;
      }
      case qvfield::Piece::kObjectNumber: {
        int found = -1;
        for (size_t i = 0; i < m_objectIds.size() && found < 0; ++i)
          if (idNumber(m_objectIds[i]).str() == piece.text)
            found = static_cast<int>(i);
        // A number that matches none of the field's ids stays in the code as it was given.
        stored += found >= 0 ? qvfield::objectPlaceholder(found) : L"%<\\_ObjId " + piece.text + L">%";
        break;
      }
      case qvfield::Piece::kObjectIndex:
        stored += piece.number >= 0 && piece.number < static_cast<long long>(m_objectIds.size())
                      ? qvfield::objectPlaceholder(static_cast<int>(piece.number))
                      : L"%<\\_ObjId >%";
        break;
      case qvfield::Piece::kNested: {
        int index = -1;
        // An offered child with the same code is preferred to a new one. Skipping adopted children
        // lets two equal nested codes pair up with two equal offered children.
        for (size_t i = 0; i < offered.size() && index < 0; ++i)
          if (adoptedAt[i] < 0 && withoutMarkers(offered[i]->getFieldCode(0).str()) == piece.text) {
            adoptedAt[i] = static_cast<int>(m_children.size());
            adoptChild(offered[i]);
            index = adoptedAt[i];
          }
        if (index < 0) {
          auto* child = new OdDbField;
          OdDbObjectIdArray ids;
          for (const OdDbObjectId& id : m_objectIds)
            ids.append(id);
          // The ids must reach the child before its code does, since its own setFieldCode matches
          // object numbers against them.
          oddbSetFieldObjectIds(child, ids);
          if (child->setFieldCode(piece.text, 0) != eOk) {
            delete child;
            // A nested code the child refuses stays in the parent as marked text, and the parent
            // still succeeds.
            stored += L"%<" + piece.text + L">%";
            break;
          }
          index = static_cast<int>(m_children.size());
          adoptChild(child);
        }
        stored += qvfield::childPlaceholder(index);
        break;
      }
    }
  }
  // Children offered and not named still go to the field, after the others.
  for (size_t i = 0; i < offered.size(); ++i)
    if (adoptedAt[i] < 0)
      adoptChild(offered[i]);
  m_code = stored;
  m_evaluatorId = OdString();
  m_body = OdString();
  if (!m_textField) {
    qvfield::EvaluatorCode parts = qvfield::splitEvaluatorCode(stored);
    m_evaluatorId = parts.evaluatorId;
    m_body = parts.body;
    m_format = parts.format;
    // compile runs last because it is handed the field and may need the evaluator id, body, format
    // and children set above.
    if (const OdFieldEvaluator* evaluator = odFindFieldEvaluator(m_evaluatorId))
      evaluator->compile(this);
  }
  return eOk;
}

// Gives one of three forms: the evaluated text, the code with child placeholders (kFieldCode), or
// the code with each child's own code written out. kAddMarkers wraps either code form, but not
// that of a text field.
OdString OdDbField::getFieldCode(int flags) const {
  if (flags & kEvaluatedText) {
    if (!m_textField)
      return m_status == kNotYetEvaluated ? OdString() : m_text;
    // A text field joins its plain parts with the evaluated text of its children on each call, so
    // it does not depend on m_text.
    std::wstring text;
    qvfield::forEachPiece(m_code.str(), [&](const qvfield::Piece& piece) {
      if (piece.kind == qvfield::Piece::kChildIndex) {
        OdDbField* child = qvfield::childAt(*this, static_cast<int>(piece.number));
        text += child ? child->getFieldCode(kEvaluatedText).str() : L"";
      } else {
        text += piece.kind == qvfield::Piece::kText ? piece.text : L"";
      }
    });
    return text;
  }
  std::wstring code;
  qvfield::forEachPiece(m_code.str(), [&](const qvfield::Piece& piece) {
    switch (piece.kind) {
      case qvfield::Piece::kChildIndex:
        if (flags & kFieldCode) {
          code += qvfield::childPlaceholder(static_cast<int>(piece.number));
        } else {
          OdDbField* child = qvfield::childAt(*this, static_cast<int>(piece.number));
          // The child's own markers are stripped before a pair is added, so they do not appear
          // twice.
          code += L"%<" + (child ? withoutMarkers(child->getFieldCode(0).str()) : std::wstring()) + L">%";
        }
        break;
      case qvfield::Piece::kObjectIndex:
        // The stored position becomes the object's current number, which setFieldCode can match
        // again when it is given the same ids.
        code += L"%<\\_ObjId " + idNumber(getObjectId(static_cast<int>(piece.number))).str() + L">%";
        break;
      case qvfield::Piece::kObjectNumber:
        code += L"%<\\_ObjId " + piece.text + L">%";
        break;
      default:
        code += piece.text;
        break;
    }
  });
  if (!m_textField && (flags & kAddMarkers))
    code = L"%<" + code + L">%";
  return code;
}

void OdDbField::setEvaluatorId(const OdString& id) {
  assertWriteEnabled();
  m_evaluatorId = id;
}

void OdDbField::setFormat(const OdString& format) {
  assertWriteEnabled();
  m_format = format;
  // The kept value is formatted anew without evaluating; a failed field goes on showing its error
  // text.
  if (m_status == kSuccess)
    m_text = m_value.format(m_format);
}

void OdDbField::setEvaluationOption(int option) {
  assertWriteEnabled();
  m_evalOption = option;
}

OdValue OdDbField::getValue() const {
  return m_textField ? qvfield::textFieldValue(*this) : m_value;
}

OdValue OdDbField::getData(const OdString& key) const {
  auto it = m_data.find(key);
  // find is used so that asking for an absent key gives an empty value without adding an entry.
  return it == m_data.end() ? OdValue() : it->second;
}

void OdDbField::setData(const OdString& key, const OdValue& value) {
  m_data[key] = value;
}

OdDbObjectId OdDbField::childId(int index) const {
  return index >= 0 && index < childCount() ? m_children[static_cast<size_t>(index)] : OdDbObjectId();
}

OdResult OdDbField::getChild(int index, OdDbField*& child, OdDb::OpenMode mode) const {
  child = nullptr;
  if (index < 0 || index >= childCount())
    return eInvalidIndex;
  // A pending child is handed out directly, without being opened, so the mode has no effect on it.
  if (m_pendingChildren[static_cast<size_t>(index)]) {
    child = m_pendingChildren[static_cast<size_t>(index)];
    return eOk;
  }
  return oddbOpenObjectAs(child, m_children[static_cast<size_t>(index)], mode);
}

OdDbObjectId OdDbField::getObjectId(int index) const {
  return index >= 0 && index < objectIdCount() ? m_objectIds[static_cast<size_t>(index)] : OdDbObjectId();
}

OdResult OdDbField::postInDatabase(OdDbDatabase* database) {
  if (isDBRO())
    return eAlreadyInDb;
  if (!database)
    return eNoDatabase;
  database->addOdDbObject(this, OdDbObjectId());
  return eOk;
}

void OdDbField::addedToDatabase() {
  for (size_t i = 0; i < m_children.size(); ++i) {
    OdDbField* child = m_pendingChildren[i];
    if (!child)
      continue;
    // The slot is cleared because the database takes the child over, and the destructor must not
    // delete it as well.
    m_pendingChildren[i] = nullptr;
    database()->addOdDbObject(child, objectId());
    child->close();
    m_children[i] = child->objectId();
  }
}

void OdDbField::fail(EvalStatus status) {
  m_status = status;
  // The old value is dropped too, so a failed field does not offer a stale result.
  m_value = OdValue();
  m_text = kErrorText;
}

OdResult OdDbField::evaluate(int context, OdDbDatabase* database) {
  // Option and context are compared as bits: option 3 with context 4 shares none, so the field is
  // left alone and eOk returned. Only the field asked for is tested, as evaluateWithin does not
  // look at the children's options.
  if (!(m_evalOption & context))
    return eOk;
  assertWriteEnabled();
  // A new number makes the stamps left by earlier passes out of date, so those fields are worked
  // out again.
  ++currentEvaluation();
  return evaluateWithin(context, database) ? eOk : eInvalidInput;
}

bool OdDbField::evaluateWithin(int context, OdDbDatabase* database) {
  // The field has been reached again through its own children; stopping here ends what would be
  // endless recursion, and it counts as a failure.
  if (m_evaluating)
    return false;
  // A field reached twice in one pass is worked out once, and its first outcome is repeated.
  if (m_evaluation == currentEvaluation() && m_status != kNotYetEvaluated)
    return m_status == kSuccess;
  m_evaluating = true;
  if (!database)
    database = this->database() ? this->database() : oddbHostApplicationServices()->workingDatabase();
  // A child that fails shows its error inside the parent's text; the
  // parent's evaluator decides what a failed child means for it.
  for (int i = 0; i < childCount(); ++i)
    if (OdDbField* child = qvfield::childAt(*this, i))
      child->evaluateWithin(context, database);
  if (m_textField) {
    m_value = qvfield::textFieldValue(*this);
    m_text = getFieldCode(kEvaluatedText);
    // A text field succeeds even when a child fails; the child's error text simply appears within
    // it.
    m_status = kSuccess;
  } else if (const OdFieldEvaluator* evaluator = odFindFieldEvaluator(m_evaluatorId)) {
    OdValue value;
    if (evaluator->evaluate(this, database, value)) {
      m_value = value;
      m_text = value.format(m_format);
      m_status = kSuccess;
    } else {
      fail(kOtherError);
    }
  } else {
    fail(kEvaluatorNotFound);
  }
  // Failures are stamped as well, so a failed field is not tried again within the same pass.
  m_evaluation = currentEvaluation();
  m_evaluating = false;
  return m_status == kSuccess;
}

void OdDbField::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  odWriteField(filer, m_code);
  odWriteField(filer, m_evaluatorId);
  odWriteField(filer, m_body);
  odWriteField(filer, m_format);
  odWriteField(filer, m_textField);
  odWriteField(filer, static_cast<int32_t>(m_evalOption));
  odWriteField(filer, m_children);
  odWriteField(filer, m_objectIds);
  filer->wrInt32(static_cast<int32_t>(m_data.size()));
  for (const auto& entry : m_data) {
    odWriteField(filer, entry.first);
    odWriteField(filer, entry.second);
  }
  odWriteField(filer, m_value);
  odWriteField(filer, m_text);
  // The result and status are filed with the code, so a field that was read can show its text
  // before it is evaluated again.
  odWriteField(filer, m_status);
}

OdResult OdDbField::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbObject::dwgInFields(filer);
  if (result != eOk)
    return result;
  for (OdDbField* child : m_pendingChildren)
    delete child;
  odReadField(filer, m_code);
  odReadField(filer, m_evaluatorId);
  odReadField(filer, m_body);
  odReadField(filer, m_format);
  odReadField(filer, m_textField);
  int32_t option = 0;
  odReadField(filer, option);
  m_evalOption = option;
  odReadField(filer, m_children);
  // Children come back as ids, so each gets an empty pending slot to keep the two lists the same
  // length.
  m_pendingChildren.assign(m_children.size(), nullptr);
  odReadField(filer, m_objectIds);
  int32_t count = filer->rdInt32();
  if (count < 0)
    throw OdError(eFileError);
  m_data.clear();
  for (int32_t i = 0; i < count; ++i) {
    OdString key;
    OdValue value;
    odReadField(filer, key);
    odReadField(filer, value);
    m_data[key] = value;
  }
  odReadField(filer, m_value);
  odReadField(filer, m_text);
  odReadField(filer, m_status);
  // 0 matches no running pass, so the next evaluation works the field out again even if the status
  // read was success.
  m_evaluation = 0;
  return eOk;
}

OdResult oddbSetFieldObjectIds(OdDbField* field, const OdDbObjectIdArray& ids) {
  if (!field)
    return eInvalidInput;
  field->assertWriteEnabled();
  // Placeholders in the stored code point into this list by position, so a list in another order
  // makes existing code refer to other objects.
  field->m_objectIds.assign(ids.begin(), ids.end());
  return eOk;
}

bool oddbIsValidOdDbStubPtr(const OdDbStub* stub, const OdDbDatabase* database) {
  return database && database->ownsStub(stub);
}

// By default there is nothing to prepare; an evaluator that needs a step when the code is set
// overrides this.
void OdFieldEvaluator::compile(OdDbField*) const {}
