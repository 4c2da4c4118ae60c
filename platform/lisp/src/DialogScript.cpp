/*
 * Turns a text of Lisp lists into scripted runs of dialogs. Each top-level list names a dialog and
 * the actions to play in it. The reader yields the forms, the actions are checked and copied into
 * plain values, and a closure that replays them is registered with qvmfc under the dialog's name.
 * Registration waits until the whole text has been read, so a failure anywhere in it registers
 * none of its drivers.
 */
#include "lisp/DialogScript.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "lisp/Interpreter.h"
#include "lisp/Reader.h"
#include "mfc/DialogDriver.h"
#include "win/Text.h"

namespace {

// For KEY, key holds the key to press rather than a control. text is filled in only for TYPE and
// index only for SELECT.
struct Action {
  std::wstring verb, key, text;
  int index = 0;
};

std::wstring textOf(const LispValue& value) {
  if (value.type() == LispType::Str)
    return value.as<LispString>()->text;
  lispFail(L"a dialog driver needs a string here");
}

// (SELECT "list" 2) becomes verb SELECT, key "list", index 2. A key string is required whatever
// the verb.
Action actionOf(const LispValue& form) {
  if (!lispIsCons(form) || lispCar(form).type() != LispType::Sym)
    lispFail(L"a dialog driver's action is a list starting with its verb");
  Action action;
  action.verb = lispCar(form).as<LispSymbol>()->name;
  const LispValue& first = lispCar(lispCdr(form));
  const LispValue& second = lispCar(lispCdr(lispCdr(form)));
  action.key = textOf(first);
  if (action.verb == L"TYPE") {
    action.text = textOf(second);
  } else if (action.verb == L"SELECT") {
    if (second.type() != LispType::Int)
      lispFail(L"select needs an item index");
    action.index = second.asInt();
  } else if (action.verb == L"KEY") {
    if (action.key != L"RETURN" && action.key != L"ESCAPE")
      lispFail(L"key takes \"RETURN\" or \"ESCAPE\"");
  } else if (action.verb != L"CLICK" && action.verb != L"DOUBLE-CLICK" && action.verb != L"FOCUS") {
    lispFail(L"unknown dialog action " + action.verb);
  }
  return action;
}

// The last branch takes whatever is left as KEY, which holds because actionOf has refused unknown
// verbs. A verb added there needs its own branch here, or it would press a key instead.
void perform(CDialog& dialog, const Action& action) {
  if (action.verb == L"TYPE")
    qvmfc::typeText(dialog, action.key, action.text);
  else if (action.verb == L"SELECT")
    qvmfc::selectItem(dialog, action.key, action.index);
  else if (action.verb == L"CLICK")
    qvmfc::clickControl(dialog, action.key);
  else if (action.verb == L"DOUBLE-CLICK")
    qvmfc::doubleClickControl(dialog, action.key);
  else if (action.verb == L"FOCUS")
    qvmfc::focusControl(dialog, action.key);
  else
    qvmfc::pressKey(dialog, action.key == L"RETURN" ? VK_RETURN : VK_ESCAPE);
}

}  // namespace

bool qvlispDefineDialogDrivers(const std::wstring& text, std::string& failure) {
  QvLispInterpreter reading;
  std::vector<std::pair<std::wstring, std::vector<Action>>> drivers;
  try {
    LispReader reader(reading, text);
    LispValue form;
    while (reader.next(form)) {
      if (!lispIsCons(form))
        lispFail(L"a dialog driver is a list starting with the dialog's name");
      std::vector<Action> actions;
      for (const LispValue* at = &lispCdr(form); lispIsCons(*at); at = &lispCdr(*at))
        actions.push_back(actionOf(lispCar(*at)));
      drivers.emplace_back(textOf(lispCar(form)), std::move(actions));
    }
  } catch (const LispError& error) {
    failure = "dialog drivers: " + qvwin::utf8(error.message);
    return false;
  }
  // The closure owns a copy of its actions, because drivers and the reading interpreter are gone
  // once this function returns.
  for (auto& [name, actions] : drivers)
    qvmfc::setDialogDriver(name, [steps = actions](CDialog& dialog) {
      for (const Action& action : steps)
        perform(dialog, action);
    });
  return true;
}

bool qvlispLoadDialogDrivers(const std::string& path, std::string& failure) {
  std::ifstream in(path);
  if (!in) {
    failure = "can't read the dialog drivers " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return qvlispDefineDialogDrivers(qvwin::wide(text.str()), failure);
}
