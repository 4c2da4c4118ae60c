#pragma once
#include "sheafconv/ConvertMapping.h"

// The program's application: starts the collaboration library, finds its
// block and converts.
class CConvertApp {
public:
  // False when the program ends without converting (the library cannot
  // start, or no block was handed over).
  bool run();
};

// Converts the block's source into its target and records the reference
// flag and the status in the block.
void convertDrawing(ConvertMapping& block);
