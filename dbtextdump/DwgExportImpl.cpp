/*
 * Turns typed values into text and appends the finished lines to `lines`. `line` walks a format
 * and lets each DumpValue write itself straight into m_first, then addLine joins the indentation,
 * both working texts and a line feed. The working texts are members that addLine empties, so
 * whatever is appended to them goes out with the next line.
 */
#include "DwgExportImpl.h"

#include <cstdio>

#include "Opened.h"
#include "oda/OdBuffer.h"

OwnedText::~OwnedText() {
  odutDelBuffer(m_text);
}

CDwgExportImpl::~CDwgExportImpl() = default;

namespace {

// Each byte is widened through unsigned char, so one above 127 can't turn into a negative number
// on the way to wchar_t.
void appendAscii(std::wstring& out, const char* text, int length) {
  for (int i = 0; i < length; ++i)
    out += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
}

}  // namespace

void DumpValue::appendTo(std::wstring& out, wchar_t conversion) const {
  // The largest double in "%f" takes 309 digits before the point.
  char buffer[400];
  // A number that doesn't fit the conversion is converted: the real 2.9 under "%d" gives 2, the
  // integer 3 under "%f" gives 3.000000. A text or a point under "%d" gives 0.
  switch (conversion) {
    case L'd': {
      long long value = m_kind == kInteger ? m_integer : m_kind == kReal ? static_cast<long long>(m_real) : 0;
      appendAscii(out, buffer, std::snprintf(buffer, sizeof buffer, "%lld", value));
      break;
    }
    case L'f': {
      double value = m_kind == kReal ? m_real : static_cast<double>(m_integer);
      appendAscii(out, buffer, std::snprintf(buffer, sizeof buffer, "%f", value));
      break;
    }
    case L's':
      appendText(out);
      break;
    default:
      break;
  }
}

void DumpValue::appendText(std::wstring& out) const {
  switch (m_kind) {
    case kText:
      out += m_text ? m_text : L"(null)";
      break;
    case kPoint3d:
    case kPoint2d:
      out += L"(  ";
      // The parts reuse "%f", so the 2D point 1, 2.5 becomes "(  1.000000;  2.500000  )".
      DumpValue(m_xyz[0]).appendTo(out, L'f');
      out += L";  ";
      DumpValue(m_xyz[1]).appendTo(out, L'f');
      if (m_kind == kPoint3d) {
        out += L";  ";
        DumpValue(m_xyz[2]).appendTo(out, L'f');
      }
      out += L"  )";
      break;
    case kHandle: {
      wchar_t buffer[260] = {};
      OdDbHandle(static_cast<uint64_t>(m_integer)).getIntoAsciiBuffer(buffer, 260);
      out += buffer;
      break;
    }
    // Plain integers and reals have no "%s" form and add nothing.
    default:
      break;
  }
}

void CDwgExportImpl::addLine(std::wstring& first, std::wstring& second, int indentation) {
  std::wstring text;
  // The indentation must not be negative: the cast would make it a huge size and reserve would
  // throw.
  text.reserve(static_cast<size_t>(indentation) + first.size() + second.size() + 1);
  text.append(static_cast<size_t>(indentation), L'\t');
  text += first;
  text += second;
  text += L'\n';
  lines.push_back(std::move(text));
  first.clear();
  second.clear();
}

void CDwgExportImpl::line(int depth, const wchar_t* format, std::initializer_list<DumpValue> values) {
  const DumpValue* next = values.begin();
  for (const wchar_t* p = format; *p; ++p) {
    // A value is used up only by a "%d", "%f" or "%s" while one is left. Otherwise the percent
    // sign is copied like any character, so "50%" stays as it is, and so does a placeholder
    // without a value. There are no widths and no escape: "%%d" writes a percent sign and then the
    // value.
    if (p[0] == L'%' && (p[1] == L'd' || p[1] == L'f' || p[1] == L's') && next != values.end()) {
      (next++)->appendTo(m_first, p[1]);
      ++p;
      continue;
    }
    m_first += *p;
  }
  addLine(m_first, m_second, depth);
}

const wchar_t* CDwgExportImpl::lineWeightName(int value) {
  switch (value) {
    case 0: return L"kLnWt000";
    case 5: return L"kLnWt005";
    case 9: return L"kLnWt009";
    case 13: return L"kLnWt013";
    case 15: return L"kLnWt015";
    case 18: return L"kLnWt018";
    case 20: return L"kLnWt020";
    case 25: return L"kLnWt025";
    case 30: return L"kLnWt030";
    case 35: return L"kLnWt035";
    case 40: return L"kLnWt040";
    case 50: return L"kLnWt050";
    case 53: return L"kLnWt053";
    case 60: return L"kLnWt060";
    case 70: return L"kLnWt070";
    case 80: return L"kLnWt080";
    case 90: return L"kLnWt090";
    case 100: return L"kLnWt100";
    case 106: return L"kLnWt106";
    case 120: return L"kLnWt120";
    case 140: return L"kLnWt140";
    case 158: return L"kLnWt158";
    case 200: return L"kLnWt200";
    case 211: return L"kLnWt211";
    case -1: return L"kLnWtByLayer";
    case -2: return L"kLnWtByBlock";
    case -3: return L"kLnWtByLwDefault";
    default: return L"";
  }
}

const wchar_t* CDwgExportImpl::booleanText(int value) {
  // Other numbers, such as 2, give an empty text and don't count as true.
  return value == 1 ? L"TRUE" : value == 0 ? L"FALSE" : L"";
}

std::wstring CDwgExportImpl::point3dText(const OdGePoint3d& p) {
  std::wstring text;
  DumpValue(p).appendTo(text, L's');
  return text;
}

std::wstring CDwgExportImpl::point2dText(const OdGePoint2d& p) {
  std::wstring text;
  DumpValue(p).appendTo(text, L's');
  return text;
}

std::wstring CDwgExportImpl::handleText(const OdDbObjectId& id) {
  std::wstring text;
  DumpValue(id).appendTo(text, L's');
  return text;
}

void CDwgExportImpl::idLines(int depth, const wchar_t* label, const OdDbObjectId& id) {
  line(depth, label);
  line(depth + 1, L"Handle : %s", {id});
}

void CDwgExportImpl::colorLines(int depth, const wchar_t* label, const OdCmColor& color) {
  line(depth, label);
  line(depth + 1, L"icolorIndex : %d", {color.colorIndex()});
}
