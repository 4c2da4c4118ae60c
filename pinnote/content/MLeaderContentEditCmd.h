// MLEADERCONTENTEDIT and the content editing it shares with the host's
// content-edit service: MText content in the host's in-place editor, block
// content in the attribute dialog.
#pragma once

class OdDbMLeader;

class CMLeaderContentEditCmd {
public:
  virtual ~CMLeaderContentEditCmd() = default;
  // Edits the first editable multileader of the pick-first selection:
  // 5100, -5001, or the selection's own result.
  virtual int execute();
  virtual const wchar_t* className() const { return L"CMLeaderContentEditCmd"; }
};

// Edits the multileader's content; it is open for write before and after
// (the caller closes it). False without a multileader, or when it could not
// be opened again after its text was hidden: the text is then put back
// where that is possible.
bool editMLeaderContent(OdDbMLeader* leader);

void runMLeaderContentEditCmd();
