// The host's drag preview. drag() takes one input after another from the
// command line; each input is one sample, and drag() returns once an input
// has been accepted. Points handed to the jig are world points.
#pragma once
#include <cstddef>
#include <string>

#include "host/Export.h"
#include "oda/DbEntity.h"
#include "oda/GePoint3d.h"

class QVHOST_API QvEdJig : public OdRxObject {
public:
  // Statuses: 0 normal, 1 to n the answered keyword, these otherwise.
  enum DragStatus { kNormal = 0, kNull = -1, kOther = -3, kCancel = -4, kNoChange = -6 };
  enum UserInputControls {
    kGovernedByOrthoMode = 0x1,
    kNullResponseAccepted = 0x2,
    kDontUpdateLastPoint = 0x8,
    kNoZeroResponseAccepted = 0x20,
    kNoNegativeResponseAccepted = 0x40,
    kAccept3dCoordinates = 0x80,
    kAcceptOtherInputString = 0x800,
  };

  QvEdJig();
  ~QvEdJig() override;
  // A jig lives on its command's stack.
  void addRef() override {}
  void release() override {}

  virtual DragStatus sampler() = 0;
  virtual bool update() = 0;
  virtual OdDbEntity* entity() const = 0;
  virtual void* dimData(double pixelSize);
  virtual OdResult setDimValue(const void* dimension, double value);
  virtual DragStatus acquireAngleEx(double& angle, const OdGePoint3d& base);
  // A typed distance lies along the UCS X axis from the base point (there
  // is no cursor direction); a picked point gives its distance to the base.
  virtual DragStatus acquireDistEx(double& distance, const OdGePoint3d& base, OdGePoint3d& point, bool& picked);

  DragStatus acquirePoint(OdGePoint3d& point);
  // A number typed here is a distance from the base along the UCS X axis.
  DragStatus acquirePoint(OdGePoint3d& point, const OdGePoint3d& base);
  DragStatus acquireDist(double& distance);
  DragStatus acquireDist(double& distance, const OdGePoint3d& base);
  DragStatus acquireAngle(double& angle);
  DragStatus acquireAngle(double& angle, const OdGePoint3d& base);
  // The text of the current input.
  DragStatus acquireString(wchar_t* buffer, size_t size);

  void setUserInputControls(int controls) { m_controls = controls; }
  int userInputControls() const { return m_controls; }
  void setKeywordList(const wchar_t* keywords) { m_keywords = keywords ? keywords : L""; }
  const std::wstring& keywordList() const { return m_keywords; }
  void setSpecialCursorType(int type) { m_cursorType = type; }
  int specialCursorType() const { return m_cursorType; }
  void setDispPrompt(const wchar_t* prompt) { m_prompt = prompt ? prompt : L""; }
  const std::wstring& dispPrompt() const { return m_prompt; }

  DragStatus drag();

private:
  // Common answers: Escape, Enter and keywords. False when the input needs
  // the caller's own reading.
  bool commonAnswer(DragStatus& status);
  DragStatus refuse();
  bool acceptsNumber(double value);
  DragStatus readPoint(OdGePoint3d& point, const OdGePoint3d* base);
  DragStatus readDistance(double& distance, const OdGePoint3d* base, OdGePoint3d* pickedPoint);
  DragStatus readAngle(double& angle, const OdGePoint3d* base);

  int m_controls = 0;
  int m_cursorType = -1;
  std::wstring m_keywords;
  std::wstring m_prompt;
  std::wstring m_input;
  bool m_refused = false;
};
