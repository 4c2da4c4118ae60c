/*
 * Shows the wire frame density and creation mode on the command line, and turns a keyword answer
 * into the solid-or-surface flag.
 */
#include "core/CreationSettings.h"

#include <string>

#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/OdString.h"

void promptCreationSettings(short isolines, bool solidMode) {
  const std::wstring modeName =
      solidMode ? loadResString(2932, L"Solid").text() : loadResString(2933, L"Surface").text();
  qvedPrompt(fillText(loadResString(2902, L"\nCurrent wire frame density:  ISOLINES=%d, Closed profiles creation mode = %s")
                          .text(),
                      {std::to_wstring(isolines), modeName})
                 .c_str());
}

int askSolidMode(unsigned keywordsId, unsigned promptId, const wchar_t* prompt, bool& solidMode) {
  qvedInitGet(0, loadKwResString(keywordsId, L"SOlid SUrface _SOlid SUrface").text());
  wchar_t answer[256] = L"";
  const int status = qvedGetKword(loadResString(promptId, prompt).text(), answer, 256);
  // The answer is compared with one keyword, ignoring letter case: "surface" gives false, and any
  // other answer, SOlid included, gives true.
  if (status == RTNORM)
    solidMode = OdString(answer).iCompare(L"SUrface") != 0;
  else if (status == RTNONE)
    solidMode = true;
  return status;
}
