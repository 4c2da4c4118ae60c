// The host as a program reaches it: prompts, commands, system variables,
// alerts and the entities of the drawing.
#include <cstdlib>
#include <cwchar>

#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/EntGet.h"
#include "host/EntityName.h"
#include "host/LispCall.h"
#include "host/SysVars.h"
#include "lisp/Engine.h"
#include "lisp/Printer.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"

namespace {

// Counted in characters, not bytes: it sizes wchar_t arrays and is passed along with them.
const size_t kInputSize = 4096;

void waitingForUser(QvLispInterpreter& lisp) {
  // Called just before anything that may wait for the user, so that a debugger, if one is
  // attached, knows the program is held up by a prompt and not by its own work.
  if (LispDebugHook* hook = lisp.debugHook())
    hook->waitingForUser();
}

LispValue pointList(const double point[3]) {
  return lispList({LispValue::real(point[0]), LispValue::real(point[1]), LispValue::real(point[2])});
}

// A point given as a list of two or three numbers.
bool toPoint(const LispValue& value, qv_point point) {
  // Cleared first, so that (1 2) gives 1,2,0. A fourth item or one that isn't a number refuses the
  // list, and point may then be partly filled.
  point[0] = point[1] = point[2] = 0;
  int count = 0;
  for (const LispValue* at = &value; lispIsCons(*at); at = &lispCdr(*at)) {
    const LispValue& item = lispCar(*at);
    if (!item.isNumber() || count == 3)
      return false;
    point[count++] = item.number();
  }
  return count >= 2;
}

// What an input function's answer becomes: the value, nil for Enter or a
// refusal, the keyword's text; Escape cancels the program.
LispValue answer(int status, const std::function<LispValue()>& value) {
  // value is a function so that the result variable is read only after RTNORM, when the input call
  // has filled it in.
  switch (status) {
    case RTNORM:
      return value();
    case RTKWORD: {
      // A keyword typed at a number or point prompt isn't in the caller's variable. It has to be
      // fetched with a second call.
      wchar_t keyword[kInputSize] = {};
      qvedGetInput(keyword, kInputSize);
      return lispString(keyword);
    }
    case RTCAN:
      lispFail(L"Function cancelled");
    default:
      return LispValue();
  }
}

// The optional base point and prompt of getpoint and getdist.
void pointAndPrompt(const LispArgs& args, bool& hasBase, qv_point base, std::wstring& prompt) {
  hasBase = false;
  // The arguments are told apart by type, not place, so (getpoint "To: ") and (getpoint base "To:
  // ") both work. Nil is passed over, and anything else must be a point.
  for (size_t i = 0; i < args.count; ++i) {
    if (args[i].type() == LispType::Str)
      prompt = args[i].as<LispString>()->text;
    else if (!args[i].isNil() && !(hasBase = toPoint(args[i], base)))
      lispBadArgument(L"2D/3D point", args[i]);
  }
}

const wchar_t* promptOf(const LispArgs& args, size_t index) {
  // The pointer leads into the argument's own string, so it is good only while the arguments live.
  // Null stands for no prompt.
  return args.has(index) && !args[index].isNil() ? args.string(index).c_str() : nullptr;
}

LispValue getint(QvLispInterpreter& lisp, const LispArgs& args) {
  waitingForUser(lisp);
  int value = 0;
  int status = qvedGetInt(promptOf(args, 0), &value);
  return answer(status, [&] { return LispValue::integer(value); });
}

LispValue getreal(QvLispInterpreter& lisp, const LispArgs& args) {
  waitingForUser(lisp);
  double value = 0;
  int status = qvedGetReal(promptOf(args, 0), &value);
  return answer(status, [&] { return LispValue::real(value); });
}

LispValue getstring(QvLispInterpreter& lisp, const LispArgs& args) {
  bool blanks = false;
  size_t promptIndex = 0;
  // A first argument that isn't a string is the switch for blanks, and the prompt moves to second
  // place: (getstring T "Name: ") allows blanks, (getstring "Name: ") doesn't.
  if (args.has(0) && args[0].type() != LispType::Str) {
    blanks = !args[0].isNil();
    promptIndex = 1;
  }
  waitingForUser(lisp);
  wchar_t text[kInputSize] = {};
  int status = qvedGetString(blanks ? 1 : 0, promptOf(args, promptIndex), text, kInputSize);
  // Handled before answer(), which would turn a bare Enter into nil. Here the result is an empty
  // string.
  if (status == RTNONE)
    return lispString(std::wstring());
  return answer(status, [&] { return lispString(text); });
}

LispValue getpoint(QvLispInterpreter& lisp, const LispArgs& args) {
  bool hasBase = false;
  qv_point base, point;
  std::wstring prompt;
  pointAndPrompt(args, hasBase, base, prompt);
  waitingForUser(lisp);
  // base is uninitialized unless a point was given, so null goes in its place.
  int status = qvedGetPoint(hasBase ? base : nullptr, prompt.empty() ? nullptr : prompt.c_str(), point);
  return answer(status, [&] { return pointList(point); });
}

LispValue getdist(QvLispInterpreter& lisp, const LispArgs& args) {
  bool hasBase = false;
  qv_point base;
  std::wstring prompt;
  pointAndPrompt(args, hasBase, base, prompt);
  waitingForUser(lisp);
  double value = 0;
  int status = qvedGetDist(hasBase ? base : nullptr, prompt.empty() ? nullptr : prompt.c_str(), &value);
  return answer(status, [&] { return LispValue::real(value); });
}

LispValue getkword(QvLispInterpreter& lisp, const LispArgs& args) {
  waitingForUser(lisp);
  wchar_t text[kInputSize] = {};
  int status = qvedGetKword(promptOf(args, 0), text, kInputSize);
  // RTNORM and RTKWORD both end in the keyword's text, from this buffer or from the one answer()
  // fills.
  return answer(status, [&] { return lispString(text); });
}

LispValue initget(QvLispInterpreter&, const LispArgs& args) {
  int bits = 0;
  const wchar_t* keywords = nullptr;
  // An integer sets the bits and a string the keywords, in either order. What is left out stays 0
  // or null, so (initget) asks for no restrictions.
  for (size_t i = 0; i < args.count; ++i) {
    if (args[i].type() == LispType::Int)
      bits = args[i].asInt();
    else if (!args[i].isNil())
      keywords = args.string(i).c_str();
  }
  qvedInitGet(bits, keywords);
  return LispValue();
}

// A value as a command reads it from the script.
bool commandWord(const LispValue& value, std::wstring& word) {
  wchar_t text[64];
  qv_point point;
  // The words look as a user would type them: 2.5 stays "2.5", the list (1 2) becomes "1,2,0" and
  // an entity becomes "#" with its handle. Nil gives no word at all, whereas an empty string is
  // still a word.
  switch (value.type()) {
    case LispType::Str:
      word = value.as<LispString>()->text;
      return true;
    case LispType::Int:
      word = std::to_wstring(value.asInt());
      return true;
    case LispType::Real:
      std::swprintf(text, 64, L"%.15g", value.asReal());
      word = text;
      return true;
    case LispType::List:
      if (!toPoint(value, point))
        lispBadArgument(L"point", value);
      std::swprintf(text, 64, L"%.15g,%.15g,%.15g", point[0], point[1], point[2]);
      word = text;
      return true;
    case LispType::Ename: {
      OdDbObjectId id;
      // The object is looked up first because the handle, unlike the name the program holds, comes
      // from its id.
      if (oddbGetObjectId(id, value.as<LispName>()->id) != eOk)
        lispBadArgument(L"lentityp", value);
      id.getHandle().getIntoAsciiBuffer(text, 64);
      word = std::wstring(L"#") + text;
      return true;
    }
    case LispType::Nil:
      return false;
    default:
      lispBadArgument(L"stringp", value);
  }
}

LispValue command(QvLispInterpreter& lisp, const LispArgs& args) {
  // All arguments are converted before the host sees any of them, so a bad one stops the call with
  // no part of the command run.
  std::vector<std::wstring> words;
  for (size_t i = 0; i < args.count; ++i) {
    std::wstring word;
    if (commandWord(args[i], word))
      words.push_back(word);
  }
  waitingForUser(lisp);
  qvhostRunLispCommandWords(words);
  return LispValue();
}

LispValue getvar(QvLispInterpreter&, const LispArgs& args) {
  resbuf value{};
  if (qvedGetVar(args.string(0).c_str(), &value) != RTNORM)
    return LispValue();
  // The type the host reports decides which union member holds the value.
  switch (value.restype) {
    case RTSHORT:
      return LispValue::integer(value.resval.rint);
    case RTLONG:
      return LispValue::integer(value.resval.rlong);
    case RTREAL:
    case RTANG:
      return LispValue::real(value.resval.rreal);
    case RTPOINT:
    case RT3DPOINT:
      return pointList(value.resval.rpoint);
    case RTSTR: {
      // The string came with the resbuf and is freed here, so it is copied first.
      std::wstring text = value.resval.rstring ? value.resval.rstring : L"";
      free(value.resval.rstring);
      return lispString(text);
    }
    default:
      return LispValue();
  }
}

LispValue setvar(QvLispInterpreter&, const LispArgs& args) {
  const std::wstring& name = args.string(0);
  // Reading the variable first shows that it exists and which type it takes. The old value isn't
  // needed, so a string is freed at once.
  resbuf current{};
  if (qvedGetVar(name.c_str(), &current) != RTNORM)
    lispFail(L"variable setting rejected: \"" + name + L"\" " + lispToString(args[1], true, 200));
  if (current.restype == RTSTR)
    free(current.resval.rstring);
  resbuf value{};
  value.restype = current.restype;
  // Declared outside the switch because the resbuf points into it until qvedSetVar has returned.
  std::wstring text;
  bool fits = true;
  switch (current.restype) {
    case RTSHORT:
    case RTLONG:
      // Both integer sizes are handed over as RTLONG, so a single member carries them. A real is
      // refused here, even a whole one such as 2.0.
      value.restype = RTLONG;
      fits = args[1].type() == LispType::Int;
      value.resval.rlong = fits ? args[1].asInt() : 0;
      break;
    case RTREAL:
    case RTANG:
      // An integer will do for a real variable: 2 is set as 2.0.
      fits = args[1].isNumber();
      value.resval.rreal = fits ? args[1].number() : 0;
      break;
    case RTPOINT:
    case RT3DPOINT:
      fits = toPoint(args[1], value.resval.rpoint);
      break;
    case RTSTR:
      fits = args[1].type() == LispType::Str;
      if (fits)
        text = args[1].as<LispString>()->text;
      value.resval.rstring = text.data();
      break;
  }
  if (!fits || qvedSetVar(name.c_str(), &value) != RTNORM)
    lispFail(L"variable setting rejected: \"" + name + L"\" " + lispToString(args[1], true, 200));
  return args[1];
}

LispValue alert(QvLispInterpreter& lisp, const LispArgs& args) {
  const std::wstring& text = args.string(0);
  waitingForUser(lisp);
  MessageBoxW(nullptr, text.c_str(), L"", MB_OK);
  return LispValue();
}

LispValue entityName(const OdDbObjectId& id) {
  ads_name name;
  // Nil covers both a null id and an object for which no name can be made.
  if (id.isNull() || oddbGetAdsName(name, id) != eOk)
    return LispValue();
  return LispValue(new LispName(LispType::Ename, name));
}

LispValue entlast(QvLispInterpreter&, const LispArgs&) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForRead) != eOk)
    return LispValue();
  // The ids are copied out so that the space can be closed before the last one is used. An empty
  // model space gives nil.
  std::vector<OdDbObjectId> ids = space->entityIds();
  space->close();
  return ids.empty() ? LispValue() : entityName(ids.back());
}

// Putting the code in front of a point's list yields (10 1.0 2.0 0.0), while a plain value yields
// a pair such as (8 . "WALLS").
LispValue dotted(int code, LispValue value) {
  return lispCons(LispValue::integer(code), std::move(value));
}

LispValue groupValue(const resbuf& group) {
  // The group code alone tells which union member is filled: 8 is read as a string, 10 as a point,
  // 40 as a real and 62 as an integer. A range set wrongly here would read the wrong member.
  const int code = group.restype;
  if (code == -1)
    return LispValue(new LispName(LispType::Ename, group.resval.rlname));
  if (code >= 0 && code <= 9)
    return lispString(group.resval.rstring ? group.resval.rstring : L"");
  if ((code >= 10 && code <= 39) || (code >= 110 && code <= 139))
    return pointList(group.resval.rpoint);
  if (code >= 40 && code <= 59)
    return LispValue::real(group.resval.rreal);
  return LispValue::integer(group.resval.rint);
}

LispValue entget(QvLispInterpreter&, const LispArgs& args) {
  if (args[0].type() != LispType::Ename)
    lispBadArgument(L"lentityp", args[0]);
  resbuf* data = qvdbEntGet(args[0].as<LispName>()->id);
  if (!data)
    return LispValue();
  LispListBuilder list;
  // The groups keep the order of the chain. The chain is released only after the list is built,
  // because groupValue reads strings and points straight from it.
  for (const resbuf* group = data; group; group = group->rbnext)
    list.add(dotted(group->restype, groupValue(*group)));
  odutRelRb(data);
  return list.take();
}

}  // namespace

void lispDefineHostBuiltins(QvLispInterpreter& lisp) {
  // The last two numbers are the fewest and the most arguments, with -1 for no upper limit, as
  // command needs. setvar and entget index their required arguments on the strength of the first
  // number.
  lisp.defineBuiltin(L"getint", getint, 0, 1);
  lisp.defineBuiltin(L"getreal", getreal, 0, 1);
  lisp.defineBuiltin(L"getstring", getstring, 0, 2);
  lisp.defineBuiltin(L"getpoint", getpoint, 0, 2);
  lisp.defineBuiltin(L"getdist", getdist, 0, 2);
  lisp.defineBuiltin(L"getkword", getkword, 0, 1);
  lisp.defineBuiltin(L"initget", initget, 0, 2);
  lisp.defineBuiltin(L"command", command, 0, -1);
  lisp.defineBuiltin(L"getvar", getvar, 1, 1);
  lisp.defineBuiltin(L"setvar", setvar, 2, 2);
  lisp.defineBuiltin(L"alert", alert, 1, 1);
  lisp.defineBuiltin(L"entlast", entlast, 0, 0);
  lisp.defineBuiltin(L"entget", entget, 1, 2);
}
