/*
 * Builds a two-line message: the general text, then the quoted source, line number and name, with
 * the narrow source name widened to match.
 */
#include "loader/SemanticErrors.h"

#include "support/CodePageText.h"
#include "support/MessageText.h"

namespace DCLNamespace {

void appendDefinitionError(DCLMessageList& messages, const std::wstring& name, const std::string& source,
                           int32_t line) {
  messages.append(messageText(kFileSemanticErrorText) + L"\n\"" + toWide(source) + L"\", " + messageText(kLineText) +
                  std::to_wstring(line) + L" : " + name);
}

}  // namespace DCLNamespace
