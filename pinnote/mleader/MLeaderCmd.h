// MLEADER: one multileader per run, arrowhead, landing or content first,
// with an options menu for the run and remembered answers for the next.
#pragma once
#include "host/DimAssoc.h"
#include "oda/DbMLeader.h"

class CMLeaderJig;

// The answers that the next run offers as defaults, kept for the life of
// the host in the global-variable store under "MLeaderInfo".
struct CMLeaderInfo {
  CMLeaderInfo();
  OdString orderKeyword = L"Options";
  OdString lastOption = L"eXit";
  OdString leaderTypeKeyword = L"Straight";
  double landingDistance = 0;
  OdString contentKeyword = L"Mtext";
  int maxPoints = 2;
  double firstAngle = 0;
  double secondAngle = 0;
  OdString blockName;
};

// A style's segment-angle constraint in radians; false for a value that is
// none of the steps (the target is then left alone).
bool segmentAngleRadians(int constraint, double& radians);

class CMLeaderCmd {
public:
  virtual ~CMLeaderCmd();
  virtual int execute();
  virtual const wchar_t* name() const { return L"MLeaderCmd"; }

  int initFromStyle();
  int createLeader();
  int promptOptions(OdDbMLeader* working);
  int promptLeaderType(OdDbMLeader* working);
  int promptLanding(OdDbMLeader* working);
  int promptContentType(OdDbMLeader* working);
  int promptMaxPoints();
  int promptFirstAngle();
  int promptSecondAngle();
  int prepareContent(OdDbMLeader* working, int& mode);
  int setJigPrompt(int mode, CMLeaderJig* jig, OdDbMLeader* working);
  void setDoglegFromSegment(const OdGePoint3d& landing, const OdGePoint3d& neighbour, const OdGeVector3d& direction,
                            OdDbMLeader* working);
  void commitEntity(OdDbMLeader* working, bool invisible = false);
  int placeContentFirst(OdDbMLeader* working);
  int placeContentAfterLeader(OdDbMLeader* working);
  int promptBlockAttributes(OdDbMLeader* working, int& result);
  int promptAttributeText(const OdString& prompt, const OdString& defaultText, bool isMText, OdDbAttribute* attribute);
  OdDbMText* newStyledMText() const;
  bool isStyleTextEmpty() const;

private:
  int promptAngle(unsigned promptId, const wchar_t* defaultPrompt, double& field, double& remembered);
  int promptBlockName(OdString& name, bool withDefault);
  int pickLoop();
  int finish(int result);
  int cancelPath();
  int endEarly(int vertices);
  void recordArrowhead();
  void applyBlockFromOptions();
  void resetPreviewText();
  int landingStep(OdDbMLeader* working, bool contentFirst);
  void eraseDrawingLeader();
  void setPlaneAt(const OdGePoint3d& point);

  int m_mode = 1;
  int m_storedMode = -1;  // the order the profile held at the start
  CMLeaderInfo* m_options = nullptr;
  double m_firstAngle = 0;
  double m_secondAngle = 0;
  int m_maxPoints = 2;
  bool m_useLanding = true;
  bool m_fixedLanding = true;
  OdDbMLeader* m_entity = nullptr;
  OdDbObjectId m_entityId;
  OdGePoint3d m_lastPoint;
  OdString m_keywords;
  int m_leaderIndex = 0;
  int m_lineIndex = 0;
  bool m_typeNewText = true;

  OdDbMLeader* m_working = nullptr;
  OdGeVector3d m_initialDogleg;
  SDimAssocPointRefArray m_associations;
};

// Whether the block exists in the current drawing and is not annotative.
bool isUsableBlockName(const OdString& name);
// The style's default text, sized and turned to the multileader's plane;
// owned by the caller, or null.
OdDbMText* styleDefaultMText(const OdDbMLeader* orientTo);
// Texts are typed on the command line instead of the in-place editor.
bool useCommandLineText();
// Unlocks a locked layer: true when it was locked.
bool unlockLayer(const OdDbObjectId& layer);
void relockLayer(const OdDbObjectId& layer);

void runMLeaderCmd();
