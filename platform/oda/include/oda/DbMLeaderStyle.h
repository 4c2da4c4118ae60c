// Multileader styles: what a new multileader takes (leader look, landing,
// content kind, text and block settings). The drawing keeps them in its
// "ACAD_MLEADERSTYLE" dictionary, where "Standard" is made when missing.
#pragma once
#include "oda/DbEntity.h"

class OdDbMText;

#define ODDB_MLEADERSTYLE_FIELDS(X)                                                                      \
  X(OdString, description, setDescription, OdString())                                                  \
  X(OdDbMLeaderStyle::ContentType, contentType, setContentType, OdDbMLeaderStyle::kMTextContent)         \
  X(OdDbMLeaderStyle::DrawMLeaderOrderType, drawMLeaderOrderType, setDrawMLeaderOrderType,              \
    OdDbMLeaderStyle::kDrawContentFirst)                                                                \
  X(OdDbMLeaderStyle::DrawLeaderOrderType, drawLeaderOrderType, setDrawLeaderOrderType,                 \
    OdDbMLeaderStyle::kDrawLeaderHeadFirst)                                                             \
  X(int32_t, maxLeaderSegmentsPoints, setMaxLeaderSegmentsPoints, 2)                                    \
  X(OdDbMLeaderStyle::SegmentAngleType, firstSegmentAngleConstraint, setFirstSegmentAngleConstraint,    \
    OdDbMLeaderStyle::kAny)                                                                             \
  X(OdDbMLeaderStyle::SegmentAngleType, secondSegmentAngleConstraint, setSecondSegmentAngleConstraint,  \
    OdDbMLeaderStyle::kAny)                                                                             \
  X(OdDbMLeaderStyle::LeaderType, leaderLineType, setLeaderLineType, OdDbMLeaderStyle::kStraightLeader) \
  X(OdCmColor, leaderLineColor, setLeaderLineColor, OdCmColor(0))                                       \
  X(OdDbObjectId, leaderLineTypeId, setLeaderLineTypeId, OdDbObjectId())                                \
  X(OdDb::LineWeight, leaderLineWeight, setLeaderLineWeight, OdDb::kLnWtByBlock)                        \
  X(bool, enableLanding, setEnableLanding, true)                                                        \
  X(double, landingGap, setLandingGap, 0.09)                                                            \
  X(bool, enableDogleg, setEnableDogleg, true)                                                          \
  X(double, doglegLength, setDoglegLength, 0.36)                                                        \
  X(OdDbObjectId, arrowSymbolId, setArrowSymbolId, OdDbObjectId())                                      \
  X(double, arrowSize, setArrowSize, 0.18)                                                              \
  X(OdDbObjectId, textStyleId, setTextStyleId, OdDbObjectId())                                          \
  X(OdDbMLeaderStyle::TextAttachmentType, leftAttachment, setLeftAttachment,                            \
    OdDbMLeaderStyle::kAttachmentMiddleOfTop)                                                           \
  X(OdDbMLeaderStyle::TextAttachmentType, rightAttachment, setRightAttachment,                          \
    OdDbMLeaderStyle::kAttachmentMiddleOfTop)                                                           \
  X(OdDbMLeaderStyle::TextAttachmentType, topAttachment, setTopAttachment,                              \
    OdDbMLeaderStyle::kAttachmentCenter)                                                                \
  X(OdDbMLeaderStyle::TextAttachmentType, bottomAttachment, setBottomAttachment,                        \
    OdDbMLeaderStyle::kAttachmentCenter)                                                                \
  X(OdDbMLeaderStyle::TextAttachmentDirection, textAttachmentDirection, setTextAttachmentDirection,     \
    OdDbMLeaderStyle::kAttachmentHorizontal)                                                            \
  X(OdDbMLeaderStyle::TextAngleType, textAngleType, setTextAngleType, OdDbMLeaderStyle::kHorizontalAngle) \
  X(OdDbMLeaderStyle::TextAlignmentType, textAlignmentType, setTextAlignmentType,                       \
    OdDbMLeaderStyle::kLeftAlignment)                                                                   \
  X(OdCmColor, textColor, setTextColor, OdCmColor(0))                                                   \
  X(double, textHeight, setTextHeight, 0.18)                                                            \
  X(bool, enableFrameText, setEnableFrameText, false)                                                   \
  X(bool, textAlignAlwaysLeft, setTextAlignAlwaysLeft, false)                                           \
  X(double, alignSpace, setAlignSpace, 0.0)                                                             \
  X(OdDbObjectId, blockId, setBlockId, OdDbObjectId())                                                  \
  X(OdCmColor, blockColor, setBlockColor, OdCmColor(0))                                                 \
  X(OdGeScale3d, blockScale, setBlockScale, OdGeScale3d(1.0, 1.0, 1.0))                                 \
  X(bool, enableBlockScale, setEnableBlockScale, true)                                                  \
  X(double, blockRotation, setBlockRotation, 0.0)                                                       \
  X(bool, enableBlockRotation, setEnableBlockRotation, true)                                            \
  X(OdDbMLeaderStyle::BlockConnectionType, blockConnectionType, setBlockConnectionType,                 \
    OdDbMLeaderStyle::kConnectExtents)                                                                  \
  X(double, scale, setScale, 1.0)                                                                       \
  X(bool, annotative, setAnnotative, false)                                                             \
  X(double, breakSize, setBreakSize, 0.125)

class QVODA_API OdDbMLeaderStyle : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbMLeaderStyle);

public:
  enum ContentType : int32_t { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2, kToleranceContent = 3 };
  enum DrawMLeaderOrderType : int32_t { kDrawContentFirst = 0, kDrawLeaderFirst = 1 };
  enum DrawLeaderOrderType : int32_t { kDrawLeaderHeadFirst = 0, kDrawLeaderTailFirst = 1 };
  enum LeaderType : int32_t { kInvisibleLeader = 0, kStraightLeader = 1, kSplineLeader = 2 };
  // Steps of 15° (the value times 15°; 12 is 180°, kAny none).
  enum SegmentAngleType : int32_t {
    kAny = 0, k15 = 1, k30 = 2, k45 = 3, k60 = 4, k90 = 6, kHorz = 12
  };
  enum TextAttachmentType : int32_t {
    kAttachmentTopOfTop = 0, kAttachmentMiddleOfTop = 1, kAttachmentMiddle = 2, kAttachmentMiddleOfBottom = 3,
    kAttachmentBottomOfBottom = 4, kAttachmentBottomLine = 5, kAttachmentBottomOfTopLine = 6,
    kAttachmentBottomOfTop = 7, kAttachmentAllLine = 8, kAttachmentCenter = 9, kAttachmentLinedCenter = 10
  };
  enum TextAttachmentDirection : int32_t { kAttachmentHorizontal = 0, kAttachmentVertical = 1 };
  enum TextAngleType : int32_t { kInsertAngle = 0, kHorizontalAngle = 1, kAlwaysRightReadingAngle = 2 };
  enum TextAlignmentType : int32_t { kLeftAlignment = 0, kCenterAlignment = 1, kRightAlignment = 2 };
  enum BlockConnectionType : int32_t { kConnectExtents = 0, kConnectBase = 1 };
  // Which side of the content a leader comes from.
  enum LeaderDirectionType : int32_t { kUnknownLeader = 0, kLeftLeader = 1, kRightLeader = 2, kTopLeader = 3,
                                       kBottomLeader = 4 };

  ODDB_MLEADERSTYLE_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDbMLeaderStyle();
  ~OdDbMLeaderStyle() override;

  // The name a drawing's first style gets.
  static const OdString& standardStr();

  // The name the style is filed under in its dictionary, else its own.
  OdString getName() const;
  // Renames the style; a style filed in a dictionary renames its entry
  // too. eDuplicateKey (nothing changed) when another entry of the
  // dictionary has the name, letter case ignored; eInvalidInput for an
  // empty name.
  OdResult setName(const OdString& name);
  // Takes the database's "Standard" text style.
  void setDatabaseDefaults(OdDbDatabase* database);
  // Files the style under the name in the database's style dictionary
  // (made when missing); the style must be in no database. The id comes
  // back; eDuplicateKey when the name is taken, eInvalidInput for an
  // empty name. The style is left open for write on success.
  OdResult postMLeaderStyleToDb(OdDbDatabase* database, const OdString& name, OdDbObjectId& id);

  // The default text of a new multileader: a copy the caller deletes, or
  // null when the style has none.
  OdDbMText* defaultMText() const;
  void setDefaultMText(const OdDbMText* text);

  // The arrowhead block of that name in the style's (or the working)
  // database, made when missing as an empty block.
  void setArrowSymbolId(const OdString& name);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdString m_name;
  OdDbMText* m_defaultMText = nullptr;
};

// Whether any multileader of model space or a layout uses the style
// (multileaders inside other block definitions do not count).
QVODA_API bool isMLeaderStyleInUse(const OdDbObjectId& style);
