#include "language/TokenNames.h"

// Generated with the parser from the grammar.
extern pANTLR3_UINT8 DCLParserTokenNames[DCLNamespace::kTokenNameCount];

namespace DCLNamespace {

pANTLR3_UINT8* tokenNames() { return DCLParserTokenNames; }

}  // namespace DCLNamespace
