/*
 * Turns a calculator's value texts into report lines and passes them one by one to a sink, so the
 * screen and the file can share the same layouts. The values are found by fixed position, which
 * makes the order of the texts a contract with the calculators: a value added or moved there must
 * be matched here. The two layouts with principal moments can stop before them when the pause
 * callback says so.
 */
#include "sections/MassPropReport.h"

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/TextScreen.h"

namespace {

// The suffixes are placed straight after a number, so each text brings its own leading space.
// Without imperial units all four stay empty and the numbers stand alone.
struct Units {
  std::wstring length, area, volume, mass;
};

Units unitsFor(bool imperial) {
  if (!imperial)
    return {};
  return {loadResString(7393, L" 英寸").text(), loadResString(7394, L" 平方英寸").text(),
          loadResString(7395, L" 立方英寸").text(), loadResString(7396, L" 磅").text()};
}

std::wstring res(unsigned id, const wchar_t* text) {
  return loadResString(id, text).text();
}

// One line a sink takes: the format filled.
struct Lines {
  // Held by reference, so a Lines object must not outlive the sink given to the layout; each
  // layout keeps it as a local.
  const MassPropLineFn& sink;
  void operator()(const std::wstring& format, std::initializer_list<std::wstring> args = {}) const {
    sink(fillText(format.c_str(), args));
  }
};

}  // namespace

// The message is filled first and then printed through "%s", so a percent sign left in the
// finished text is not read as a format again. The count goes in as text although its placeholder
// is %d.
void printCount(unsigned id, const wchar_t* defaultText, int count) {
  qvutPrintf(L"%s", fillText(res(id, defaultText).c_str(), {std::to_wstring(count)}).c_str());
}

// Page mode is on just around the check and is switched off before returning, whichever way the
// check went, so later output is not paged by it.
bool screenPause() {
  qvedTextScr();
  qvedSetPrintfPageMode(true);
  const bool cancelled = qvedListCancelled();
  qvedSetPrintfPageMode(false);
  return !cancelled;
}

// Reads t[0] to t[10] without a bounds check, so at least 11 texts are needed. All three minimums
// precede the maximums, which is why X pairs t[2] with t[5].
void offPlaneRegionLayout(const std::vector<std::wstring>& t, bool imperial, const MassPropLineFn& sink) {
  const Units u = unitsFor(imperial);
  const Lines line{sink};
  line(res(7351, L"\n ----------------    面域   ---------------- \n"));
  line(res(7353, L"\n面积:                    %s%s"), {t[0], u.area});
  line(res(7354, L"\n周长:                    %s%s"), {t[1], u.length});
  line(res(7357, L"\n边界框:               X: %s  --  %s%s"), {t[2], t[5], u.length});
  line(L"\n                      Y: %s  --  %s%s", {t[3], t[6], u.length});
  line(L"\n                      Z: %s  --  %s%s", {t[4], t[7], u.length});
  line(res(7360, L"\n质心:                 X: %s%s"), {t[8], u.length});
  line(L"\n                      Y: %s%s%s", {t[9], u.length, L""});
  line(L"\n                      Z: %s%s%s", {t[10], u.length, L""});
  line(L"\n");
}

// Needs at least 19 texts. The box has two axes here, so a maximum sits two places after its
// minimum, not three as in the off-plane layout.
void inPlaneRegionLayout(const std::vector<std::wstring>& t, bool imperial, const MassPropLineFn& sink,
                         const MassPropPauseFn& pause) {
  const Units u = unitsFor(imperial);
  const Lines line{sink};
  line(res(7351, L"\n ----------------    面域   ---------------- \n"));
  line(res(7353, L"\n面积:                    %s%s"), {t[0], u.area});
  line(res(7354, L"\n周长:                    %s%s"), {t[1], u.length});
  line(res(7357, L"\n边界框:               X: %s  --  %s%s"), {t[2], t[4], u.length});
  line(L"\n                      Y: %s  --  %s%s", {t[3], t[5], u.length});
  line(res(7360, L"\n质心:                 X: %s%s"), {t[6], u.length});
  line(L"\n                      Y: %s%s%s", {t[7], u.length, L""});
  // An area's second moment is a length to the fourth power, so the area suffix is written twice.
  line(res(7361, L"\n惯性矩:               X: %s%s%s"), {t[8], u.area, u.area});
  line(L"\n                      Y: %s%s%s", {t[9], u.area, u.area});
  line(res(7362, L"\n惯性积:              XY: %s%s%s"), {t[10], u.area, u.area});
  line(res(7363, L"\n旋转半径:             X: %s%s"), {t[11], u.length});
  line(L"\n                      Y: %s%s%s", {t[12], u.length, L""});
  // An empty callback means no pause and the full listing. When the callback returns false, the
  // lines already sent stay and the principal moments are left out.
  if (pause && !pause())
    return;
  // The units appear once in this heading instead of after each value, so imperial and plain
  // output use different texts.
  line(imperial ? res(7365, L"\n主力矩 (平方英寸 平方英寸) 与 X-Y 方向质心:") : res(7364, L"\n主力矩与质心的 X-Y 方向:"));
  line(res(7371, L"\n                      I: %s 沿 [%s %s]"), {t[13], t[15], t[16]});
  line(res(7372, L"\n                      J: %s 沿 [%s %s]\n"), {t[14], t[17], t[18]});
}

// Needs at least 31 texts, t[0] to t[30].
void solidLayout(const std::vector<std::wstring>& t, bool imperial, const MassPropLineFn& sink,
                 const MassPropPauseFn& pause) {
  const Units u = unitsFor(imperial);
  const Lines line{sink};
  line(res(7352, L"\n ----------------   实体    ---------------- \n"));
  line(res(7355, L"\n质量:                    %s%s"), {t[0], u.mass});
  // Mass and volume share t[0] because the density is 1; only the unit suffix differs.
  line(res(7356, L"\n体积:                    %s%s"), {t[0], u.volume});
  line(res(7357, L"\n边界框:               X: %s  --  %s%s"), {t[1], t[4], u.length});
  line(L"\n                      Y: %s  --  %s%s", {t[2], t[5], u.length});
  line(L"\n                      Z: %s  --  %s%s", {t[3], t[6], u.length});
  line(res(7360, L"\n质心:                 X: %s%s"), {t[7], u.length});
  line(L"\n                      Y: %s%s%s", {t[8], u.length, L""});
  line(L"\n                      Z: %s%s%s", {t[9], u.length, L""});
  // Moments and products of inertia of a solid are mass times length squared, hence a mass suffix
  // followed by an area suffix.
  line(res(7361, L"\n惯性矩:               X: %s%s%s"), {t[10], u.mass, u.area});
  line(L"\n                      Y: %s%s%s", {t[11], u.mass, u.area});
  line(L"\n                      Z: %s%s%s", {t[12], u.mass, u.area});
  line(res(7362, L"\n惯性积:              XY: %s%s%s"), {t[13], u.mass, u.area});
  line(L"\n                     YZ: %s%s%s", {t[14], u.mass, u.area});
  line(L"\n                     ZX: %s%s%s", {t[15], u.mass, u.area});
  line(res(7363, L"\n旋转半径:             X: %s%s"), {t[16], u.length});
  line(L"\n                      Y: %s%s%s", {t[17], u.length, L""});
  line(L"\n                      Z: %s%s%s", {t[18], u.length, L""});
  if (pause && !pause())
    return;
  line(imperial ? res(7367, L"\n主力矩 (磅 平方英寸) 与质心的 X-Y-Z 方向:") : res(7366, L"\n主力矩与质心的 X-Y-Z 方向:"));
  // Three moments, then three axes of three components: the axis of moment t[19 + k] starts at
  // t[22 + 3k], so K is t[21] along t[28], t[29] and t[30].
  line(res(7373, L"\n                      I: %s 沿 [%s %s %s]"), {t[19], t[22], t[23], t[24]});
  line(res(7374, L"\n                      J: %s 沿 [%s %s %s]"), {t[20], t[25], t[26], t[27]});
  line(res(7375, L"\n                      K: %s 沿 [%s %s %s]\n"), {t[21], t[28], t[29], t[30]});
}
