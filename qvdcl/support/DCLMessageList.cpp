/*
 * Stores texts up to the limit, silently drops later ones, and hands them over by swapping with an
 * empty vector.
 */
#include "support/DCLMessageList.h"

#include <utility>

namespace DCLNamespace {

void DCLMessageList::append(std::wstring text) {
  if (texts_.size() < kMaxMessages)
    texts_.push_back(std::move(text));
}

std::vector<std::wstring> DCLMessageList::takeAll() {
  std::vector<std::wstring> taken;
  taken.swap(texts_);
  return taken;
}

}  // namespace DCLNamespace
