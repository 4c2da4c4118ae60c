// What a section object makes when its geometry is generated, kept per
// kind of section: the objects to cut, where the result goes, and for each
// kind of geometry whether it is made and the layer it goes on. Owned by
// its section object (OdDbSection::getSettings).
#pragma once
#include <array>

#include "oda/DbObject.h"
#include "oda/OdArray.h"
#include "oda/OdString.h"

class QVODA_API OdDbSectionSettings : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSectionSettings);

public:
  enum SectionType { kLiveSection = 0x1, k2dSection = 0x2, k3dSection = 0x4 };
  enum Generation {
    kSourceAllObjects = 0x1,
    kSourceSelectedObjects = 0x2,
    kDestinationNewBlock = 0x10,
    kDestinationReplaceBlock = 0x20,
    kDestinationFile = 0x40
  };
  enum Geometry {
    kIntersectionBoundary = 0x1,
    kIntersectionFill = 0x2,
    kBackgroundGeometry = 0x4,
    kForegroundGeometry = 0x8,
    kCurveTangencyLines = 0x10
  };

  OdDbSectionSettings();

  SectionType currentSectionType() const { return m_current; }
  // eInvalidInput for a value that is not one of the three types.
  OdResult setCurrentSectionType(SectionType type);

  // The getters answer the defaults for a value that is not a type.
  int generationOptions(SectionType type) const;
  OdResult setGenerationOptions(SectionType type, int options);
  void getSourceObjects(SectionType type, OdArray<OdDbObjectId>& ids) const;
  OdResult setSourceObjects(SectionType type, const OdArray<OdDbObjectId>& ids);

  // The layer name pattern of a kind of geometry; empty means the cut
  // object's own layer.
  OdString layer(SectionType type, Geometry geometry) const;
  // eInvalidInput for a name with control characters or an unknown kind.
  OdResult setLayer(SectionType type, Geometry geometry, const OdString& layer);
  bool visibility(SectionType type, Geometry geometry) const;
  OdResult setVisibility(SectionType type, Geometry geometry, bool visible);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  static constexpr int kTypes = 3, kKinds = 5;
  struct PerType {
    int options = kSourceAllObjects | kDestinationNewBlock;
    OdArray<OdDbObjectId> sources;
    std::array<OdString, kKinds> layers;
    std::array<bool, kKinds> visible{};
  };

  PerType m_types[kTypes];
  SectionType m_current = kLiveSection;
};
