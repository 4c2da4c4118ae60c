// The host's LISP engine: the evaluator with the functions that reach the
// host (prompts, commands, system variables, entities, files, DCL
// dialogs), as the host's command loop uses it: an expression typed at the
// prompt is evaluated and its value printed; a command name that no module
// registered runs the program's command function C:NAME; (load "file")
// reads and evaluates a program.
//
// Files: open reaches only files under the folders the host allows: the
// folder the host runs in, $QV_HOME, the folders listed in the system
// variable TRUSTEDPATHS (";" between them), and the folders of programs
// loaded from the prompt, a script or --lisp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "lisp/Export.h"
#include "lisp/Interpreter.h"

class LispDialogs;

class QVLISP_API QvLispEngine : public QvHostLispEngine {
public:
  QvLispEngine();
  ~QvLispEngine();

  QvLispInterpreter& interpreter() { return m_lisp; }
  // Becomes the host's engine; detach() (or the destructor) ends that.
  void attach();
  void detach();

  void evaluateInput(const std::wstring& line) override;
  bool runCommandFunction(const std::wstring& name) override;

  // Loads a program as the prompt's (load "file") does; false when it
  // could not be read or its evaluation failed (reported on the command
  // line). The program's folder joins the allowed folders.
  bool loadProgram(const std::wstring& file, LispValue& result);
  // A top-level evaluation, with the host told that LISP runs.
  bool evaluateTop(const std::function<LispValue()>& body, LispValue& result);

  // The program file's full path found as load and findfile search: as
  // given, then in the allowed folders; empty when none.
  std::string findFile(const std::wstring& name) const;
  // As findFile, with ".lsp" added to a name without an extension when
  // nothing of that name exists.
  std::string findProgram(const std::wstring& name) const;
  // Whether a path (made absolute, its links resolved) lies inside an
  // allowed folder.
  bool allowsPath(const std::string& path) const;
  void allowFolder(const std::string& folder);
  void allowFolderOf(const std::string& file);
  // Reads and evaluates a file's forms in order (the body of load).
  LispValue loadFile(const std::string& path);
  // How deep loads are nested; a load from the top level makes the
  // program's folder an allowed one.
  int loadDepth = 0;

  LispDialogs& dialogs() { return *m_dialogs; }

private:
  std::vector<std::string> allowedFolders() const;

  QvLispInterpreter m_lisp;
  std::unique_ptr<LispDialogs> m_dialogs;
  std::vector<std::string> m_programFolders;
  bool m_attached = false;
};

void lispDefineHostBuiltins(QvLispInterpreter& lisp);
void lispDefineFileBuiltins(QvLispInterpreter& lisp);
void lispDefineDialogBuiltins(QvLispInterpreter& lisp);

// The engine of an interpreter made by one (the host's functions find it
// here).
QVLISP_API QvLispEngine& lispEngine(QvLispInterpreter& lisp);
