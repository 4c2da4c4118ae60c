// INTERFERE: the interference check with its own prompts (Settings among
// the keywords) and the check dialog for the results. Run from a program
// without a dialog request it behaves as -INTERFERE.
#pragma once
#include "sections/SubInterfereCmd.h"

class CQvInterfereCmd : public CQvSubInterfereCmd {
public:
  static const RxCommandDesc* CmdDesc();
  const RxCommandDesc* GetDesc() const override { return CmdDesc(); }
  const wchar_t* cmdClassName() const override { return L"INTERFERECMD"; }
  int execute() override;
  int showResults() override;
  void setPrompts() override;

protected:
  void openSettings() override;
};
