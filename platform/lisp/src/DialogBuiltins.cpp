// The DCL dialog functions of the dialect, over the DCL runtime's exports.
#include "DialogBuiltins.h"

#include "lisp/Engine.h"
#include "lisp/Printer.h"
#include "lisp/Reader.h"
#include "win/Text.h"

namespace {

// The runtime's result for success; any other value counts as a failure.
const int32_t kDone = 5100;
LispDialogs* g_dialogs = nullptr;  // the engine whose dialogs are open

LispDialogs& dialogsOf(QvLispInterpreter& lisp) {
  return lispEngine(lisp).dialogs();
}

// A text the runtime writes into a buffer, grown until it fits.
template <class Read>
bool readText(Read read, std::wstring& text) {
  // Tries 1024, 4096, 16384 characters and so on. A text that fills its buffer may have been cut,
  // so it is read again: 1023 characters in a buffer of 1024 cause another round, 1022 do not.
  for (size_t size = 1024; size <= lispLimits().stringLength + 1; size *= 4) {
    std::vector<wchar_t> buffer(size, L'\0');
    if (read(buffer.data(), static_cast<int32_t>(size)) != kDone)
      return false;
    text = buffer.data();
    if (text.size() + 1 < size)
      return true;
  }
  return true;
}

// A failed read is not reported: the key then stays empty and matches neither "accept" nor
// "cancel".
std::wstring tileKey(LispDialogs& dialogs, DCLNamespace::DCLObject** tile) {
  auto getAttr = dialogs.call<decltype(&lsp_dlg_get_attr_string)>("lsp_dlg_get_attr_string");
  std::wstring key;
  readText([&](wchar_t* buffer, int32_t size) { return getAttr(tile, L"key", buffer, size); }, key);
  return key;
}

// Binds a symbol for the length of an action.
struct Binding {
  // The old value is moved out and put back by the destructor, also when an exception passes. An
  // action run inside another thus gives the outer one its $key and $value back. The symbol is a
  // plain pointer and must outlive the binding.
  Binding(LispSymbol* bound, LispValue value) : symbol(bound), saved(std::move(bound->value)) {
    symbol->value = std::move(value);
  }
  ~Binding() { symbol->value = std::move(saved); }
  LispSymbol* symbol;
  LispValue saved;
};

// For the functions that need a dialog: a LISP error takes the place of a null handle.
DialogHandle* requireDialog(QvLispInterpreter& lisp) {
  DialogHandle* handle = dialogsOf(lisp).current();
  if (!handle)
    lispFail(L"no dialog is open");
  return handle;
}

bool ok(int32_t result) {
  return result == kDone;
}

LispValue truth(QvLispInterpreter& lisp, bool value) {
  return value ? LispValue(lisp.tSymbol) : LispValue();
}

LispValue loadDialog(QvLispInterpreter& lisp, const LispArgs& args) {
  QvLispEngine& engine = lispEngine(lisp);
  const std::wstring& name = args.string(0);
  std::string path = engine.findFile(name);
  // The extension is tried only for a name without a dot: "menu" is looked up as it stands, then
  // as "menu.dcl".
  if (path.empty() && name.find(L'.') == std::wstring::npos)
    path = engine.findFile(name + L".dcl");
  if (path.empty())
    return LispValue::integer(-1);
  int32_t id = -1;
  auto load = dialogsOf(lisp).call<decltype(&lsp_dlg_load_dialog)>("lsp_dlg_load_dialog");
  // A file that was not found and one the runtime refuses look the same to the program: -1.
  return LispValue::integer(ok(load(qvwin::wide(path).c_str(), &id)) ? id : -1);
}

LispValue unloadDialog(QvLispInterpreter& lisp, const LispArgs& args) {
  dialogsOf(lisp).call<decltype(&lsp_dlg_unload_dialog)>("lsp_dlg_unload_dialog")(args.integer(0));
  return LispValue();
}

// Makes a dialog without running it, so the program can fill its tiles before start_dialog. The
// handle joins the end of the made list, where startDialog looks for it. A failure gives nil and
// leaves the list as it was.
LispValue newDialog(QvLispInterpreter& lisp, const LispArgs& args) {
  LispDialogs& dialogs = dialogsOf(lisp);
  const std::wstring& name = args.string(0);
  int32_t id = args.integer(1);
  // Nil counts as an argument left out, here and for the point.
  std::wstring action = args.has(2) && !args[2].isNil() ? args.string(2) : std::wstring();
  DialogHandle* handle = nullptr;
  int32_t result;
  if (args.has(3) && !args[3].isNil()) {
    const LispValue& point = args.list(3);
    // Only the first two items are looked at. Reals are accepted and cut toward zero, so (10.7
    // 20.2) places the dialog at 10, 20.
    if (!lispCar(point).isNumber() || !lispCar(lispCdr(point)).isNumber())
      lispBadArgument(L"2D point", point);
    auto create = dialogs.call<decltype(&lsp_dlg_new_positioned_dialog)>("lsp_dlg_new_positioned_dialog");
    result = create(name.c_str(), id, &LispDialogs::onAction, static_cast<int32_t>(lispCar(point).number()),
                    static_cast<int32_t>(lispCar(lispCdr(point)).number()), &handle);
  } else {
    result = dialogs.call<decltype(&lsp_dlg_new_dialog)>("lsp_dlg_new_dialog")(name.c_str(), id,
                                                                              &LispDialogs::onAction, &handle);
  }
  if (!ok(result) || !handle)
    return LispValue();
  // Needs the handle, so it can only follow the creation.
  if (!action.empty())
    dialogs.call<decltype(&lsp_dlg_set_default_action)>("lsp_dlg_set_default_action")(handle, action.c_str());
  dialogs.made.push_back(handle);
  return LispValue(lisp.tSymbol);
}

LispValue startDialog(QvLispInterpreter& lisp, const LispArgs&) {
  LispDialogs& dialogs = dialogsOf(lisp);
  if (dialogs.made.empty())
    lispFail(L"no dialog is open");
  // The newest dialog made, not current(): inside an action, current() is the dialog the action
  // belongs to, while the one to start is the one just made.
  DialogHandle* handle = dialogs.made.back();
  // Told before the call below, which keeps this thread until the dialog ends.
  if (LispDebugHook* hook = lisp.debugHook())
    hook->waitingForUser();
  int32_t status = 0;
  int32_t result = dialogs.call<decltype(&lsp_dlg_start_dialog)>("lsp_dlg_start_dialog")(handle, &status);
  // Searched for rather than popped, because actions run during the call may have changed the
  // list; closeAll() empties it.
  auto it = std::find(dialogs.made.begin(), dialogs.made.end(), handle);
  if (it != dialogs.made.end())
    dialogs.made.erase(it);
  // An error in an action is kept by onAction and raised here, after the runtime's call has
  // returned, so it does not cross the runtime's frames. With dialogs nested, an inner start still
  // has an action under way and leaves the failure to the outermost one. The flag is cleared so
  // that later dialogs get their actions again.
  if (dialogs.failed && dialogs.actions.empty()) {
    dialogs.failed = false;
    // An exit inside an action stays an exit instead of turning into an error.
    if (dialogs.exited)
      lisp.exitEvaluation();
    throw LispError{dialogs.failure, true};
  }
  return ok(result) ? LispValue::integer(status) : LispValue();
}

// Ends the current dialog and gives back its place. The status is the argument if there is one;
// otherwise it is 1 in an action of the tile "accept" and 0 in every other case.
LispValue doneDialog(QvLispInterpreter& lisp, const LispArgs& args) {
  LispDialogs& dialogs = dialogsOf(lisp);
  DialogHandle* handle = requireDialog(lisp);
  int32_t status = 0;
  if (args.has(0) && !args[0].isNil())
    status = args.integer(0);
  else if (!dialogs.actions.empty())
    status = tileKey(dialogs, dialogs.actions.back()->tile) == L"accept" ? 1 : 0;
  int32_t x = 0, y = 0;
  dialogs.call<decltype(&lsp_dlg_done_positioned_dialog)>("lsp_dlg_done_positioned_dialog")(handle, &x, &y, status);
  // Within an action the entry stays, since startDialog removes it when its call returns.
  if (dialogs.actions.empty()) {
    // Ended outside its loop: it will not be started.
    auto it = std::find(dialogs.made.begin(), dialogs.made.end(), handle);
    if (it != dialogs.made.end())
      dialogs.made.erase(it);
  }
  // The same form that new_dialog takes as its fourth argument, so a program can reopen a dialog
  // where it stood.
  return lispList({LispValue::integer(x), LispValue::integer(y)});
}

LispValue termDialog(QvLispInterpreter& lisp, const LispArgs&) {
  dialogsOf(lisp).closeAll();
  return LispValue();
}

// The action is handed over as text. It is not parsed here, so a syntax error in it shows only
// when onAction reads it.
LispValue actionTile(QvLispInterpreter& lisp, const LispArgs& args) {
  auto set = dialogsOf(lisp).call<decltype(&lsp_dlg_action_tile_ex)>("lsp_dlg_action_tile_ex");
  return truth(lisp, ok(set(requireDialog(lisp), args.string(0).c_str(), args.string(1).c_str())));
}

// Gives back the value that was set, or nil if the runtime refused it.
LispValue setTile(QvLispInterpreter& lisp, const LispArgs& args) {
  auto set = dialogsOf(lisp).call<decltype(&lsp_dlg_set_tile)>("lsp_dlg_set_tile");
  return ok(set(requireDialog(lisp), args.string(0).c_str(), args.string(1).c_str())) ? args[1] : LispValue();
}

LispValue getTile(QvLispInterpreter& lisp, const LispArgs& args) {
  DialogHandle* handle = requireDialog(lisp);
  auto get = dialogsOf(lisp).call<decltype(&lsp_dlg_get_tile)>("lsp_dlg_get_tile");
  std::wstring text;
  const std::wstring& key = args.string(0);
  // Nil means the read failed; a tile with an empty value gives an empty string.
  if (!readText([&](wchar_t* buffer, int32_t size) { return get(handle, key.c_str(), buffer, size); }, text))
    return LispValue();
  return lispString(text);
}

LispValue modeTile(QvLispInterpreter& lisp, const LispArgs& args) {
  auto mode = dialogsOf(lisp).call<decltype(&lsp_dlg_mode_tile)>("lsp_dlg_mode_tile");
  mode(requireDialog(lisp), args.string(0).c_str(), args.integer(1));
  return LispValue();
}

LispValue getAttr(QvLispInterpreter& lisp, const LispArgs& args) {
  DialogHandle* handle = requireDialog(lisp);
  auto get = dialogsOf(lisp).call<decltype(&lsp_dlg_get_attr)>("lsp_dlg_get_attr");
  const std::wstring& key = args.string(0);
  const std::wstring& attribute = args.string(1);
  std::wstring text;
  if (!readText([&](wchar_t* buffer, int32_t size) { return get(handle, key.c_str(), buffer, size, attribute.c_str()); },
                text))
    return LispValue();
  return lispString(text);
}

LispValue clientDataTile(QvLispInterpreter& lisp, const LispArgs& args) {
  LispDialogs& dialogs = dialogsOf(lisp);
  const std::wstring& data = args.string(1);
  // The runtime carries a number with a tile, not a text, so the text is kept here and its
  // position from 1 is passed: the first gets 1, the second 2. That leaves 0 to mean no data, and
  // onAction subtracts 1 again. Entries must not be removed singly, or the numbers already given
  // out would point at other texts.
  dialogs.clientData.push_back(data);
  auto set = dialogs.call<decltype(&lsp_dlg_client_data_tile)>("lsp_dlg_client_data_tile");
  set(requireDialog(lisp), args.string(0).c_str(), static_cast<int64_t>(dialogs.clientData.size()));
  return LispValue();
}

// The runtime gives both sizes in one call; width picks which of them the program gets.
LispValue dimension(QvLispInterpreter& lisp, const LispArgs& args, bool width) {
  auto get = dialogsOf(lisp).call<decltype(&lsp_dlg_dimension_tile)>("lsp_dlg_dimension_tile");
  int32_t x = 0, y = 0;
  if (!ok(get(requireDialog(lisp), args.string(0).c_str(), &x, &y)))
    return LispValue();
  return LispValue::integer(width ? x : y);
}

LispValue dimxTile(QvLispInterpreter& lisp, const LispArgs& args) {
  return dimension(lisp, args, true);
}

LispValue dimyTile(QvLispInterpreter& lisp, const LispArgs& args) {
  return dimension(lisp, args, false);
}

LispValue startList(QvLispInterpreter& lisp, const LispArgs& args) {
  // A missing or nil operation is sent as 3 and a missing or nil index as 0.
  int32_t operation = args.has(1) && !args[1].isNil() ? args.integer(1) : 3;
  int32_t index = args.has(2) && !args[2].isNil() ? args.integer(2) : 0;
  auto start = dialogsOf(lisp).call<decltype(&lsp_dlg_start_list)>("lsp_dlg_start_list");
  return ok(start(requireDialog(lisp), args.string(0).c_str(), operation, index)) ? args[0] : LispValue();
}

// Passes no dialog or tile: the item goes to the list that start_list opened, so the calls have to
// come in the order start_list, add_list, end_list.
LispValue addList(QvLispInterpreter& lisp, const LispArgs& args) {
  auto add = dialogsOf(lisp).call<decltype(&lsp_dlg_add_list)>("lsp_dlg_add_list");
  return ok(add(args.string(0).c_str())) ? args[0] : LispValue();
}

LispValue endList(QvLispInterpreter& lisp, const LispArgs&) {
  dialogsOf(lisp).call<decltype(&lsp_dlg_end_list)>("lsp_dlg_end_list")();
  return LispValue();
}

// Names the tile that the drawing functions work on. They pass only coordinates and a colour or
// slide name, so they belong between this call and end_image.
LispValue startImage(QvLispInterpreter& lisp, const LispArgs& args) {
  auto start = dialogsOf(lisp).call<decltype(&lsp_dlg_start_image)>("lsp_dlg_start_image");
  return ok(start(requireDialog(lisp), args.string(0).c_str())) ? args[0] : LispValue();
}

LispValue vectorImage(QvLispInterpreter& lisp, const LispArgs& args) {
  auto draw = dialogsOf(lisp).call<decltype(&lsp_dlg_vector_image)>("lsp_dlg_vector_image");
  draw(args.integer(0), args.integer(1), args.integer(2), args.integer(3), args.integer(4));
  return LispValue();
}

LispValue fillImage(QvLispInterpreter& lisp, const LispArgs& args) {
  auto fill = dialogsOf(lisp).call<decltype(&lsp_dlg_fill_image)>("lsp_dlg_fill_image");
  fill(args.integer(0), args.integer(1), args.integer(2), args.integer(3), args.integer(4));
  return LispValue();
}

LispValue slideImage(QvLispInterpreter& lisp, const LispArgs& args) {
  auto slide = dialogsOf(lisp).call<decltype(&lsp_dlg_slide_image)>("lsp_dlg_slide_image");
  slide(args.integer(0), args.integer(1), args.integer(2), args.integer(3), args.string(4).c_str());
  return LispValue();
}

LispValue endImage(QvLispInterpreter& lisp, const LispArgs&) {
  dialogsOf(lisp).call<decltype(&lsp_dlg_end_image)>("lsp_dlg_end_image")();
  return LispValue();
}

}  // namespace

LispDialogs::LispDialogs(QvLispEngine& engine) : m_engine(engine) {}

LispDialogs::~LispDialogs() {
  // The runtime's callback finds its engine through this pointer, which must not outlive the
  // object. Another engine's pointer is left alone.
  if (g_dialogs == this)
    g_dialogs = nullptr;
}

// Loads the library at the first use, so programs without dialogs do not need it. The binding is
// kept only after a full load; a failed one is tried again at the next call.
const QvLispDclBinding& LispDialogs::runtime() {
  if (!m_binding) {
    auto binding = std::make_unique<QvLispDclBinding>();
    if (!binding->load())
      lispFail(L"the dialog runtime libqvdcl.so cannot be loaded");
    m_binding = std::move(binding);
  }
  // The callback is a plain function without an engine argument, so the engine that last asked for
  // the runtime is the one its actions go to.
  g_dialogs = this;
  return *m_binding;
}

DialogHandle* LispDialogs::current() const {
  if (!actions.empty())
    return actions.back()->dialog;
  return made.empty() ? nullptr : made.back();
}

void LispDialogs::closeAll() {
  // Without a loaded runtime there is nothing to close, and term_dialog should not load it just
  // for that.
  if (m_binding)
    m_binding->function<decltype(&lsp_dlg_term_dialog)>("lsp_dlg_term_dialog")();
  // The list of running actions is left alone, because each onAction removes its own entry. The
  // data texts can go, as the tiles holding their numbers are closed.
  made.clear();
  clientData.clear();
}

// An action: its text is read and evaluated with $key, $value, $reason,
// $data, $x and $y bound. The accept and cancel buttons without an action
// end the dialog with 1 and 0.
void LispDialogs::onAction(ActionPacket* packet) {
  LispDialogs* self = g_dialogs;
  // After a failed action the others are ignored until startDialog has raised the error.
  if (!self || !packet || self->failed)
    return;
  auto effective = self->call<decltype(&lsp_dlg_get_effective_action_string)>("lsp_dlg_get_effective_action_string");
  std::wstring text;
  readText([&](wchar_t* buffer, int32_t size) { return effective(packet->tile, buffer, size); }, text);
  std::wstring key = tileKey(*self, packet->tile);
  QvLispInterpreter& lisp = self->m_engine.interpreter();
  // A blank text is no action: other tiles than accept and cancel then do nothing.
  if (text.find_first_not_of(L" \t\r\n") == std::wstring::npos) {
    if (key == L"accept" || key == L"cancel")
      self->call<decltype(&lsp_dlg_done_dialog)>("lsp_dlg_done_dialog")(packet->dialog, key == L"accept" ? 1 : 0);
    return;
  }
  std::wstring data;
  // Numbers outside the list, 0 among them, leave $data empty. The text is copied because the
  // action may add entries and so move the list's memory.
  if (packet->clientData > 0 && static_cast<size_t>(packet->clientData) <= self->clientData.size())
    data = self->clientData[static_cast<size_t>(packet->clientData) - 1];
  // Marks the action as running, which is how current() and done_dialog find its dialog and tile.
  // The packet belongs to the runtime, so the entry is taken off before this returns.
  self->actions.push_back(packet);
  LispValue result;
  bool done;
  {
    // The bindings have a scope of their own, so the old values are back before the failure
    // handling below.
    Binding boundKey(lisp.intern(L"$key"), lispString(key));
    Binding boundValue(lisp.intern(L"$value"), lispString(packet->value ? packet->value : L""));
    Binding boundReason(lisp.intern(L"$reason"), LispValue::integer(packet->reason));
    Binding boundData(lisp.intern(L"$data"), lispString(data));
    Binding boundX(lisp.intern(L"$x"), LispValue::integer(packet->x));
    Binding boundY(lisp.intern(L"$y"), LispValue::integer(packet->y));
    if (LispDebugHook* hook = lisp.debugHook())
      hook->innerEvaluation();
    done = self->m_engine.evaluateTop(
        [&] {
          LispReader reader(lisp, text);
          LispValue form, last;
          // Evaluates the forms in order as they are read, so those before a syntax error have
          // already run. The text is a local copy and lasts even if the action closes the dialog.
          while (reader.next(form))
            last = lisp.eval(form);
          return last;
        },
        result);
  }
  self->actions.pop_back();
  if (!done) {
    // The failure is only noted here and the dialogs are closed, so that the runtime's calls can
    // return to startDialog, which raises it.
    self->failed = true;
    self->exited = lisp.lastEndedByExit();
    self->failure = L"action failed";
    self->closeAll();
  }
}

// The argument ranges match what the functions test for: new_dialog's action and point,
// done_dialog's status, and start_list's operation and index may be left out.
void lispDefineDialogBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"load_dialog", loadDialog, 1, 1);
  lisp.defineBuiltin(L"unload_dialog", unloadDialog, 1, 1);
  lisp.defineBuiltin(L"new_dialog", newDialog, 2, 4);
  lisp.defineBuiltin(L"start_dialog", startDialog, 0, 0);
  lisp.defineBuiltin(L"done_dialog", doneDialog, 0, 1);
  lisp.defineBuiltin(L"term_dialog", termDialog, 0, 0);
  lisp.defineBuiltin(L"action_tile", actionTile, 2, 2);
  lisp.defineBuiltin(L"set_tile", setTile, 2, 2);
  lisp.defineBuiltin(L"get_tile", getTile, 1, 1);
  lisp.defineBuiltin(L"mode_tile", modeTile, 2, 2);
  lisp.defineBuiltin(L"get_attr", getAttr, 2, 2);
  lisp.defineBuiltin(L"client_data_tile", clientDataTile, 2, 2);
  lisp.defineBuiltin(L"dimx_tile", dimxTile, 1, 1);
  lisp.defineBuiltin(L"dimy_tile", dimyTile, 1, 1);
  lisp.defineBuiltin(L"start_list", startList, 1, 3);
  lisp.defineBuiltin(L"add_list", addList, 1, 1);
  lisp.defineBuiltin(L"end_list", endList, 0, 0);
  lisp.defineBuiltin(L"start_image", startImage, 1, 1);
  lisp.defineBuiltin(L"vector_image", vectorImage, 5, 5);
  lisp.defineBuiltin(L"fill_image", fillImage, 5, 5);
  lisp.defineBuiltin(L"slide_image", slideImage, 5, 5);
  lisp.defineBuiltin(L"end_image", endImage, 0, 0);
}
