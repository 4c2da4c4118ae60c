/*
 * Copies runtime texts by their stored length instead of stopping at a NUL, and spells end of
 * input as "<EOF>".
 */
#include "language/RuntimeText.h"

namespace DCLNamespace {

std::string textOf(pANTLR3_STRING text) {
  if (!text || !text->chars)
    return {};
  return std::string(reinterpret_cast<const char*>(text->chars), text->len);
}

std::string tokenText(pANTLR3_COMMON_TOKEN token) {
  if (token->getType(token) == ANTLR3_TOKEN_EOF)
    return "<EOF>";
  return textOf(token->getText(token));
}

}  // namespace DCLNamespace
