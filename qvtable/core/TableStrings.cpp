/*
 * Builds the shared vocabulary lists once and hands out one constant object. STableNames::build
 * passes each list through texts, which looks up entries with an id and takes entries with id 0 as
 * written. Other code addresses the lists by position, so the order of the entries is part of
 * their meaning.
 */
#include "core/TableStrings.h"

#include "core/ResText.h"

namespace {

struct Entry {
  unsigned id;  // 0: a plain text
  const wchar_t* text;
};

// Returns one string per entry, in entry order. With a null module, loadResTextFrom supplies the
// built-in text.
std::vector<OdString> texts(HINSTANCE module, std::initializer_list<Entry> entries) {
  std::vector<OdString> made;
  for (const Entry& entry : entries) {
    STableResText record(entry.id, entry.text);
    made.push_back(entry.id ? OdString(loadResTextFrom(module, record)) : OdString(entry.text));
  }
  return made;
}

}  // namespace

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be local to this file.
const wchar_t kCsvQuote[] = L"\"";
const wchar_t kCsvSeparator[] = L",";
const wchar_t kTinsertBrowsedFilePath[] = L"TINSERT_BROWSEDFILEPATH";

STableNames STableNames::build(HINSTANCE module) {
  STableNames names;
  // Position plus one is the alignment number: 10630 stands at position 4 and is alignment 5.
  names.alignments = texts(module, {{10626, L"左上"}, {10627, L"中上"}, {10628, L"右上"},
                                    {10629, L"左中"}, {10630, L"正中"}, {10631, L"右中"},
                                    {10632, L"左下"}, {10633, L"中下"}, {10634, L"右下"}});
  // Only the shown names come from the module; the internal names paired with them below are fixed
  // and do not change with its language.
  std::vector<OdString> shown = texts(module, {{10635, L"标题"}, {10636, L"表头"}, {10637, L"数据"}});
  names.cellStyles = {{L"_TITLE", shown[0]}, {L"_HEADER", shown[1]}, {L"_DATA", shown[2]}};
  names.cellStyleKinds = texts(module, {{10637, L"数据"}, {10638, L"标签"}});
  // The order follows the data-type index, not the ids: 10517 is index 1 and 10518 is index 6.
  names.dataTypes = texts(module, {{10639, L"百分比"}, {10517, L"常规"}, {10640, L"点"},
                                   {10641, L"货币"}, {10642, L"角度"}, {10643, L"日期"},
                                   {10518, L"文字"}, {10644, L"小数"}, {10645, L"整数"}});
  names.unitFormats = texts(module, {{10646, L"(无)"}, {10647, L"当前单位"}, {10648, L"小数"},
                                     {10649, L"建筑"}, {10650, L"工程"}, {10651, L"分数"},
                                     {10652, L"科学"}});
  names.angleFormats = texts(module, {{10646, L"(无)"}, {10647, L"当前单位"}, {10653, L"Decimal Degrees"},
                                      {10654, L"度/分/秒"}, {10655, L"百分度"}, {10656, L"弧度"},
                                      {10657, L"勘测单位"}});
  // Id 0 keeps these patterns out of the resource look-up, so they are the same whichever module
  // is loaded.
  names.dateFormats = texts(module, {{0, L"M/d/yyyy"}, {0, L"dddd, MMMM dd, yyyy"}, {0, L"MMMM d, yyyy"},
                                     {0, L"M/d/yy"}, {0, L"yyyy-MM-dd"}, {0, L"d-MMM-yy"}, {0, L"M.d.yyyy"},
                                     {0, L"MMM. d, yy"}, {0, L"d MMMM yyyy"}, {0, L"dd.MM.yyyy"},
                                     {0, L"dd/MM/yyyy"}, {0, L"yyyy/MM/dd"}, {0, L"yyyy-M-d"}, {0, L"MMMM yy"},
                                     {0, L"MMM-yy"}, {0, L"M/d/yyyy h:mm tt"}, {0, L"M/d/yyyy h:mm:ss tt"},
                                     {0, L"h:mm tt"}, {0, L"h:mm:ss tt"}, {0, L"HH:mm"}, {0, L"HH:mm:ss"},
                                     {0, L"%#x"}, {0, L"%#c"}, {0, L"%x"}, {0, L"%c"}, {0, L"%X"}});
  // Runs parallel to dateFormats, 26 entries each: position 4 holds yyyy-MM-dd there and %Y-%m-%d
  // here. An entry added to or moved in one list needs the same change in the other. Only the last
  // five have translatable texts.
  names.dateFormatTexts = texts(
      module, {{0, L"%#m/%#d/%Y"}, {0, L"%A, %B %d, %Y"}, {0, L"%B %#d, %Y"}, {0, L"%#m/%#d/%y"}, {0, L"%Y-%m-%d"},
               {0, L"%#d-%B-%y"}, {0, L"%#m.%#d.%Y"}, {0, L"%B. %#d, %y"}, {0, L"%#d %B %Y"}, {0, L"%d.%m.%Y"},
               {0, L"%d/%m/%Y"}, {0, L"%Y/%m/%d"}, {0, L"%Y-%#m-%#d"}, {0, L"%B %y"}, {0, L"%B-%y"},
               {0, L"%#m/%#d/%Y %#I:%M %A"}, {0, L"%#m/%#d/%Y %#I:%M:%S %A"}, {0, L"%#I:%M %A"},
               {0, L"%#I:%M:%S %A"}, {0, L"%H:%M"}, {0, L"%H:%M:%S"}, {10661, L"%#x (区域长日期)"},
               {10662, L"%#c (区域长日期)"}, {10663, L"%x (区域短日期)"}, {10664, L"%c (区域短日期时间)"},
               {10665, L"%X (区域时间)"}});
  names.textCases = texts(module, {{10646, L"(无)"}, {10666, L"大写"}, {10667, L"小写"},
                                   {10668, L"首字母大写"}, {10669, L"标题大小写"}});
  names.variesText = texts(module, {{11935, L"*多种*"}})[0];
  return names;
}

const STableNames& tableNames() {
  // Built on the first call; if the module could not be loaded then, the defaults stay for the
  // life of the process.
  static const STableNames names = STableNames::build(loadTableResModule());
  return names;
}

namespace {
// The lists are built while the module file loads, as its resource module
// comes in.
const bool g_namesBuilt = (tableNames(), true);
}  // namespace
