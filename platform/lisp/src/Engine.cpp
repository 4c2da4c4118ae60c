/*
 * Runs Lisp for the host: typed lines, command functions and program files pass through
 * evaluateTop, which marks Lisp as active in the host while the outermost evaluation runs.
 * Builtins find their way back to the engine through the interpreter's owner pointer. The rest
 * deals with where files are found: allowedFolders gathers the folders, findFile searches them for
 * relative names and allowsPath tests a path against them. loadProgram goes through the load
 * builtin, which calls findProgram and then loadFile.
 */
#include "lisp/Engine.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "DialogBuiltins.h"
#include "host/SysVars.h"
#include "lisp/Printer.h"
#include "lisp/Reader.h"
#include "win/File.h"
#include "win/Home.h"
#include "win/Text.h"

namespace {

const size_t kLargestProgram = 16u << 20;

// realpath follows links and removes "." and "..", but needs the path to exist. An empty result is
// how callers learn that it doesn't.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string currentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A dot counts only in the last component: "lib.d/tool" has no extension, "lib.d/tool.lsp" has
// one.
bool hasExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The value a prompt or a command function shows: nothing for (princ).
void showResult(QvLispInterpreter& lisp, const LispValue& result) {
  if (result.type() == LispType::Sym && result.as<LispSymbol>()->name.empty())
    return;
  lisp.print(L"\n" + lispToString(result, true));
}

}  // namespace

// The cast is unchecked, so a builtin that calls this may run only in an interpreter whose owner
// an engine has set, as the constructor below does.
QvLispEngine& lispEngine(QvLispInterpreter& lisp) {
  return *static_cast<QvLispEngine*>(lisp.owner);
}

QvLispEngine::QvLispEngine() : m_dialogs(std::make_unique<LispDialogs>(*this)) {
  m_lisp.owner = this;
  lispDefineHostBuiltins(m_lisp);
  lispDefineFileBuiltins(m_lisp);
  lispDefineDialogBuiltins(m_lisp);
  // Comes after the builtins are defined, so that they are among the definitions marked.
  m_lisp.markDefinitionsAsSystem();
  m_lisp.setErrorCleanup([this] { m_dialogs->closeAll(); });
}

QvLispEngine::~QvLispEngine() {
  detach();
}

void QvLispEngine::attach() {
  QvHost::instance().setLispEngine(this);
  m_attached = true;
}

void QvLispEngine::detach() {
  // Another engine may have attached since, and its registration must stay. The destructor comes
  // through here too, so the host isn't left pointing at a destroyed engine.
  if (m_attached && QvHost::instance().lispEngine() == this)
    QvHost::instance().setLispEngine(nullptr);
  m_attached = false;
}

bool QvLispEngine::evaluateTop(const std::function<LispValue()>& body, LispValue& result) {
  // Read before the evaluation starts. A nested call must leave the flag alone, or its end would
  // clear it while the outer program is still running.
  bool outermost = !m_lisp.evaluating();
  if (outermost)
    qvhostSetCmdActiveFlag(kCmdActiveLisp, true);
  bool done = m_lisp.evaluateTop(body, result);
  if (outermost)
    qvhostSetCmdActiveFlag(kCmdActiveLisp, false);
  return done;
}

void QvLispEngine::evaluateInput(const std::wstring& line) {
  bool symbol = !line.empty() && line[0] == L'!';
  LispValue result;
  bool done = evaluateTop(
      [&] {
        LispReader reader(m_lisp, symbol ? line.substr(1) : line);
        LispValue form, last;
        // A form is evaluated before the next one is read, so definitions made early in the line
        // serve the later forms. The last value is the one shown.
        while (reader.next(form))
          last = m_lisp.eval(form);
        return last;
      },
      result);
  if (done)
    showResult(m_lisp, result);
}

bool QvLispEngine::runCommandFunction(const std::wstring& name) {
  // "_FOO" and "FOO" both look up C:FOO.
  std::wstring bare = !name.empty() && name[0] == L'_' ? name.substr(1) : name;
  if (bare.empty())
    return false;
  LispValue function = m_lisp.intern(L"C:" + bare)->value;
  // False tells the caller that there is no such command function. Once one is found the answer is
  // true even if it fails, since the name was a command all the same.
  if (function.type() != LispType::Usubr && function.type() != LispType::Subr && !lispIsCons(function))
    return false;
  LispValue result;
  if (evaluateTop([&] { return m_lisp.apply(function, nullptr, 0); }, result))
    showResult(m_lisp, result);
  return true;
}

bool QvLispEngine::loadProgram(const std::wstring& file, LispValue& result) {
  // Applying load rather than calling loadFile brings in the search and the rule that allows the
  // program's folder. With no second argument, a missing file is an error.
  LispValue name = lispString(file);
  return evaluateTop([&] { return m_lisp.apply(LispValue(m_lisp.intern(L"load")), &name, 1); }, result);
}

std::vector<std::string> QvLispEngine::allowedFolders() const {
  // Gathered anew on each call, so a change of current folder or of TRUSTEDPATHS counts at once.
  // The order is also findFile's search order.
  std::vector<std::string> folders{currentFolder(), qvwin::homeFolder()};
  resbuf trusted{};
  if (qvedGetVar(L"TRUSTEDPATHS", &trusted) == RTNORM && trusted.restype == RTSTR && trusted.resval.rstring) {
    std::wstringstream list(trusted.resval.rstring);
    std::wstring folder;
    while (std::getline(list, folder, L';'))
      if (!folder.empty())
        folders.push_back(qvwin::localPath(folder));
    free(trusted.resval.rstring);
  }
  folders.insert(folders.end(), m_programFolders.begin(), m_programFolders.end());
  std::vector<std::string> real;
  // Folders are compared by their real paths in allowsPath, so links are resolved here, and
  // folders that don't exist drop out.
  for (const std::string& folder : folders) {
    std::string path = resolved(folder);
    if (!path.empty())
      real.push_back(path);
  }
  return real;
}

void QvLispEngine::allowFolder(const std::string& folder) {
  std::string path = resolved(folder);
  if (!path.empty() && std::find(m_programFolders.begin(), m_programFolders.end(), path) == m_programFolders.end())
    m_programFolders.push_back(path);
}

bool QvLispEngine::allowsPath(const std::string& path) const {
  // The C file calls stop at a NUL, so a path containing one would be checked as a shorter path
  // than the string says.
  if (path.empty() || path.find('\0') != std::string::npos)
    return false;
  std::string absolute = path[0] == '/' ? path : currentFolder() + "/" + path;
  std::string real = resolved(absolute);
  if (real.empty()) {
    // A file still to be made: its folder must exist and be allowed.
    std::string name = absolute.substr(absolute.rfind('/') + 1);
    std::string folder = resolved(folderOf(absolute));
    if (name.empty() || name == "." || name == ".." || folder.empty())
      return false;
    real = folder == "/" ? "/" + name : folder + "/" + name;
  }
  // The slash added to the folder keeps the match on whole components: with /work/a allowed,
  // /work/a/x.txt passes but /work/ab/x.txt doesn't.
  for (const std::string& folder : allowedFolders())
    if (real == folder || real.compare(0, folder.size() + 1, folder == "/" ? folder : folder + "/") == 0)
      return true;
  return false;
}

std::string QvLispEngine::findFile(const std::wstring& name) const {
  std::string local = qvwin::localPath(name);
  if (local.empty() || local.find('\0') != std::string::npos)
    return std::string();
  std::vector<std::string> candidates;
  if (local[0] == '/') {
    candidates.push_back(local);
  } else {
    for (const std::string& folder : allowedFolders())
      candidates.push_back(folder + "/" + local);
  }
  // The first regular file wins. An absolute name is its own sole candidate, while a relative one
  // is tried in the allowed folders in turn.
  for (const std::string& candidate : candidates) {
    std::string path = qvwin::existingPathIgnoringCase(candidate);
    if (isRegularFile(path))
      return resolved(path);
  }
  return std::string();
}

LispValue QvLispEngine::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  if (in)
    bytes << in.rdbuf();
  if (!in || bytes.str().size() > kLargestProgram)
    lispFail(L"LOAD failed: \"" + qvwin::wide(path) + L"\"");
  // The destructor lowers the count even when a form throws. Otherwise one failed program would
  // leave loadDepth above zero, and load would no longer add the folders of programs the user
  // loads.
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{++loadDepth};
  LispReader reader(m_lisp, qvwin::wide(bytes.str()), m_lisp.sourceNumber(path));
  LispValue form, last;
  while (reader.next(form))
    last = m_lisp.eval(form);
  return last;
}

std::string QvLispEngine::findProgram(const std::wstring& name) const {
  std::string found = findFile(name);
  // "tool" is tried as it stands and then as "tool.lsp"; "tool.v2" gets no second try.
  if (found.empty() && !hasExtension(qvwin::localPath(name)))
    found = findFile(name + L".lsp");
  return found;
}

void QvLispEngine::allowFolderOf(const std::string& file) {
  allowFolder(folderOf(file));
}
