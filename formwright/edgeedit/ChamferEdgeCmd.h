// CHAMFEREDGE: bevels picked edges of one solid by two distances, the first
// on the face the edges share; CHAMFERA and CHAMFERB give and keep them.
#pragma once
#include "edgeedit/EdgeSelector.h"

// The chamfer's side of edge selection: the base class runs the picking and calls these overrides
// for prompts, face rules and previews.
class CTvEdgeSelectorJig : public CTvEdgeSelectorBase {
  RXCOMMAND_DECLARE_DESC()

public:
  // The builder keeps references to the two distances, not copies, so they must remain members
  // that live as long as it does.
  CTvEdgeSelectorJig() : m_builder(m_distance1, m_distance2) {}
  const wchar_t* cmdClassName() const override { return L"EDGESELECTOR"; }
  int execute() override;
  int updatePreview() override;

protected:
  EdgePreviewBuilder& builder() override { return m_builder; }
  QvEdSSKwordCallback keywordCallback() const override;
  int onKeyword(const std::wstring& keyword, std::wstring& prompt, std::wstring& keywords) override;
  int samePickRule(OdDbFullSubentPathArray& faces) override;
  void firstPickFaces(const OdDbFullSubentPathArray& faces) override;
  unsigned wrongObjectMessage() const override { return 2003; }
  void printSeveralBodies() const override;
  bool takesSingleFaceLoop() const override { return true; }
  bool loopReplacesSelection() const override { return true; }
  void afterPick(std::wstring& prompt) override;
  std::wstring firstPrompt() const override;
  std::wstring firstKeywords() const override { return L"Loop Distance _Loop Distance"; }
  int promptParameters() override { return promptDistances(); }

private:
  int initChamfer();
  int promptDistances();
  int applyChamfer(OdDbEntity* entity);

  double m_distance1 = 1.0;
  double m_distance2 = 1.0;
  // Set from the system variables at the start and again only after a chamfer succeeds, so a
  // refused one does not alter them.
  double m_savedDistance1 = 1.0;
  double m_savedDistance2 = 1.0;
  // Faces that could still be the common one; samePickRule cuts them to one face.
  OdDbFullSubentPathArray m_candidateFaces;
  CTvChamferPreviewBuilder m_builder;
};

class CTvCharmerEdge : public CTvEdgeEditCommand<CTvEdgeSelectorJig> {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CHAMFEREDGE"; }
};
