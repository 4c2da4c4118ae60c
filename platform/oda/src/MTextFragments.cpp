// Reading MText format codes: plain text, fragments and their single-line
// texts, and the MText's "TEXT" field.
#include <cwchar>
#include <vector>

#include "oda/DbField.h"
#include "oda/DbMText.h"
#include "oda/DbText.h"

namespace {

// The formatting in force at one point of the contents. readRuns changes one current Look as codes
// come by, copies it into the runs and saves copies at opening braces.
struct Look {
  OdString font;
  bool bold = false, italic = false, underlined = false, overlined = false, strikethrough = false;
  double height = 0;
  OdCmEntityColor color;
  // Stays false until a \C code with an index from 0 to 256 is read; explode then leaves the
  // colour taken from the MText alone.
  bool colorSet = false;
};

// A stretch of text under one look on one line. The text is never empty, and line counts the \P
// codes before it, from 0.
struct Run {
  std::wstring text;
  Look look;
  int line = 0;
};

// Up to the next ";" (or the end); pos moves past it.
std::wstring argument(const std::wstring& text, size_t& pos) {
  size_t end = text.find(L';', pos);
  std::wstring value = text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
  pos = end == std::wstring::npos ? text.size() : end + 1;
  return value;
}

// For "Arial|b1|i0" the font becomes "Arial", bold goes on and italic off. Other options are
// passed over, and a style that is not named keeps its earlier value.
void readFont(const std::wstring& value, Look& look) {
  size_t bar = value.find(L'|');
  look.font = value.substr(0, bar);
  while (bar != std::wstring::npos) {
    size_t next = value.find(L'|', bar + 1);
    std::wstring option = value.substr(bar + 1, next == std::wstring::npos ? std::wstring::npos : next - bar - 1);
    if (option.size() >= 2 && option[0] == L'b')
      look.bold = option[1] == L'1';
    if (option.size() >= 2 && option[0] == L'i')
      look.italic = option[1] == L'1';
    bar = next;
  }
}

// The runs of MText contents, split where the look or the line changes.
std::vector<Run> readRuns(const std::wstring& contents, double height) {
  std::vector<Run> runs;
  std::vector<Look> saved;
  Look look;
  look.height = height;
  int line = 0;
  std::wstring text;
  // Stores the text so far under the current look and line, so it must run before either changes;
  // otherwise text already read would take the new formatting.
  auto flush = [&]() {
    if (!text.empty())
      runs.push_back({text, look, line});
    text.clear();
  };
  for (size_t pos = 0; pos < contents.size();) {
    wchar_t c = contents[pos++];
    if (c == L'{') {
      flush();
      if (saved.size() < 256)
        saved.push_back(look);
      continue;
    }
    if (c == L'}') {
      flush();
      // A closing brace with no saved look leaves the formatting as it is.
      if (!saved.empty()) {
        look = saved.back();
        saved.pop_back();
      }
      continue;
    }
    // pos is already past the first "%", so this compares the rest of "%%d".
    if (c == L'%' && contents.compare(pos, 2, L"%d") == 0) {
      text += L'\u00B0';
      pos += 2;
      continue;
    }
    if (c == L'%' && contents.compare(pos, 2, L"%p") == 0) {
      text += L'\u00B1';
      pos += 2;
      continue;
    }
    if (c == L'%' && contents.compare(pos, 2, L"%c") == 0) {
      text += L'\u2300';
      pos += 2;
      continue;
    }
    // A backslash that ends the contents has no code after it and stays as text.
    if (c != L'\\' || pos >= contents.size()) {
      text += c;
      continue;
    }
    wchar_t code = contents[pos++];
    switch (code) {
      case L'\\': case L'{': case L'}':
        text += code;
        break;
      case L'P':
        flush();
        ++line;
        break;
      case L'~':
        text += L' ';
        break;
      // The letter picks the line style, and its case the state: capitals switch it on, small
      // letters off.
      case L'L': case L'l': case L'O': case L'o': case L'K': case L'k':
        flush();
        (code == L'L' || code == L'l' ? look.underlined : code == L'O' || code == L'o' ? look.overlined : look.strikethrough) =
            (code == L'L' || code == L'O' || code == L'K');
        break;
      // A stack becomes plain text on the same line: "\S1#2;" gives "1/2".
      case L'S': {
        std::wstring stacked = argument(contents, pos);
        for (wchar_t& s : stacked)
          if (s == L'^' || s == L'#')
            s = L'/';
        text += stacked;
        break;
      }
      case L'f': case L'F':
        flush();
        readFont(argument(contents, pos), look);
        break;
      case L'H': {
        flush();
        std::wstring value = argument(contents, pos);
        double number = std::wcstod(value.c_str(), nullptr);
        // With a trailing x the number scales the current height: at height 2.5, "\H0.5x;" gives
        // 1.25, while "\H3;" gives 3. Zero, negative or unreadable numbers change nothing.
        if (number > 0 && number < 1e9)
          look.height = !value.empty() && (value.back() == L'x' || value.back() == L'X') ? look.height * number : number;
        break;
      }
      case L'C': {
        flush();
        long index = std::wcstol(argument(contents, pos).c_str(), nullptr, 10);
        if (index >= 0 && index <= 256) {
          look.color.setColorIndex(static_cast<int16_t>(index));
          look.colorSet = true;
        }
        break;
      }
      case L'U':
        // Needs "+" and four more characters, read as hexadecimal: "\U+00B0" gives the degree
        // sign. Otherwise the U itself is kept as text.
        if (pos + 5 <= contents.size() && contents[pos] == L'+') {
          text += static_cast<wchar_t>(std::wcstol(contents.substr(pos + 1, 4).c_str(), nullptr, 16));
          pos += 5;
        } else {
          text += code;
        }
        break;
      // These codes have no effect on a run, but their arguments must be read past or they would
      // show up in the text.
      case L'c': case L'Q': case L'W': case L'T': case L'A': case L'p': case L'q':
        flush();
        argument(contents, pos);
        break;
      default:
        text += code;
        break;
    }
  }
  flush();
  return runs;
}

}  // namespace

// Breaks are added until the run's line is reached, so blank lines between two runs survive as
// repeated breaks.
OdString OdDbMText::text() const {
  std::wstring plain;
  int line = 0;
  for (const Run& run : readRuns(m_contentsText.str(), m_textHeight)) {
    for (; line < run.line; ++line)
      plain += L"\r\n";
    plain += run.text;
  }
  return plain;
}

// Hands the runs to the enumerator in reading order and stops when it returns 0. The fragment is a
// local of the loop, so its pointer must not be kept after the call.
void OdDbMText::explodeFragments(OdDbMTextEnum enumerator, void* param) const {
  if (!enumerator)
    return;
  OdGeVector3d x = m_direction.normal(), y = m_normal.normal().crossProduct(x).normal();
  int line = -1;
  double advance = 0;
  for (const Run& run : readRuns(m_contentsText.str(), m_textHeight)) {
    if (run.line != line) {
      line = run.line;
      advance = 0;
    }
    OdDbMTextFragment fragment;
    fragment.text = run.text;
    fragment.location = m_location + x * advance - y * (m_textHeight + run.line * m_textHeight * 5.0 / 3.0 * m_lineSpacingFactor);
    fragment.direction = x;
    fragment.normal = m_normal;
    fragment.capsHeight = run.look.height;
    fragment.font = run.look.font;
    fragment.bold = run.look.bold;
    fragment.italic = run.look.italic;
    fragment.underlined = run.look.underlined;
    fragment.overlined = run.look.overlined;
    fragment.strikethrough = run.look.strikethrough;
    fragment.color = run.look.color;
    fragment.colorSet = run.look.colorSet;
    // The width is estimated, not measured: 0.6 of the height per character, so five characters at
    // height 2 advance 6.
    advance += 0.6 * run.look.height * static_cast<double>(run.text.size());
    if (!enumerator(&fragment, param))
      return;
  }
}

// Appends one new OdDbText per fragment to entitySet; nothing here deletes them. The target list
// reaches the callback through the void pointer.
OdResult OdDbMText::explode(std::vector<OdDbEntity*>& entitySet) const {
  struct Collect {
    const OdDbMText* mtext;
    std::vector<OdDbEntity*>* out;
  } collect{this, &entitySet};
  explodeFragments(
      [](OdDbMTextFragment* fragment, void* param) {
        auto* into = static_cast<Collect*>(param);
        auto* text = new OdDbText;
        // Comes before the colour, so that a colour from a \C code is not overwritten by the
        // MText's.
        text->setPropertiesFrom(into->mtext);
        if (fragment->colorSet)
          text->setColorIndex(fragment->color.colorIndex());
        text->setPosition(fragment->location);
        text->setNormal(fragment->normal);
        text->setHeight(fragment->capsHeight);
        text->setRotation(into->mtext->rotation());
        text->setTextStyle(into->mtext->textStyle());
        text->setTextString(fragment->text);
        into->out->push_back(text);
        return 1;
      },
      &collect);
  return eOk;
}

// Only the id of the field is passed on, hence the isDBRO test on the field first.
OdResult OdDbMText::setField(const OdString& name, OdDbField* field) {
  if (name.iCompare(L"TEXT") != 0 || !field || !field->isDBRO())
    return eInvalidInput;
  setTextFieldId(field->objectId());
  return eOk;
}

OdDbObjectId OdDbMText::getField(const OdString& name) const {
  return name.iCompare(L"TEXT") == 0 ? m_textFieldId : OdDbObjectId();
}

OdResult OdDbMText::removeField(const OdString& name) {
  if (name.iCompare(L"TEXT") != 0 || m_textFieldId.isNull())
    return eKeyNotFound;
  setTextFieldId(OdDbObjectId());
  return eOk;
}
