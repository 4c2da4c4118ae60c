// Files: finding, reading and writing text files in the allowed folders,
// and loading programs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lisp/Engine.h"
#include "win/Text.h"

namespace {

LispValue findfile(QvLispInterpreter& lisp, const LispArgs& args) {
  // The search yields a full real path, or nil when no regular file matches.
  std::string found = lispEngine(lisp).findFile(args.string(0));
  return found.empty() ? LispValue() : lispString(qvwin::wide(found));
}

// (open path mode): a file in an allowed folder, or nil. Links are
// resolved before the check, and only regular files are opened.
LispValue open(QvLispInterpreter& lisp, const LispArgs& args) {
  const std::wstring& name = args.string(0);
  const std::wstring& mode = args.string(1);
  if (mode.empty() || (mode[0] != L'r' && mode[0] != L'w' && mode[0] != L'a' && mode[0] != L'R' &&
                       mode[0] != L'W' && mode[0] != L'A'))
    lispFail(L"bad argument value: mode " + mode);
  // Lower case is kept in the LispFile as well, where fileArg compares the mode with 'r'.
  wchar_t kind = static_cast<wchar_t>(towlower(static_cast<wint_t>(mode[0])));
  std::string path = qvwin::localPath(name);
  if (!lispEngine(lisp).allowsPath(path))
    return LispValue();
  int flags = O_CLOEXEC | O_NOFOLLOW | (kind == L'r' ? O_RDONLY : O_WRONLY | O_CREAT | (kind == L'w' ? O_TRUNC : O_APPEND));
  // O_NONBLOCK keeps the open from hanging on something like a pipe with no writer, before fstat
  // can tell what was opened. It is cleared below, once the file proves regular.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
  struct stat st;
  if (fd < 0)
    return LispValue();
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return LispValue();
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // From here the stream owns the descriptor, so closing it by hand is right only when fdopen
  // fails.
  FILE* stream = fdopen(fd, kind == L'r' ? "r" : kind == L'w' ? "w" : "a");
  if (!stream) {
    close(fd);
    return LispValue();
  }
  return LispValue(new LispFile(stream, name, kind));
}

LispFile* fileArg(const LispArgs& args, size_t i, bool reading) {
  if (args[i].type() != LispType::File)
    lispBadArgument(L"filep", args[i]);
  LispFile* file = args[i].as<LispFile>();
  // A closed file keeps its LispFile but has a null stream, so using it after close ends here as a
  // bad argument, as does reading from a file opened to write or append.
  if (!file->stream || (file->mode == L'r') != reading)
    lispBadArgument(reading ? L"input file" : L"output file", args[i]);
  return file;
}

LispValue readLine(QvLispInterpreter&, const LispArgs& args) {
  FILE* stream = fileArg(args, 0, true)->stream;
  std::string bytes;
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') {
    if (bytes.size() >= lispLimits().stringLength)
      lispFail(L"insufficient string space");
    bytes.push_back(static_cast<char>(c));
  }
  // Nil means the end of the file. A blank line gives an empty string, and a last line without a
  // newline is still returned.
  if (c == EOF && bytes.empty())
    return LispValue();
  // Lines ending in CR LF lose both characters: the loop stops at the LF and the CR goes here.
  if (!bytes.empty() && bytes.back() == '\r')
    bytes.pop_back();
  std::wstring text = qvwin::wide(bytes);
  text.erase(std::remove(text.begin(), text.end(), L'\0'), text.end());
  return lispString(std::move(text));
}

LispValue writeLine(QvLispInterpreter&, const LispArgs& args) {
  const std::wstring& text = args.string(0);
  lispWriteText(*fileArg(args, 1, false), text + L"\n");
  return args[0];
}

LispValue closeFile(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() != LispType::File)
    lispBadArgument(L"filep", args[0]);
  LispFile* file = args[0].as<LispFile>();
  if (file->stream) {
    bool written = std::fclose(file->stream) == 0;
    // Cleared before the failure is raised, so that a second close does nothing. fclose is checked
    // because buffered text may be written only then.
    file->stream = nullptr;
    if (!written)
      lispFail(L"file write failed: " + file->path);
  }
  return LispValue();
}

LispValue load(QvLispInterpreter& lisp, const LispArgs& args) {
  QvLispEngine& engine = lispEngine(lisp);
  const std::wstring& name = args.string(0);
  std::string path = engine.findProgram(name);
  if (path.empty()) {
    // The second argument is the answer for a program that can't be found. It doesn't cover errors
    // raised while the program runs.
    if (args.has(1))
      return args[1];
    lispFail(L"LOAD failed: \"" + name + L"\"");
  }
  // A program the user loads (not one a program loads) brings its folder
  // into the allowed ones.
  if (engine.loadDepth == 0 && lisp.frames().empty())
    engine.allowFolderOf(path);
  return engine.loadFile(path);
}

}  // namespace

void lispDefineFileBuiltins(QvLispInterpreter& lisp) {
  // The numbers are the fewest and the most arguments. The functions read their required ones
  // without checking that they are there.
  lisp.defineBuiltin(L"findfile", findfile, 1, 1);
  lisp.defineBuiltin(L"open", open, 2, 3);
  lisp.defineBuiltin(L"read-line", readLine, 1, 1);
  lisp.defineBuiltin(L"write-line", writeLine, 2, 2);
  lisp.defineBuiltin(L"close", closeFile, 1, 1);
  lisp.defineBuiltin(L"load", load, 1, 2);
}
