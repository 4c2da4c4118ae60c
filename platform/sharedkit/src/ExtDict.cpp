/*
 * Makes the dictionary on the first call with create set and hands the same one to later callers.
 */
#include "sharedkit/tvutads.h"

namespace tvutads {

OdRxDictionaryPtr get_QVAD_CMDS_EXT_DICT(bool create) {
  static OdRxDictionaryPtr dictionary;
  if (dictionary.isNull() && create)
    dictionary = odrxCreateRxDictionary();
  return dictionary;
}

}  // namespace tvutads
