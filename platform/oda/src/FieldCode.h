// Reading field codes: the pieces between and inside "%<" ">%" markers,
// the evaluator's name, body and options.
#pragma once
#include <string>
#include <vector>

#include "oda/DbField.h"

namespace qvfield {

struct Piece {
  enum Kind { kText, kChildIndex, kObjectNumber, kObjectIndex, kNested };
  Kind kind = kText;
  std::wstring text;     // literal text, the digits of an id number, or a nested code
  long long number = -1;  // the index of a child or an attached object
};

// Codes nest no deeper than this; deeper ones are refused.
constexpr int kMaxNesting = 32;

// For "%<" at start, the position after its matching ">%"; false when it
// has none or nests too deep.
bool matchingEnd(const std::wstring& code, size_t start, size_t& end);
// False when the code nests too deep; unmatched markers are text.
bool splitCode(const std::wstring& code, std::vector<Piece>& pieces);

template <class Visit>
void forEachPiece(const std::wstring& code, Visit visit) {
  std::vector<Piece> pieces;
  splitCode(code, pieces);
  for (const Piece& piece : pieces)
    visit(piece);
}

std::wstring childPlaceholder(int index);
std::wstring objectPlaceholder(int index);

// "\AcExpr (1+2) \f "%lu2"": the name after the backslash, the body after
// it, and the format of a "\f" option outside parentheses and quotes (cut
// from the body; the closing quote may be missing).
struct EvaluatorCode {
  std::wstring evaluatorId, body, format;
};
EvaluatorCode splitEvaluatorCode(const std::wstring& code);

// The child without opening it (the evaluators run while it may be open).
OdDbField* childAt(const OdDbField& field, int index);
// A text field made of one child (and MText format codes) takes the
// child's value; any other its text.
OdValue textFieldValue(const OdDbField& field);

}  // namespace qvfield
