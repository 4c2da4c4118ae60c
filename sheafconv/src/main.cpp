// The converter program: converts the drawing file named in the shared
// block of its own process id into a DWX drawing and reports there. It
// reads no arguments and shows nothing; its exit code carries nothing.
#include "ConvertApp.h"

int main() {
  return CConvertApp().run() ? 0 : 1;
}
