/*
 * Looks up a definition's attributes and turns alignment words into their numbers.
 */
#include "layout/LayoutRecord.h"

namespace DCLNamespace {

const std::wstring& LayoutRecord::base() const {
  // Static, so that the returned reference stays valid when there is no definition.
  static const std::wstring none;
  return definition ? definition->base : none;
}

const std::wstring* lastAttribute(const TileDefinition& definition, const std::wstring& name) {
  // Searching from the end lets a later item override an earlier one.
  for (auto item = definition.items.rbegin(); item != definition.items.rend(); ++item)
    if (!item->isChild && item->name == name)
      return &item->value;
  return nullptr;
}

int32_t parseAlignment(const std::wstring& text) {
  // The index is the result, so the order must match the Alignment values.
  static const wchar_t* const names[] = {L"left", L"right", L"top", L"bottom", L"centered"};
  for (int32_t i = 0; i < 5; ++i)
    if (text == names[i])
      return i;
  return kAlignUnset;
}

}  // namespace DCLNamespace
