// The names under which the interference settings show visual styles: by
// the style's type when the lists are filled, by its name when a setting is
// shown, and back from a shown name to a style name.
#pragma once
#include <string>

#include "oda/DbVisualStyle.h"

// Empty for a type that is not offered.
std::wstring interfereStyleTextByType(OdGiVisualStyle::Type type, const std::wstring& name);
std::wstring interfereStyleTextByName(const std::wstring& name);
// "Realistic" for a text that names no other style.
std::wstring interfereStyleNameOfText(const std::wstring& text);
