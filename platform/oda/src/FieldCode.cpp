/*
 * Parses field codes, splitting them into plain text, placeholders for children and objects, and
 * nested codes, and taking an evaluator's code apart into name, body and format. matchingEnd finds
 * where a marker closes, and splitCode builds on it to cut one level; nested codes come out whole,
 * for the caller to split again. The placeholder builders write the forms splitCode recognises, so
 * the two must change together. textFieldValue uses the pieces to decide whether a field is just a
 * wrapper around one child.
 */
#include "FieldCode.h"

#include <cwchar>
#include <cwctype>

#include "DbStub.h"

namespace qvfield {

namespace {

bool startsWith(const std::wstring& text, size_t at, const wchar_t* prefix) {
  return text.compare(at, std::wcslen(prefix), prefix) == 0;
}

// "\_Name digits" with digits only (at most 18): the number, else -1.
long long placeholderNumber(const std::wstring& inner, const wchar_t* name, std::wstring& digits) {
  size_t length = std::wcslen(name);
  if (inner.compare(0, length, name) != 0)
    return -1;
  size_t pos = length;
  while (pos < inner.size() && inner[pos] == L' ')
    ++pos;
  digits = inner.substr(pos);
  while (!digits.empty() && digits.back() == L' ')
    digits.pop_back();
  // Eighteen digits always fit in a long long, so the stoll below cannot overflow.
  if (digits.empty() || digits.size() > 18)
    return -1;
  for (wchar_t c : digits)
    if (!iswdigit(static_cast<wint_t>(c)))
      return -1;
  return std::stoll(digits);
}

}  // namespace

bool matchingEnd(const std::wstring& code, size_t start, size_t& end) {
  int depth = 0;
  for (size_t i = start; i + 1 < code.size(); ++i) {
    if (code[i] == L'%' && code[i + 1] == L'<') {
      if (++depth > kMaxNesting)
        return false;
      // Steps over the second character of the marker, so it is not read again as part of another:
      // in ">%<" the "%" belongs to the end and opens nothing.
      ++i;
    } else if (code[i] == L'>' && code[i + 1] == L'%') {
      if (--depth == 0) {
        // One past the marker: in "%<a>%" the ">" is at 3, so end is 5.
        end = i + 2;
        return true;
      }
      ++i;
    }
  }
  return false;
}

bool splitCode(const std::wstring& code, std::vector<Piece>& pieces) {
  pieces.clear();
  std::wstring text;
  size_t i = 0;
  while (i < code.size()) {
    size_t end = 0;
    if (!startsWith(code, i, L"%<")) {
      text += code[i++];
      continue;
    }
    if (!matchingEnd(code, i, end)) {
      // Too deep is refused; a marker without its end is text.
      size_t probe = i;
      int depth = 0;
      for (; probe + 1 < code.size(); ++probe)
        if (code[probe] == L'%' && code[probe + 1] == L'<' && ++depth > kMaxNesting)
          return false;
      // Just one character is taken as text, so a complete marker further in is still found: "%<a
      // %<b>%" gives the text "%<a " and then the nested code "b".
      text += code[i++];
      continue;
    }
    if (!text.empty()) {
      pieces.push_back({Piece::kText, text, -1});
      text.clear();
    }
    // The 4 is the two markers of two characters each: for "%<a>%" the length is 5 - 0 - 4 = 1.
    std::wstring inner = code.substr(i + 2, end - i - 4);
    std::wstring digits;
    Piece piece;
    // The order matters: the last test accepts whatever begins with "\_ObjId", which "\_ObjIdx 3"
    // does too, so the index form must be tried before it.
    if ((piece.number = placeholderNumber(inner, L"\\_FldIdx", digits)) >= 0) {
      piece.kind = Piece::kChildIndex;
    } else if ((piece.number = placeholderNumber(inner, L"\\_ObjIdx", digits)) >= 0) {
      piece.kind = Piece::kObjectIndex;
    } else if (placeholderNumber(inner, L"\\_ObjId", digits) >= 0 || inner.compare(0, 7, L"\\_ObjId") == 0) {
      piece.kind = Piece::kObjectNumber;
      // The id stays as text, since it may be longer than the 18 digits placeholderNumber
      // converts.
      piece.text = digits;
      piece.number = -1;
    } else {
      piece.kind = Piece::kNested;
      piece.text = inner;
    }
    pieces.push_back(piece);
    i = end;
  }
  if (!text.empty())
    pieces.push_back({Piece::kText, text, -1});
  return true;
}

std::wstring childPlaceholder(int index) {
  // For index 3 this gives "%<\_FldIdx 3>%", which splitCode turns back into a child index piece
  // with number 3.
  return L"%<\\_FldIdx " + std::to_wstring(index) + L">%";
}

std::wstring objectPlaceholder(int index) {
  return L"%<\\_ObjIdx " + std::to_wstring(index) + L">%";
}

EvaluatorCode splitEvaluatorCode(const std::wstring& code) {
  EvaluatorCode parts;
  size_t pos = code.find_first_not_of(L" \t");
  // Without a leading backslash there is no evaluator, and all three parts stay empty.
  if (pos == std::wstring::npos || code[pos] != L'\\')
    return parts;
  size_t start = ++pos;
  while (pos < code.size() && (iswalnum(static_cast<wint_t>(code[pos])) || code[pos] == L'_'))
    ++pos;
  parts.evaluatorId = code.substr(start, pos - start);
  std::wstring body = code.substr(pos);
  // Parentheses and field markers share one depth, so an "\f" inside either belongs to the
  // expression and is passed over.
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < body.size(); ++i) {
    wchar_t c = body[i];
    if (c == L'"')
      quoted = !quoted;
    else if (!quoted && (c == L'(' || (c == L'%' && i + 1 < body.size() && body[i + 1] == L'<')))
      ++depth;
    else if (!quoted && (c == L')' || (c == L'>' && i + 1 < body.size() && body[i + 1] == L'%')))
      --depth;
    if (quoted || depth != 0 || c != L'\\' || i + 1 >= body.size() || body[i + 1] != L'f')
      continue;
    // "\f" counts as the option when a blank, a quote or the end follows, which keeps a font code
    // such as "\fArial" in the body.
    if (i + 2 < body.size() && body[i + 2] != L' ' && body[i + 2] != L'"')
      continue;
    std::wstring option = body.substr(i + 2);
    size_t open = option.find(L'"');
    if (open != std::wstring::npos) {
      size_t close = option.find(L'"', open + 1);
      parts.format = option.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
    }
    // Cuts from the backslash to the end, so anything after the option goes too. "\AcExpr (1+2) \f
    // "%lu2"" leaves the name "AcExpr", the body " (1+2) " with its blanks, and the format "%lu2".
    body.erase(i);
    break;
  }
  parts.body = body;
  return parts;
}

OdDbField* childAt(const OdDbField& field, int index) {
  OdDbField* child = nullptr;
  if (index < 0 || index >= field.childCount())
    return nullptr;
  OdDbObjectId id = field.childId(index);
  if (id.isNull()) {
    // A child not yet in a database: getChild hands it out without opening.
    field.getChild(index, child, OdDb::kForRead);
    return child;
  }
  return id.isErased() ? nullptr : odrxCast<OdDbField>(stubObject(id));
}

OdValue textFieldValue(const OdDbField& field) {
  std::vector<Piece> pieces;
  splitCode(field.getFieldCode(OdDbField::kFieldCode).str(), pieces);
  int children = 0;
  long long child = -1;
  bool onlyFormatting = true;
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::kChildIndex) {
      ++children;
      child = piece.number;
      continue;
    }
    // Braces and MText codes ("\fArial|b1;") around the child are
    // formatting, not text.
    const std::wstring& text = piece.text;
    for (size_t i = 0; i < text.size() && onlyFormatting; ++i) {
      if (text[i] == L'{' || text[i] == L'}')
        continue;
      // A code runs from the backslash to the next semicolon; a backslash and letter with no
      // semicolon after them count as real text.
      if (text[i] == L'\\' && i + 1 < text.size() && iswalpha(static_cast<wint_t>(text[i + 1]))) {
        size_t semicolon = text.find(L';', i);
        if (semicolon == std::wstring::npos) {
          onlyFormatting = false;
          break;
        }
        i = semicolon;
        continue;
      }
      onlyFormatting = false;
    }
  }
  // With "{\fArial|b1;%<\_FldIdx 0>%}" the braces and the font code are skipped, so child 0 hands
  // over its value with its type. Two children, or a child that cannot be found, fall through to
  // the evaluated text.
  if (children == 1 && onlyFormatting)
    if (OdDbField* only = childAt(field, static_cast<int>(child)))
      return only->getValue();
  return OdValue(field.getFieldCode(OdDbField::kEvaluatedText));
}

}  // namespace qvfield
