/*
 * Turns visual styles into the texts shown for them and such texts back into style names. kByName
 * serves both directions between name and text, while the lookup by type has its own switch and
 * partly other resource ids, such as 5597 against 7254 for the 2D wireframe. A text from the
 * switch finds its way back only if both ids give the same wording.
 */
#include "sections/InterfereStyles.h"

#include <cwchar>

#include "core/ResString.h"

namespace {

std::wstring res(unsigned id, const wchar_t* text) {
  return loadResString(id, text).text();
}

bool sameNoCase(const std::wstring& a, const wchar_t* b) {
  return wcscasecmp(a.c_str(), b) == 0;
}

struct NamedText {
  const wchar_t* name;
  unsigned id;
  const wchar_t* text;
};

// In the order the shown texts are tried when turned back into names.
const NamedText kByName[] = {
    {L"2dWireFrame", 7254, L"二维线框"},    {L"Conceptual", 7258, L"概念"},
    {L"3dWireFrame", 7255, L"三维线框"},    {L"3D Hidden", 7256, L"三维隐藏"},
    {L"Hidden", 3609, L"隐藏"},             {L"Wireframe", 5603, L"线框"},
    {L"X-Ray", 5602, L"X 射线"},            {L"Sketchy", 5604, L"勾画"},
    {L"Shades of Gray", 5605, L"灰度"},     {L"Shaded with edges", 5606, L"带边缘着色"},
    {L"Shaded", 5607, L"着色"},
};

}  // namespace

std::wstring interfereStyleTextByType(OdGiVisualStyle::Type type, const std::wstring& name) {
  switch (type) {
    case OdGiVisualStyle::k2DWireframe:
      return res(5597, L"二维线框");
    case OdGiVisualStyle::k3DWireframe:
      // Two styles share this type, so the exact name tells them apart; a name other than
      // "Wireframe" counts as the 3D wireframe. The hidden styles are split the same way.
      return name == L"Wireframe" ? res(5603, L"线框") : res(5599, L"三维线框");
    case OdGiVisualStyle::kHidden:
      return name == L"3D Hidden" ? res(5598, L"三维隐藏") : res(3609, L"隐藏");
    case OdGiVisualStyle::kRealistic:
      return res(5600, L"真实");
    case OdGiVisualStyle::kConceptual:
      return res(5601, L"概念");
    case OdGiVisualStyle::kShadesOfGray:
      return res(5605, L"灰度");
    case OdGiVisualStyle::kSketchy:
      return res(5604, L"勾画");
    case OdGiVisualStyle::kXRay:
      return res(5602, L"X 射线");
    case OdGiVisualStyle::kShadedWithEdges:
      return res(5606, L"带边缘着色");
    case OdGiVisualStyle::kShaded:
      return res(5607, L"着色");
    default:
      return std::wstring();
  }
}

std::wstring interfereStyleTextByName(const std::wstring& name) {
  for (const NamedText& entry : kByName)
    if (sameNoCase(name, entry.name))
      return res(entry.id, entry.text);
  // Realistic has no entry in kByName, so it ends here together with names that are not known.
  return res(7257, L"真实");
}

std::wstring interfereStyleNameOfText(const std::wstring& text) {
  for (const NamedText& entry : kByName)
    if (sameNoCase(text, res(entry.id, entry.text).c_str()))
      return entry.name;
  return L"Realistic";
}
