// A multileader: leaders (each with a landing, the dogleg, of its own
// direction and length) made of leader lines (vertices from the arrowhead
// to the landing point), and one content: MText, a block reference with
// attribute values, or none.
//
// How the stand-in keeps lines and content together: moving the last
// vertex of a line moves the content by the same step, and the first
// landing point a multileader gets places its content there;
// updateLeaderLinePosition puts every line's last vertex back at the
// content's connection point for its leader's side, less the dogleg.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "oda/DbAttribute.h"
#include "oda/DbMLeaderStyle.h"
#include "oda/DbMText.h"
#include "oda/OdArray.h"

typedef OdArray<int> OdIntArray;

class QVODA_API OdDbMLeader : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbMLeader);

public:
  // Sub-entity indexes of a picked leader line (the line's index added)
  // and of the content.
  enum { kLeaderLineMarkBase = 10001, kContentMark = 5001 };

  OdDbMLeader();
  ~OdDbMLeader() override;

  // Takes the database's current layer and, with takeStyle, its current
  // multileader style.
  void setDatabaseDefaults(OdDbDatabase* database, bool takeStyle);
  using OdDbEntity::setDatabaseDefaults;
  // Takes the style's leader, landing, content and scale settings
  // (eNullObjectId for a null id, the open's error otherwise).
  OdResult setMLeaderStyle(const OdDbObjectId& style);
  OdDbObjectId MLeaderStyle() const { return m_style; }
  // Appends the multileader to the database's current space; eOk leaves
  // it open for write.
  OdResult postMLeaderToDb(OdDbDatabase* database);
  // Takes every field of the other multileader (not its id or owner).
  void copyFrom(const OdDbMLeader* other);

  // Leaders and their lines, by index (indexes are never reused).
  OdResult addLeader(int& leaderIndex);
  OdResult removeLeader(int leaderIndex);
  void getLeaderIndexes(OdIntArray& indexes) const;
  int numLeaders() const { return static_cast<int>(m_leaders.size()); }
  OdResult addLeaderLine(int leaderIndex, int& lineIndex);
  // A new leader with a new line starting at the point.
  OdResult addLeaderLine(const OdGePoint3d& point, int& lineIndex);
  OdResult removeLeaderLine(int lineIndex);
  void getLeaderLineIndexes(OdIntArray& indexes) const;
  OdResult getLeaderLineIndexes(int leaderIndex, OdIntArray& indexes) const;
  OdResult getLeaderIndex(int lineIndex, int& leaderIndex) const;
  int numLeaderLines() const;

  // Vertices of a line: eInvalidIndex for an unknown line or vertex.
  OdResult numVertices(int lineIndex, int& count) const;
  OdResult addFirstVertex(int lineIndex, const OdGePoint3d& point);
  OdResult removeFirstVertex(int lineIndex);
  OdResult getFirstVertex(int lineIndex, OdGePoint3d& point) const;
  OdResult setFirstVertex(int lineIndex, const OdGePoint3d& point);
  OdResult addLastVertex(int lineIndex, const OdGePoint3d& point);
  OdResult removeLastVertex(int lineIndex);
  OdResult getLastVertex(int lineIndex, OdGePoint3d& point) const;
  OdResult setLastVertex(int lineIndex, const OdGePoint3d& point);
  OdResult getVertex(int lineIndex, int index, OdGePoint3d& point) const;
  OdResult setVertex(int lineIndex, int index, const OdGePoint3d& point);

  // Landings.
  OdResult setDoglegDirection(int leaderIndex, const OdGeVector3d& direction);
  OdResult getDoglegDirection(int leaderIndex, OdGeVector3d& direction) const;
  void setDoglegLength(double length);
  double doglegLength() const { return m_doglegLength; }
  OdResult setDoglegLength(int leaderIndex, double length);
  double doglegLength(int leaderIndex) const;
  void setEnableDogleg(bool enable);
  bool enableDogleg() const { return m_enableDogleg; }
  void setEnableLanding(bool enable);
  bool enableLanding() const { return m_enableLanding; }
  void setLandingGap(double gap);
  double landingGap() const { return m_landingGap; }

  void setLeaderLineType(OdDbMLeaderStyle::LeaderType type);
  OdDbMLeaderStyle::LeaderType leaderLineType() const { return m_leaderType; }
  void setLeaderLineColor(const OdCmColor& color);
  OdCmColor leaderLineColor() const { return m_leaderColor; }
  void setArrowSymbolId(const OdDbObjectId& block);
  OdDbObjectId arrowSymbolId() const { return m_arrowSymbol; }
  void setArrowSize(double size);
  double arrowSize() const { return m_arrowSize; }
  void setScale(double scale);
  double scale() const { return m_scale; }

  // Content.
  void setContentType(OdDbMLeaderStyle::ContentType type);
  OdDbMLeaderStyle::ContentType contentType() const { return m_contentType; }
  // A copy of the MText content that the caller deletes, or null.
  OdDbMText* mtext() const;
  // Takes a copy of the text (null drops it); the text location follows
  // the text's location.
  void setMText(const OdDbMText* text);
  void setTextLocation(const OdGePoint3d& location);
  OdResult getTextLocation(OdGePoint3d& location) const;
  void setTextAttachmentDirection(OdDbMLeaderStyle::TextAttachmentDirection direction);
  OdDbMLeaderStyle::TextAttachmentDirection textAttachmentDirection() const { return m_textDirection; }
  void setTextAlignmentType(OdDbMLeaderStyle::TextAlignmentType alignment);
  OdDbMLeaderStyle::TextAlignmentType textAlignmentType() const { return m_textAlignment; }
  void setTextAttachmentType(OdDbMLeaderStyle::TextAttachmentType type,
                             OdDbMLeaderStyle::LeaderDirectionType side);
  OdDbMLeaderStyle::TextAttachmentType textAttachmentType(OdDbMLeaderStyle::LeaderDirectionType side) const;
  void setToleranceLocation(const OdGePoint3d& location);
  OdResult getToleranceLocation(OdGePoint3d& location) const;

  void setBlockContentId(const OdDbObjectId& block);
  OdDbObjectId blockContentId() const { return m_block; }
  void setBlockPosition(const OdGePoint3d& position);
  OdResult getBlockPosition(OdGePoint3d& position) const;
  void setBlockRotation(double angle);
  double blockRotation() const { return m_blockRotation; }
  void setBlockScale(const OdGeScale3d& scale);
  OdGeScale3d blockScale() const { return m_blockScale; }
  void setBlockConnectionType(OdDbMLeaderStyle::BlockConnectionType type);
  OdDbMLeaderStyle::BlockConnectionType blockConnectionType() const { return m_blockConnection; }
  // The value of the block's attribute definition: a new attribute the
  // caller deletes (eKeyNotFound, null, when there is none).
  OdResult getBlockAttributeValue(const OdDbObjectId& definition, OdDbAttribute*& attribute) const;
  OdResult setBlockAttributeValue(const OdDbObjectId& definition, const OdDbAttribute* attribute);

  // The plane of the leaders and the content.
  OdGePlane plane() const;
  void setPlane(const OdGePlane& plane);
  OdGeVector3d normal() const { return m_planeNormal; }

  // What the content covers: the text box, the block's entities placed,
  // the landing point without content; eInvalidExtents when empty.
  OdResult getContentGeomExtents(OdGeExtents3d& extents) const;
  // Where a leader whose dogleg points along direction meets the content
  // (eNotApplicable without content).
  OdResult connectionPoint(const OdGeVector3d& direction, OdGePoint3d& point) const;
  // The point the content hangs from (text location, block position, or
  // the first landing point without content).
  OdGePoint3d contentBasePoint() const;
  void updateLeaderLinePosition();

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  // Leader lines are sub-entities (edges) marked kLeaderLineMarkBase plus
  // their index; the content is kContentMark.
  OdDbEntity* subentPtr(const OdDbFullSubentPath& path) const override;
  // Removes the leader lines the paths name (a leader losing its last line
  // goes with it); paths naming the content or nothing known are passed
  // over. eInvalidInput when no path named a line.
  OdResult deleteSubentPaths(const OdDbFullSubentPathArray& paths);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

private:
  struct Line {
    int index = 0;
    std::vector<OdGePoint3d> vertices;
  };
  struct Leader {
    int index = 0;
    OdGeVector3d doglegDirection = OdGeVector3d::kXAxis;
    double doglegLength = 0.36;
    std::vector<Line> lines;
  };
  Leader* findLeader(int leaderIndex);
  const Leader* findLeader(int leaderIndex) const;
  Line* findLine(int lineIndex, Leader** owner = nullptr);
  const Line* findLine(int lineIndex, const Leader** owner = nullptr) const;
  // The step a last vertex moved by moves the content with it.
  void followLanding(const Line& line, const OdGePoint3d* before);
  void moveContent(const OdGeVector3d& step);
  // The text's box: location of its top left corner, width and height.
  void textBox(OdGePoint3d& topLeft, double& width, double& height) const;
  // Block space to the drawing: position, rotation in the plane, scale.
  OdGeMatrix3d blockTransform() const;
  bool hasContent() const;
  bool anyVertex() const;

  OdDbObjectId m_style;
  std::vector<Leader> m_leaders;
  int m_nextLeader = 0, m_nextLine = 0;
  OdDbMLeaderStyle::LeaderType m_leaderType = OdDbMLeaderStyle::kStraightLeader;
  OdCmColor m_leaderColor = OdCmColor(0);
  OdDbObjectId m_arrowSymbol;
  double m_arrowSize = 0.18;
  bool m_enableDogleg = true, m_enableLanding = true;
  double m_doglegLength = 0.36, m_landingGap = 0.09, m_scale = 1.0;
  OdDbMLeaderStyle::ContentType m_contentType = OdDbMLeaderStyle::kMTextContent;
  std::unique_ptr<OdDbMText> m_mtext;
  OdGePoint3d m_textLocation;
  OdDbMLeaderStyle::TextAttachmentDirection m_textDirection = OdDbMLeaderStyle::kAttachmentHorizontal;
  OdDbMLeaderStyle::TextAlignmentType m_textAlignment = OdDbMLeaderStyle::kLeftAlignment;
  OdDbMLeaderStyle::TextAttachmentType m_attachment[4] = {
      OdDbMLeaderStyle::kAttachmentMiddleOfTop, OdDbMLeaderStyle::kAttachmentMiddleOfTop,
      OdDbMLeaderStyle::kAttachmentCenter, OdDbMLeaderStyle::kAttachmentCenter};
  OdGePoint3d m_toleranceLocation;
  OdDbObjectId m_block;
  OdGePoint3d m_blockPosition;
  double m_blockRotation = 0.0;
  OdGeScale3d m_blockScale = OdGeScale3d(1.0, 1.0, 1.0);
  OdDbMLeaderStyle::BlockConnectionType m_blockConnection = OdDbMLeaderStyle::kConnectExtents;
  // Attribute values by the handle of their definition.
  std::map<OdDbHandle, std::unique_ptr<OdDbAttribute>> m_attributes;
  OdGePoint3d m_planeOrigin;
  OdGeVector3d m_planeNormal = OdGeVector3d::kZAxis;
  OdGeVector3d m_planeXAxis = OdGeVector3d::kXAxis;
};
