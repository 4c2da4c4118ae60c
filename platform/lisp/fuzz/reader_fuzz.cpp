// Arbitrary bytes as a LISP source file (UTF-8, as load reads it): every
// form is read and printed back, and the same text is taken as a file of
// dialog drivers.
#include <cstdint>
#include <string>

#include "lisp/DialogScript.h"
#include "lisp/Printer.h"
#include "lisp/Reader.h"
#include "mfc/DialogDriver.h"
#include "win/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool limited = [] {
    lispLimits().conses = 200000;
    lispLimits().stringLength = 100000;
    lispLimits().stringSpace = 1000000;
    return true;
  }();
  (void)limited;
  std::wstring text = qvwin::wide(std::string(reinterpret_cast<const char*>(data), size));
  QvLispInterpreter lisp;  // a fresh one: symbols live as long as their interpreter
  try {
    LispReader reader(lisp, text, lisp.sourceNumber("fuzz.lsp"));
    LispValue form;
    while (reader.next(form)) {
      std::wstring printed = lispToString(form, true, 100000);
      LispReader again(lisp, printed);
      LispValue reread;
      again.next(reread);
    }
  } catch (const LispError&) {
  }
  std::string failure;
  qvlispDefineDialogDrivers(text, failure);
  qvmfc::clearDialogDrivers();
  return 0;
}
