// AcExpr expressions:
//   expression := term (("+" | "-") term)*
//   term       := power (("*" | "/") power)*
//   power      := unary ("^" power)?
//   unary      := ("+" | "-") unary | primary
//   primary    := number | cell | child | "(" expression ")"
//               | ("Sum" | "Average" | "Count") "(" argument ("," argument)* ")"
//               | "Table" "(" object ")" "." (cell | "Evaluate" "(" expression ")")
//   argument   := cell ":" cell | expression
//   cell       := letters digits          (A1, ab12: column letters, row from 1)
//   child      := "%<\_FldIdx n>%"        object := "%<\_ObjIdx n>%"
// Blanks separate nothing. An empty cell counts as 0; Sum, Average and
// Count take the numbers of their cells and pass over the rest.
#include "FieldExpression.h"

#include <cmath>
#include <cwctype>
#include <vector>

#include "DbStub.h"
#include "FieldCode.h"
#include "oda/DbTable.h"

namespace {

// Bounds the parser's recursion. expression, power and unary each add a level, so one pair of
// parentheses costs two: 31 nested pairs around a number pass, and a 32nd is refused.
constexpr int kMaxDepth = 64;

// Holds a result in one of two states: with isNumber set the result is in number, otherwise value
// keeps what a cell or child gave, untouched. That lets a field that is just one cell yield
// something other than a number; numeric() makes the switch once arithmetic needs it.
struct Operand {
  bool isNumber = false;
  double number = 0;
  OdValue value;  // what a lone operand stands for
};

// The table the field belongs to: its owner, or its owner's owner when it is
// a child of a text field.
const OdDbTable* owningTable(const OdDbField& field) {
  OdDbObjectId owner = field.ownerId();
  // Climbs for as long as the owner is itself a field. The limit of 16 steps ends the walk even if
  // the owner links form a loop.
  for (int step = 0; step < 16 && owner.isValid() && !owner.isErased(); ++step) {
    OdDbObject* object = stubObject(owner);
    if (auto* table = odrxCast<OdDbTable>(object))
      return table;
    if (!odrxCast<OdDbField>(object))
      return nullptr;
    owner = object->ownerId();
  }
  return nullptr;
}

class Parser {
public:
  Parser(const std::wstring& text, const OdDbField& field, OdDbDatabase* database)
      : m_text(text), m_field(field), m_database(database), m_table(owningTable(field)) {}

  // Text left over after a complete expression is a failure, so "1 2" does not read as 1.
  bool parse(Operand& result) {
    if (!expression(result))
      return false;
    blanks();
    return m_pos == m_text.size();
  }

private:
  void blanks() {
    while (m_pos < m_text.size() && iswspace(static_cast<wint_t>(m_text[m_pos])))
      ++m_pos;
  }
  bool take(wchar_t c) {
    blanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // Skips blanks first, so m_pos stands on the returned character and a caller may step past it
  // with ++m_pos. The end of the text gives a null character, which matches no operator.
  wchar_t peek() {
    blanks();
    return m_pos < m_text.size() ? m_text[m_pos] : L'\0';
  }

  static bool toNumber(const OdValue& value, double& number) {
    if (value.getNumber(number))
      return std::isfinite(number);
    if (value.isEmpty()) {
      number = 0;
      return true;
    }
    return false;
  }
  // Converts in place, so a value is turned into a number at most once. Text that gives no number
  // fails here, and with it the whole expression.
  static bool numeric(Operand& operand) {
    if (!operand.isNumber) {
      if (!toNumber(operand.value, operand.number))
        return false;
      operand.isNumber = true;
    }
    return std::isfinite(operand.number);
  }
  static Operand numberOperand(double number) {
    Operand operand;
    operand.isNumber = true;
    operand.number = number;
    return operand;
  }

  // A failing path returns with m_depth still raised. That does no harm, because a false from here
  // ends the entire parse.
  bool expression(Operand& result) {
    if (++m_depth > kMaxDepth)
      return false;
    bool ok = sum(result);
    --m_depth;
    return ok;
  }

  // The loop makes the operators group to the left: 10-4-3 is (10-4)-3 = 3. Operands are converted
  // only after an operator was seen, so a lone term passes through with its value intact.
  bool sum(Operand& result) {
    if (!term(result))
      return false;
    for (;;) {
      wchar_t op = peek();
      if (op != L'+' && op != L'-')
        return true;
      ++m_pos;
      Operand right;
      if (!term(right) || !numeric(result) || !numeric(right))
        return false;
      result = numberOperand(op == L'+' ? result.number + right.number : result.number - right.number);
    }
  }

  bool term(Operand& result) {
    if (!power(result))
      return false;
    for (;;) {
      wchar_t op = peek();
      if (op != L'*' && op != L'/')
        return true;
      ++m_pos;
      Operand right;
      if (!power(right) || !numeric(result) || !numeric(right))
        return false;
      // Refused before dividing, so 0/0 and 1/0 both fail.
      if (op == L'/' && right.number == 0)
        return false;
      result = numberOperand(op == L'*' ? result.number * right.number : result.number / right.number);
      if (!std::isfinite(result.number))
        return false;
    }
  }

  // The recursion on the right makes powers group to the right: 2^3^2 is 2^9 = 512. The base is
  // read by unary, so a sign binds tighter than the power and -2^2 is (-2)^2 = 4.
  bool power(Operand& result) {
    if (++m_depth > kMaxDepth)
      return false;
    bool ok = unary(result);
    if (ok && take(L'^')) {
      Operand exponent;
      ok = power(exponent) && numeric(result) && numeric(exponent);
      if (ok) {
        result = numberOperand(std::pow(result.number, exponent.number));
        // Catches overflow, zero to a negative power, and the NaN that pow gives for a negative
        // base with a fractional exponent.
        ok = std::isfinite(result.number);
      }
    }
    --m_depth;
    return ok;
  }

  // Any sign, even a plus, demands a number: A1 alone may hold text, while +A1 then fails.
  bool unary(Operand& result) {
    wchar_t sign = peek();
    if (sign != L'+' && sign != L'-')
      return primary(result);
    ++m_pos;
    if (++m_depth > kMaxDepth)
      return false;
    bool ok = unary(result) && numeric(result);
    --m_depth;
    if (ok && sign == L'-')
      result = numberOperand(-result.number);
    return ok;
  }

  // The first character picks the form. peek() has already skipped blanks, which childValue relies
  // on because placeholder() does not skip them itself.
  bool primary(Operand& result) {
    wchar_t c = peek();
    if (c == L'(') {
      ++m_pos;
      return expression(result) && take(L')');
    }
    if (iswdigit(static_cast<wint_t>(c)) || c == L'.')
      return number(result);
    if (m_text.compare(m_pos, 2, L"%<") == 0)
      return childValue(result);
    if (!iswalpha(static_cast<wint_t>(c)))
      return false;
    size_t start = m_pos;
    std::wstring name = letters();
    // A digit directly after the letters marks a cell, so the position goes back and cellReference
    // reads the whole name again. Without the digit the letters can only be Table or a function
    // name, compared without regard to case.
    if (m_pos < m_text.size() && iswdigit(static_cast<wint_t>(m_text[m_pos]))) {
      m_pos = start;
      int row = 0, column = 0;
      return cellReference(row, column) && cellValue(m_table, row, column, result);
    }
    OdString word(name);
    if (word.iCompare(L"Table") == 0)
      return tableReference(result);
    if (word.iCompare(L"Sum") == 0 || word.iCompare(L"Average") == 0 || word.iCompare(L"Count") == 0)
      return function(word, result);
    return false;
  }

  // Takes only ASCII letters, since cellReference computes the column from the distance to 'A'.
  std::wstring letters() {
    size_t start = m_pos;
    while (m_pos < m_text.size() && iswalpha(static_cast<wint_t>(m_text[m_pos])) && m_text[m_pos] < 128)
      ++m_pos;
    return m_text.substr(start, m_pos - start);
  }

  bool number(Operand& result) {
    size_t start = m_pos;
    while (m_pos < m_text.size() && (iswdigit(static_cast<wint_t>(m_text[m_pos])) || m_text[m_pos] == L'.'))
      ++m_pos;
    // An exponent is taken only when digits follow the mark and its optional sign. Otherwise the
    // position returns to the "e", which then stays unread: "2e" gives 2 here and fails later on
    // the leftover letter.
    if (m_pos < m_text.size() && (m_text[m_pos] == L'e' || m_text[m_pos] == L'E')) {
      size_t mark = m_pos++;
      if (m_pos < m_text.size() && (m_text[m_pos] == L'+' || m_text[m_pos] == L'-'))
        ++m_pos;
      if (m_pos < m_text.size() && iswdigit(static_cast<wint_t>(m_text[m_pos])))
        while (m_pos < m_text.size() && iswdigit(static_cast<wint_t>(m_text[m_pos])))
          ++m_pos;
      else
        m_pos = mark;
    }
    std::wstring text = m_text.substr(start, m_pos - start);
    if (text.size() > 64)
      return false;
    wchar_t* end = nullptr;
    double value = std::wcstod(text.c_str(), &end);
    // wcstod stops at the second point of "1.2.3", so an end short of the terminator rejects the
    // text.
    if (!end || *end != L'\0' || !std::isfinite(value))
      return false;
    result = numberOperand(value);
    return true;
  }

  // A placeholder: a child's value here, an object inside Table(...).
  bool placeholder(qvfield::Piece& piece) {
    // Expects m_pos on the opening "%<". The position moves past the matching end even when the
    // code inside proves not to be a single piece.
    size_t end = 0;
    if (!qvfield::matchingEnd(m_text, m_pos, end))
      return false;
    std::vector<qvfield::Piece> pieces;
    qvfield::splitCode(m_text.substr(m_pos, end - m_pos), pieces);
    m_pos = end;
    if (pieces.size() != 1)
      return false;
    piece = pieces[0];
    return true;
  }

  // Uses the value the child already has and does not evaluate it, so children must have been
  // evaluated successfully before their parent's expression is computed.
  bool childValue(Operand& result) {
    qvfield::Piece piece;
    if (!placeholder(piece) || piece.kind != qvfield::Piece::kChildIndex)
      return false;
    OdDbField* child = qvfield::childAt(m_field, static_cast<int>(piece.number));
    if (!child || child->evaluationStatus() != OdDbField::kSuccess)
      return false;
    result = Operand();
    result.value = child->getValue();
    return true;
  }

  bool cellReference(int& row, int& column) {
    blanks();
    std::wstring columnLetters = letters();
    // The limits keep both results within int: six letters reach at most 321272406 and nine digits
    // at most 999999999.
    if (columnLetters.empty() || columnLetters.size() > 6)
      return false;
    size_t start = m_pos;
    while (m_pos < m_text.size() && iswdigit(static_cast<wint_t>(m_text[m_pos])))
      ++m_pos;
    std::wstring digits = m_text.substr(start, m_pos - start);
    if (digits.empty() || digits.size() > 9)
      return false;
    column = 0;
    // Letters are digits in base 26 running from 1 to 26, made zero-based afterwards. For AB12, A
    // gives 1, B gives 1*26+2 = 28, so column is 27 and row is 11. Row 0, as in A0, is refused.
    for (wchar_t letter : columnLetters)
      column = column * 26 + (towupper(static_cast<wint_t>(letter)) - L'A' + 1);
    column -= 1;
    row = std::stoi(digits) - 1;
    return row >= 0;
  }

  // The cell's value, its field brought up to date first.
  bool cellValue(const OdDbTable* table, int row, int column, Operand& result) {
    // Only the upper bounds need testing, because cellReference never yields a negative row or
    // column.
    if (!table || row >= table->numRows() || column >= table->numColumns())
      return false;
    result = Operand();
    // A cell without content succeeds with a fresh Operand; whether that means 0 or is passed over
    // is left to the caller.
    if (table->numContents(row, column) == 0)
      return true;
    if (table->contentType(row, column, 0) == OdDb::kCellContentTypeField) {
      // Must run before the value is read below, or the expression would use the field's previous
      // result. A field that fails makes the whole expression fail.
      auto* field = odrxCast<OdDbField>(stubObject(table->fieldId(row, column, 0)));
      if (!field || !field->evaluateWithin(OdDbField::kAutomatic, m_database))
        return false;
    }
    result.value = table->value(row, column, 0);
    return true;
  }

  bool tableReference(Operand& result) {
    qvfield::Piece piece;
    if (!take(L'(') || (blanks(), !placeholder(piece)) || piece.kind != qvfield::Piece::kObjectIndex || !take(L')') ||
        !take(L'.'))
      return false;
    OdDbObjectId id = m_field.getObjectId(static_cast<int>(piece.number));
    auto* table = odrxCast<OdDbTable>(id.isValid() && !id.isErased() ? stubObject(id) : nullptr);
    if (!table)
      return false;
    // Inside Evaluate(...) plain cell names refer to the named table, so m_table is swapped while
    // the inner expression is read. It is put back on success and failure alike, and calls may
    // nest because each keeps its own outer table.
    const OdDbTable* outer = m_table;
    m_table = table;
    blanks();
    size_t start = m_pos;
    bool ok;
    if (OdString(letters()).iCompare(L"Evaluate") == 0 && peek() == L'(') {
      ++m_pos;
      ok = expression(result) && take(L')');
    } else {
      // Not Evaluate, so the letters just read belong to a cell name and are read again from the
      // start.
      m_pos = start;
      int row = 0, column = 0;
      ok = cellReference(row, column) && cellValue(table, row, column, result);
    }
    m_table = outer;
    return ok;
  }

  bool function(const OdString& name, Operand& result) {
    if (!take(L'('))
      return false;
    double total = 0;
    long long count = 0;
    do {
      if (!argument(total, count))
        return false;
    } while (take(L','));
    if (!take(L')'))
      return false;
    // The name is looked at only after all arguments are gathered, since one total and count serve
    // all three functions. An average of no numbers fails, while Sum and Count then give 0.
    if (name.iCompare(L"Count") == 0) {
      result = numberOperand(static_cast<double>(count));
    } else if (name.iCompare(L"Average") == 0) {
      if (count == 0)
        return false;
      result = numberOperand(total / static_cast<double>(count));
    } else {
      result = numberOperand(total);
    }
    return std::isfinite(result.number);
  }

  // One argument's numbers into the total and count.
  bool argument(double& total, long long& count) {
    blanks();
    size_t start = m_pos;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Tries a range first. For "A1+1" the cell reads but no colon follows, and for a nested "Sum("
    // no digits follow; both fall through to the rewind below and are read as an expression.
    if (iswalpha(static_cast<wint_t>(peek())) && cellReference(top, left) && take(L':')) {
      if (!cellReference(bottom, right) || !m_table)
        return false;
      // Corners may come in any order: B3:A1 covers the same cells as A1:B3.
      if (top > bottom)
        std::swap(top, bottom);
      if (left > right)
        std::swap(left, right);
      if (bottom >= m_table->numRows() || right >= m_table->numColumns())
        return false;
      for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
          Operand cell;
          if (!cellValue(m_table, r, c, cell))
            return false;
          double number = 0;
          // getNumber is asked directly instead of numeric(), which would turn empty cells into 0.
          // Cells holding 2, nothing and 4 thus average 3, not 2.
          if (cell.value.getNumber(number)) {
            total += number;
            ++count;
          }
        }
      return true;
    }
    m_pos = start;
    Operand operand;
    if (!expression(operand))
      return false;
    double number = 0;
    // A lone cell without a number is skipped as in a range, but A1+0 on an empty cell is already
    // the number 0 and is counted.
    if (operand.isNumber || operand.value.getNumber(number)) {
      total += operand.isNumber ? operand.number : number;
      ++count;
    }
    return true;
  }

  // Held by reference, so the text and field must outlive the parser; odEvaluateExpression keeps
  // it as a local for that reason.
  const std::wstring& m_text;
  const OdDbField& m_field;
  OdDbDatabase* m_database;
  const OdDbTable* m_table;
  size_t m_pos = 0;
  int m_depth = 0;
};

class ExpressionEvaluator : public OdFieldEvaluator {
public:
  const wchar_t* evaluatorId() const override { return L"AcExpr"; }
  bool evaluate(OdDbField* field, OdDbDatabase* database, OdValue& value) const override {
    return odEvaluateExpression(field->body().str(), *field, database, value);
  }
};

}  // namespace

const OdFieldEvaluator& odExpressionEvaluator() {
  // The evaluator has no state, so one instance created on first use serves every caller.
  static const ExpressionEvaluator evaluator;
  return evaluator;
}

// On failure result is left as it was, so the caller must look at the return value before using
// it.
bool odEvaluateExpression(const std::wstring& expression, const OdDbField& field, OdDbDatabase* database,
                          OdValue& result) {
  Parser parser(expression, field, database);
  Operand operand;
  if (!parser.parse(operand))
    return false;
  if (operand.isNumber)
    result.set(operand.number, OdValue::kUnitless);
  else
    result = operand.value;
  return true;
}
