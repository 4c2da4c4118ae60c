// FILLETEDGE: rounds picked edges of one solid with one radius, which
// FILLETRAD gives and keeps.
#pragma once
#include "edgeedit/EdgeSelector.h"

// Answers the base selector's virtual hooks for the fillet case, so the base drives the picking
// while the radius, prompts and keywords come from here.
class CTvFilletEdgeSelector : public CTvEdgeSelectorBase {
  RXCOMMAND_DECLARE_DESC()

public:
  // Members are initialised in declaration order, so m_radius already holds 1.0 when the builder's
  // constructor receives it. Declaring m_builder above m_radius would hand over a member not yet
  // initialised.
  CTvFilletEdgeSelector() : m_builder(m_radius) {}
  const wchar_t* cmdClassName() const override { return L"FILLETEDGESELECTOR"; }
  int execute() override;
  int updatePreview() override;

protected:
  EdgePreviewBuilder& builder() override { return m_builder; }
  QvEdSSKwordCallback keywordCallback() const override;
  int onKeyword(const std::wstring& keyword, std::wstring& prompt, std::wstring& keywords) override;
  int samePickRule(OdDbFullSubentPathArray& faces) override;
  unsigned wrongObjectMessage() const override { return 6604; }
  void printSeveralBodies() const override;
  bool takesSingleFaceLoop() const override { return false; }
  bool loopReplacesSelection() const override { return false; }
  void endOfSelection(int result) override;
  std::wstring firstPrompt() const override;
  std::wstring firstKeywords() const override { return L"Chain Loop Radius _Chain Loop Radius"; }
  int promptParameters() override { return promptRadius(); }

private:
  int initFillet();
  int promptRadius();
  int applyFillet(OdDbEntity* entity);

  double m_radius = 1.0;
  double m_savedRadius = 1.0;
  CTvFilletPreviewBuilder m_builder;
};

// The template argument ties the command to its selector, so only the command name is added here.
class CTvFilletEdge : public CTvEdgeEditCommand<CTvFilletEdgeSelector> {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"FILLETEDGE"; }
};
