// The drag of the BOX command: the stages after the first point, the
// preview and the construction of the box. The corner variant starts at a
// corner, the centre variant at the box centre.
#pragma once
#include "core/Tv3DJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeMatrix3d.h"

class CTvBoxJIg : public Tv3DJigBase {
public:
  enum Stage { kOtherCorner = 0, kCube = 1, kHeight = 2, kLength = 3, kWidth = 4, kTwoPoint = 5 };

  // With isMesh the box is a subdivision mesh (MESH) instead of a solid.
  explicit CTvBoxJIg(bool isMesh);
  ~CTvBoxJIg() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;

  // Reads the remembered sizes; -5001 without a store.
  int loadDefaults();
  int saveDefaults();
  // The input after the first point (corner variant: that point, in UCS).
  int runOtherCorner(const OdGePoint3d* firstPointUcs);

  OdDb3dSolid* solid = nullptr;
  OdDbSubDMesh* mesh = nullptr;
  OdDbFace* face = nullptr;
  OdDbLine* line = nullptr;
  int stage = kOtherCorner;
  OdGePoint3d corner1;
  OdGePoint3d corner2;
  OdGePoint3d heightPoint;
  OdGePoint3d twoPointFirst;
  OdGePoint3d twoPointSecond;
  OdGePoint3d widthPoint;
  OdGePoint3d widthCorner;
  double size = 0;
  double width = 0;
  bool twoPointPending = false;
  bool heightFromCorner = false;
  bool fullValue = false;
  double defHeight = 0;
  double defWidth = 0;
  double defLength = 0;
  double lastLength = 0;
  double lastWidth = 0;
  double lastHeight = 0;
  bool lastIsCube = false;
  double typedDistance = 0;
  bool calledFromLisp = false;
  bool lastPicked = false;
  bool hasHeight = false;
  bool showFace = false;
  double smoothLevel = 0;
  const bool isMesh;
  // The stored smoothing level is used by the final build only.
  bool applySmooth = false;

protected:
  virtual int getBaseCorners(OdGePoint3d corners[4]) = 0;
  virtual void applyTypedLength() = 0;
  virtual void applyDefaultLength() = 0;
  virtual double cubeSize() = 0;
  virtual void mirrorFirstCorner() = 0;
  virtual void markFullWidth() = 0;
  virtual void finishPickedWidth() = 0;
  virtual double boxHeight() = 0;
  virtual OdGePoint3d cubeCenter(const OdGeVector3d& zAxis, double edge) = 0;
  virtual OdGePoint3d boxCenter(double height) = 0;
  virtual bool isCenterVariant() const = 0;

  static int dynMode();
  static OdGeVector3d xAxis();
  static OdGeVector3d zAxis();
  // VIEWDIR as a world direction; false when it can't be read.
  static bool viewDirection(OdGeVector3d& direction);

private:
  int runCube();
  int runLength();
  int runWidth();
  int runHeight();
  int runTwoPoint();
  // The base corners of the stage become the face's vertices.
  int cornersIntoFace(OdGePoint3d corners[4]);
  int updateBaseFace();
  int updateFromCorners();
  int setBoxHeight(double h);
  int updateCube();
  int updateWidth();
  // Builds the box into the solid or mesh, unless it already holds that
  // box: the preview of the final corner is the box that gets posted.
  int buildBox(double a, double b, double c, bool isCube);
  OdDbObjectId postBox();
  OdDbObjectId postMeshBox();
  void trackTwoPoints();
  // Drags with ORTHOMODE off at the start of the stage and the user's
  // setting back after every drag; a toggle carries to the next drag.
  DragStatus dragWithoutOrtho(short& workingOrtho);
  void sampleStage();

  // What the entity was last built as: its sizes, placement and, for a
  // mesh, divisions and smoothing.
  struct BuiltBox {
    double sizes[3];
    OdGeMatrix3d placement;
    short divisions[3];
    short smoothing;
    bool operator==(const BuiltBox& other) const;
  };
  BuiltBox m_built{};
  bool m_hasBuilt = false;
};

class CTvAngularPointBoxJIg : public CTvBoxJIg {
public:
  explicit CTvAngularPointBoxJIg(bool isMesh) : CTvBoxJIg(isMesh) {}

protected:
  int getBaseCorners(OdGePoint3d corners[4]) override;
  void applyTypedLength() override;
  void applyDefaultLength() override;
  double cubeSize() override { return size; }
  void mirrorFirstCorner() override {}
  void markFullWidth() override {}
  void finishPickedWidth() override {}
  double boxHeight() override { return size; }
  OdGePoint3d cubeCenter(const OdGeVector3d& zAxis, double edge) override;
  OdGePoint3d boxCenter(double height) override;
  bool isCenterVariant() const override { return false; }
};

class CTvCenterBoxJIg : public CTvBoxJIg {
public:
  explicit CTvCenterBoxJIg(bool isMesh) : CTvBoxJIg(isMesh) {}
  OdGePoint3d center;

protected:
  int getBaseCorners(OdGePoint3d corners[4]) override;
  void applyTypedLength() override;
  void applyDefaultLength() override;
  double cubeSize() override;
  void mirrorFirstCorner() override;
  void markFullWidth() override;
  void finishPickedWidth() override { defWidth *= 2; }
  double boxHeight() override { return fullValue ? size : 2 * size; }
  OdGePoint3d cubeCenter(const OdGeVector3d&, double) override { return center; }
  OdGePoint3d boxCenter(double) override { return center; }
  bool isCenterVariant() const override { return true; }
};

// The prompt with the remembered value in angle brackets, or without one.
void setValuePrompt(QvEdJig& jig, unsigned id1, unsigned id2, const wchar_t* baseText, double value);
// Print the matching message and return false for a size too small.
bool checkBoxLength(double x);
bool checkBoxWidth(double x);
