// The messages collected while a dialog file is loaded or a dialog is made,
// until an exported function shows them and empties the list.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace DCLNamespace {

class DCLMessageList {
 public:
  // A hostile source can raise an error at nearly every byte; beyond this
  // many messages the list keeps no more (each would be a message box).
  static constexpr size_t kMaxMessages = 100;

  void append(std::wstring text);
  // The texts in the order appended; the list is empty afterwards.
  std::vector<std::wstring> takeAll();
  bool empty() const { return texts_.empty(); }
  const std::vector<std::wstring>& texts() const { return texts_; }

 private:
  std::vector<std::wstring> texts_;
};

}  // namespace DCLNamespace
