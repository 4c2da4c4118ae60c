// The names of the sources being parsed, the innermost on top: a file path,
// a built-in source's name, and the files included on the way. Messages
// quote the top name.
#pragma once
#include <string>
#include <vector>

namespace DCLNamespace {

class DCLSourceStack {
 public:
  void push(std::string name) { names_.push_back(std::move(name)); }
  void pop() {
    if (!names_.empty())
      names_.pop_back();
  }
  // Empty when nothing is being parsed.
  std::string top() const { return names_.empty() ? std::string() : names_.back(); }
  bool empty() const { return names_.empty(); }
  void clear() { names_.clear(); }

 private:
  std::vector<std::string> names_;
};

}  // namespace DCLNamespace
