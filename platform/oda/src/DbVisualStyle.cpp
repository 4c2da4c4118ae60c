/*
 * Keeps a visual style's properties as two parallel arrays, property numbers and their values, and
 * builds the stock styles from one constant table. The reader and the setter both search the
 * arrays in step, and the setter appends a pair when it finds none. The list of names and the
 * factory walk the same table, so a row added there appears in both.
 */
#include "oda/DbVisualStyle.h"

#include "Builtin.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbVisualStyle, OdDbObject, odNewBuiltin<OdDbVisualStyle>, L"AcDbVisualStyle",
                           L"VISUALSTYLE")

bool OdDbVisualStyle::trait(int32_t property, double& value) const {
  // The loop stops at the shorter array, so a length mismatch cannot index past either one.
  for (size_t i = 0; i < m_traitProperties.size() && i < m_traitValues.size(); ++i)
    if (m_traitProperties[i] == property) {
      value = m_traitValues[i];
      return true;
    }
  // value is left as the caller set it, so a default put there before the call survives.
  return false;
}

void OdDbVisualStyle::setTrait(int32_t property, double value) {
  assertWriteEnabled();
  for (size_t i = 0; i < m_traitProperties.size() && i < m_traitValues.size(); ++i)
    if (m_traitProperties[i] == property) {
      m_traitValues[i] = value;
      return;
    }
  // Both arrays grow together, because a pair is held together by nothing but its index.
  m_traitProperties.push_back(property);
  m_traitValues.push_back(value);
}

ODDB_DEFINE_FILING(OdDbVisualStyle, OdDbObject, ODDB_VISUAL_STYLE_FIELDS)

namespace {

struct BuiltinStyle {
  const wchar_t* name;
  const wchar_t* description;
  OdGiVisualStyle::Type type;
  bool internalUse;
  // Lighting model (0 none, 1 flat, 2 smooth), edges (0 none, 1 isolines,
  // 2 facets), opacity.
  double lighting, edges, opacity;
};

// The name identifies a row, not the type: Hidden and 3D Hidden share a type and differ in
// internalUse. The X-Ray row ends in 2, 2, 0.5, which means smooth lighting, facet edges and half
// opacity.
const BuiltinStyle kBuiltinStyles[] = {
    {L"2dWireframe", L"Objects as lines and curves, without shading", OdGiVisualStyle::k2DWireframe, false, 0, 1, 1},
    {L"Wireframe", L"Objects as lines and curves in 3D", OdGiVisualStyle::k3DWireframe, false, 0, 1, 1},
    {L"3dWireFrame", L"Objects as lines and curves in 3D (legacy)", OdGiVisualStyle::k3DWireframe, true, 0, 1, 1},
    {L"3D Hidden", L"Back edges hidden (legacy)", OdGiVisualStyle::kHidden, true, 0, 2, 1},
    {L"Hidden", L"Objects as lines with back edges hidden", OdGiVisualStyle::kHidden, false, 0, 2, 1},
    {L"Realistic", L"Smooth shading with materials", OdGiVisualStyle::kRealistic, false, 2, 0, 1},
    {L"Conceptual", L"Smooth shading with cool and warm tones", OdGiVisualStyle::kConceptual, false, 2, 2, 1},
    {L"Shaded", L"Smooth shading", OdGiVisualStyle::kShaded, false, 2, 0, 1},
    {L"Shaded with edges", L"Smooth shading with visible edges", OdGiVisualStyle::kShadedWithEdges, false, 2, 1, 1},
    {L"Shades of Gray", L"Smooth shading in gray", OdGiVisualStyle::kShadesOfGray, false, 2, 2, 1},
    {L"Sketchy", L"Hand-drawn edges", OdGiVisualStyle::kSketchy, false, 0, 2, 1},
    {L"X-Ray", L"Partly transparent faces", OdGiVisualStyle::kXRay, false, 2, 2, 0.5},
};

}  // namespace

const std::vector<OdString>& odBuiltinVisualStyleNames() {
  // Built at the first call and kept, so the returned reference stays valid. The names come in
  // table order, those for internal use included.
  static const std::vector<OdString> names = [] {
    std::vector<OdString> list;
    for (const BuiltinStyle& style : kBuiltinStyles)
      list.emplace_back(style.name);
    return list;
  }();
  return names;
}

OdDbVisualStyle* odNewBuiltinVisualStyle(const OdString& name) {
  for (const BuiltinStyle& builtin : kBuiltinStyles) {
    if (name.compare(builtin.name) != 0)
      continue;
    // The caller receives a new object that this function adds to no database; an unknown name
    // gives nullptr instead.
    auto* style = new OdDbVisualStyle;
    style->setName(builtin.name);
    style->setDescription(builtin.description);
    style->setType(builtin.type);
    style->setInternalUseOnly(builtin.internalUse);
    style->setTrait(OdDbVisualStyle::kFaceLightingModel, builtin.lighting);
    style->setTrait(OdDbVisualStyle::kEdgeModel, builtin.edges);
    style->setTrait(OdDbVisualStyle::kFaceOpacity, builtin.opacity);
    // Jitter has no column in the table because just this one type sets it.
    if (builtin.type == OdGiVisualStyle::kSketchy)
      style->setTrait(OdDbVisualStyle::kEdgeJitterAmount, 2);
    return style;
  }
  return nullptr;
}
