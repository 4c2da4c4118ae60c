// The field engine's evaluators of variables, DIESEL expressions and
// object properties, and the look-up of evaluators by name.
#include <cmath>
#include <cwctype>
#include <string>

#include "DbStub.h"
#include "FieldCode.h"
#include "FieldExpression.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbMText.h"
#include "oda/DbTable.h"
#include "oda/DbText.h"

namespace {

std::wstring trimmed(const std::wstring& text) {
  size_t first = text.find_first_not_of(L" \t");
  // Text of blanks alone returns here, so the search from the end below always finds a character.
  if (first == std::wstring::npos)
    return L"";
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// The first word of the body (up to a blank or a backslash).
std::wstring firstWord(const std::wstring& body) {
  std::wstring text = trimmed(body);
  size_t end = text.find_first_of(L" \t\\");
  // When no separator is found, end is npos and the whole text is the word. " Date \x" gives
  // "Date".
  return text.substr(0, end);
}

bool hostVariable(const std::wstring& name, OdValue& value) {
  return oddbHostApplicationServices()->getSysVarValue(name, value);
}

// Evaluates a named variable. compile stores the name as field data and evaluate reads it from
// there, not from the body, so a field that was not compiled has no name and fails. The current
// time comes first, then the drawing's own properties, then the host's variables.
class VariableEvaluator : public OdFieldEvaluator {
public:
  const wchar_t* evaluatorId() const override { return L"AcVar"; }
  void compile(OdDbField* field) const override { field->setData(L"Variable", OdValue(firstWord(field->body().str()))); }
  bool evaluate(OdDbField* field, OdDbDatabase* database, OdValue& value) const override {
    OdString name;
    field->getData(L"Variable").get(name);
    if (name.isEmpty())
      return false;
    if (name.iCompare(L"Date") == 0) {
      value.set(OdTimeStamp(OdTimeStamp::kInitLocalTime));
      return true;
    }
    // Without a database the drawing's names are not known here, and the look-up goes on to the
    // host.
    if (database) {
      const OdDbSummaryInfo& info = database->summaryInfo();
      struct Known {
        const wchar_t* name;
        OdString text;
      };
      const Known known[] = {{L"Filename", database->getFilename()}, {L"Author", info.author},
                             {L"Title", info.title},                 {L"Subject", info.subject},
                             {L"Keywords", info.keywords},           {L"Comments", info.comments}};
      // A match ends the search even when its text is empty, so an empty title gives an empty
      // value and the host is not asked for a variable of that name.
      for (const Known& entry : known)
        if (name.iCompare(entry.name) == 0) {
          value.set(entry.text);
          return true;
        }
    }
    return hostVariable(name.str(), value);
  }
};

// $(getvar,name) and plain text, nested: "$(getvar,$(getvar,x))".
class DieselEvaluator : public OdFieldEvaluator {
public:
  const wchar_t* evaluatorId() const override { return L"AcDiesel"; }
  bool evaluate(OdDbField* field, OdDbDatabase*, OdValue& value) const override {
    std::wstring text = trimmed(field->body().str());
    size_t pos = 0;
    std::wstring result;
    // The whole body must expand; one failed call anywhere gives no value rather than a partial
    // text.
    if (!expand(text, pos, result, 0) || pos != text.size())
      return false;
    value.set(OdString(result));
    return true;
  }

private:
  // Text up to the end or (inside a call) a "," or ")" at this level.
  static bool expand(const std::wstring& text, size_t& pos, std::wstring& out, int depth) {
    // Bounds the recursion, which goes one level deeper for each call nested in another.
    if (depth > 16)
      return false;
    while (pos < text.size()) {
      // The separator is left unread for the caller, which needs it to tell another argument from
      // the end of the call. At depth 0 commas and parentheses are ordinary text.
      if (depth > 0 && (text[pos] == L',' || text[pos] == L')'))
        return true;
      if (text.compare(pos, 2, L"$(") == 0) {
        pos += 2;
        // Starts with one empty argument, and each comma adds the next. "$(getvar,x)" collects
        // "getvar", steps over the comma, collects "x" and ends at the parenthesis with two
        // arguments; a nested call is replaced by its result before the outer call is made.
        std::vector<std::wstring> arguments(1);
        for (;;) {
          if (!expand(text, pos, arguments.back(), depth + 1) || pos >= text.size())
            return false;
          // Steps over the separator in either case; the inner expand stopped at a comma or a
          // closing parenthesis, so what is not the one is the other.
          if (text[pos++] == L')')
            break;
          arguments.emplace_back();
        }
        std::wstring called;
        if (!call(arguments, called))
          return false;
        out += called;
        continue;
      }
      out += text[pos++];
    }
    // Running out of text inside a call means its closing parenthesis is missing, which is a
    // failure.
    return depth == 0;
  }

  static bool call(const std::vector<std::wstring>& arguments, std::wstring& out) {
    // getvar with exactly one name is the one function known; anything else makes the whole
    // expression fail.
    if (arguments.size() != 2 || OdString(trimmed(arguments[0])).iCompare(L"getvar") != 0)
      return false;
    OdValue value;
    if (!hostVariable(trimmed(arguments[1]), value))
      return false;
    double number = 0;
    // Doubles are written with up to 15 significant digits and no trailing zeros, so 2.50 becomes
    // "2.5"; other types use the value's own editing format.
    if (value.getNumber(number) && value.dataType() == OdValue::kDouble) {
      wchar_t text[64];
      swprintf(text, 64, L"%.15g", number);
      out = text;
    } else {
      out = value.format(OdString(), OdValue::kForEditing).str();
    }
    return true;
  }
};

// "Object(%<\_ObjIdx n>%).Property".
class ObjectPropertyEvaluator : public OdFieldEvaluator {
public:
  const wchar_t* evaluatorId() const override { return L"AcObjProp"; }
  void compile(OdDbField* field) const override {
    std::wstring body = field->body().str();
    // Searches from the end, so an earlier ")." inside the parentheses is not taken for the start
    // of the property. "Object(%<\_ObjIdx 0>%).Radius" stores "Radius".
    size_t dot = body.rfind(L").");
    if (dot != std::wstring::npos)
      field->setData(L"ObjectPropertyName", OdValue(firstWord(body.substr(dot + 2))));
  }
  bool evaluate(OdDbField* field, OdDbDatabase*, OdValue& value) const override {
    OdString property;
    field->getData(L"ObjectPropertyName").get(property);
    std::vector<qvfield::Piece> pieces;
    qvfield::splitCode(field->body().str(), pieces);
    OdDbObjectId id;
    // The body names its object by position in the field's list of attached objects; should it
    // hold several indexes, the last one counts.
    for (const qvfield::Piece& piece : pieces)
      if (piece.kind == qvfield::Piece::kObjectIndex)
        id = field->getObjectId(static_cast<int>(piece.number));
    if (property.isEmpty() || id.isNull() || id.isErased())
      return false;
    // Uses stubObject instead of opening the entity, as childAt does for fields. An object that is
    // no entity fails the cast and gives no value.
    auto* entity = odrxCast<OdDbEntity>(stubObject(id));
    return entity && propertyOf(entity, property, value);
  }

private:
  static bool propertyOf(const OdDbEntity* entity, const OdString& name, OdValue& value) {
    // Property names match without regard to case. Layer, Handle and Color are tried first and
    // work for entities of any class; after them the class decides, and a name its branch does not
    // know returns false.
    auto is = [&](const wchar_t* wanted) { return name.iCompare(wanted) == 0; };
    if (is(L"Layer")) {
      value.set(entity->layer());
    } else if (is(L"Handle")) {
      wchar_t handle[32];
      entity->objectId().getHandle().getIntoAsciiBuffer(handle, 32);
      value.set(OdString(handle));
    } else if (is(L"Color")) {
      value.set(static_cast<int32_t>(entity->colorIndex()));
    } else if (auto* circle = odrxCast<OdDbCircle>(entity)) {
      // A radius of 2 gives diameter 4, circumference 4 pi and area 4 pi. The unit type passed
      // with each value keeps lengths and areas apart for later formatting.
      double r = circle->radius();
      if (is(L"Radius")) value.set(r, OdValue::kDistance);
      else if (is(L"Diameter")) value.set(2 * r, OdValue::kDistance);
      else if (is(L"Circumference")) value.set(2 * M_PI * r, OdValue::kDistance);
      else if (is(L"Area")) value.set(M_PI * r * r, OdValue::kArea);
      else return false;
    } else if (auto* line = odrxCast<OdDbLine>(entity)) {
      // The length uses all three coordinates, but the angle is that of the XY projection, in
      // radians from -pi to pi.
      OdGeVector3d along = line->endPoint() - line->startPoint();
      if (is(L"Length")) value.set(along.length(), OdValue::kDistance);
      else if (is(L"Angle")) value.set(std::atan2(along.y, along.x), OdValue::kAngle);
      else return false;
    } else if (auto* text = odrxCast<OdDbText>(entity)) {
      if (!is(L"TextString")) return false;
      value.set(text->textString());
    } else if (auto* mtext = odrxCast<OdDbMText>(entity)) {
      if (!is(L"Contents") && !is(L"TextString")) return false;
      value.set(mtext->contentsText());
    } else if (auto* table = odrxCast<OdDbTable>(entity)) {
      if (is(L"Rows")) value.set(static_cast<int32_t>(table->numRows()));
      else if (is(L"Columns")) value.set(static_cast<int32_t>(table->numColumns()));
      else return false;
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

const OdFieldEvaluator* odFindFieldEvaluator(const OdString& evaluatorId) {
  static const VariableEvaluator variable;
  static const DieselEvaluator diesel;
  static const ObjectPropertyEvaluator property;
  // The evaluators hold no data of their own and live as long as the program, so callers share the
  // returned pointer and must not delete it. A new evaluator has to be listed here to be found.
  static const OdFieldEvaluator* const evaluators[] = {&variable, &diesel, &property, &odExpressionEvaluator()};
  for (const OdFieldEvaluator* evaluator : evaluators)
    if (evaluatorId.iCompare(evaluator->evaluatorId()) == 0)
      return evaluator;
  // An unknown name gives nullptr, which the caller must check.
  return nullptr;
}
