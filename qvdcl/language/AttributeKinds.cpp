/*
 * Checks whether an attribute's value has a kind that its word allows. The words are sorted into
 * groups, each tied to its accepted kinds, and the first group containing the word decides.
 * Matching is exact, including case, and the value's text matters only for a colour name.
 */
#include "language/AttributeKinds.h"

#include <set>

namespace DCLNamespace {

namespace {

bool oneOf(const std::string& text, const std::set<std::string>& words) { return words.count(text) != 0; }

}  // namespace

bool acceptsValue(const std::string& word, AttributeValueKind kind, const std::string& value) {
  static const std::set<std::string> strings = {"action", "initial_focus", "key",  "label", "list",
                                                "mnemonic", "password_char", "tabs", "value"};
  static const std::set<std::string> alignments = {"alignment", "children_alignment"};
  static const std::set<std::string> bools = {
      "allow_accept", "children_fixed_height", "children_fixed_width", "fixed_height", "fixed_width",
      "fixed_width_font", "is_bold", "is_cancel", "is_default", "is_enabled", "is_tab_stop", "multiple_select",
      "tab_truncate"};
  static const std::set<std::string> numbers = {"aspect_ratio", "big_increment", "small_increment", "edit_width",
                                                "height", "max_value", "min_value", "width"};
  static const std::set<std::string> colourNames = {
      "dialog_line", "dialog_foreground", "dialog_background", "graphics_background", "black", "red", "yellow",
      "green", "cyan", "blue", "magenta", "white", "graphics_foreground"};

  if (oneOf(word, strings))
    return kind == StringValue;
  if (oneOf(word, alignments))
    return kind == AlignmentValue;
  if (oneOf(word, bools))
    return kind == BoolValue;
  // Whole and real numbers are interchangeable here, so a width of 10 or 10.5 passes; edit_limit
  // below takes whole numbers only.
  if (oneOf(word, numbers))
    return kind == IntValue || kind == FloatValue;
  if (word == "edit_limit")
    return kind == IntValue;
  if (word == "layout")
    return kind == LayoutValue;
  // A colour is a number or a listed name: the identifier red passes, but the quoted string "red"
  // has the wrong kind and fails.
  if (word == "color")
    return kind == IntValue || (kind == IdentifierValue && oneOf(value, colourNames));
  // A word in none of the groups is refused, so a new attribute must be added above.
  return false;
}

}  // namespace DCLNamespace
