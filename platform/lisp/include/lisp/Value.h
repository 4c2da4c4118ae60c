// The values of the LISP dialect: integers and reals held in place, every
// other kind an object counted by reference. Objects are made and dropped
// on the thread that evaluates; nothing here is locked.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lisp/Export.h"

enum class LispType : uint8_t {
  Nil,
  Int,
  Real,
  Str,
  Sym,
  List,
  Subr,
  Usubr,
  Ename,
  Pickset,
  File,
  CatchError,
};

struct LispObject {
  explicit LispObject(LispType objectType) : type(objectType) {}
  virtual ~LispObject() = default;
  // Objects of the most made sizes (list cells, strings) reuse freed memory.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);
  uint32_t refs = 0;
  LispType type;
  uint8_t flags = 0;
};

class QVLISP_API LispValue {
public:
  LispValue() : m_type(LispType::Nil) { m_u.object = nullptr; }
  // Takes a reference to the object; null is nil.
  LispValue(LispObject* object) : m_type(object ? object->type : LispType::Nil) {
    m_u.object = object;
    if (object)
      ++object->refs;
  }
  static LispValue integer(int32_t value) {
    LispValue v;
    v.m_type = LispType::Int;
    v.m_u.integer = value;
    return v;
  }
  static LispValue real(double value) {
    LispValue v;
    v.m_type = LispType::Real;
    v.m_u.real = value;
    return v;
  }
  LispValue(const LispValue& other) : m_type(other.m_type), m_u(other.m_u) {
    if (isObject())
      ++m_u.object->refs;
  }
  LispValue(LispValue&& other) noexcept : m_type(other.m_type), m_u(other.m_u) { other.m_type = LispType::Nil; }
  LispValue& operator=(const LispValue& other) {
    LispValue copy(other);
    swap(copy);
    return *this;
  }
  LispValue& operator=(LispValue&& other) noexcept {
    LispValue taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~LispValue() {
    if (isObject() && --m_u.object->refs == 0)
      destroy(m_u.object);
  }
  void swap(LispValue& other) noexcept {
    std::swap(m_type, other.m_type);
    std::swap(m_u, other.m_u);
  }

  LispType type() const { return m_type; }
  bool isNil() const { return m_type == LispType::Nil; }
  bool isNumber() const { return m_type == LispType::Int || m_type == LispType::Real; }
  bool isObject() const { return m_type > LispType::Real; }
  int32_t asInt() const { return m_u.integer; }
  double asReal() const { return m_u.real; }
  // An integer or a real as a real.
  double number() const { return m_type == LispType::Int ? m_u.integer : m_u.real; }
  LispObject* object() const { return isObject() ? m_u.object : nullptr; }
  template <class T>
  T* as() const {
    return static_cast<T*>(m_u.object);
  }

private:
  // Frees an object whose last reference went, and those it held that go
  // with it, one at a time, so that a long or deep list goes without deep
  // recursion.
  static void destroy(LispObject* object);

  LispType m_type;
  union {
    int32_t integer;
    double real;
    LispObject* object;
  } m_u;
};

struct LispString : LispObject {
  explicit LispString(std::wstring value);
  ~LispString() override;
  std::wstring text;
};

struct LispSymbol : LispObject {
  explicit LispSymbol(std::wstring symbolName) : LispObject(LispType::Sym), name(std::move(symbolName)) {}
  std::wstring name;  // upper case
  LispValue value;    // the current (dynamic) value; nil when unbound
  bool system = false;  // defined by the engine, not by a program
};

struct LispSourcePosition {
  int32_t file = -1;
  int32_t line = 0, column = 0, endline = 0, endColumn = 0;
};

struct LispCons : LispObject {
  LispCons(LispValue first, LispValue rest);
  ~LispCons() override;
  LispValue car, cdr;
};

// A list as the reader read it from a source, with where it stands.
struct LispSourceCons : LispCons {
  LispSourceCons(LispValue first, LispValue rest, const LispSourcePosition& where);
  LispSourcePosition position;
};
const uint8_t kLispFromSource = 1;

class QvLispInterpreter;
struct LispArgs;
using LispBuiltin = LispValue (*)(QvLispInterpreter& lisp, const LispArgs& args);
// Special forms take their arguments unevaluated, as the rest of the form.
using LispSpecialForm = LispValue (*)(QvLispInterpreter& lisp, const LispValue& rest);

// Built-ins whose result for integers the evaluator works out itself, without
// gathering the arguments: the hot arithmetic of loops and recursions. Their
// functions still handle every other case (reals, strings, errors).
enum class LispIntegerOp : uint8_t {
  None,
  Add,
  Subtract,
  Multiply,
  Equal,
  NotEqual,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
  Increment,  // one argument
  Decrement,  // one argument
};

struct LispSubr : LispObject {
  LispSubr(std::wstring subrName, LispBuiltin builtin, int minimum, int maximum, LispIntegerOp op)
      : LispObject(LispType::Subr),
        name(std::move(subrName)),
        function(builtin),
        minArgs(minimum),
        maxArgs(maximum),
        integerOp(op) {}
  LispSubr(std::wstring subrName, LispSpecialForm form)
      : LispObject(LispType::Subr), name(std::move(subrName)), special(form) {}
  std::wstring name;
  LispBuiltin function = nullptr;
  LispSpecialForm special = nullptr;
  int minArgs = 0, maxArgs = -1;  // -1: any number
  LispIntegerOp integerOp = LispIntegerOp::None;
};

struct LispUsubr : LispObject {
  LispUsubr() : LispObject(LispType::Usubr) {}
  std::wstring name;  // empty for a lambda
  std::vector<LispSymbol*> parameters;
  std::vector<LispSymbol*> locals;
  LispValue body;  // the forms, a list
};

// An entity or a selection set: the host's two numbers.
struct LispName : LispObject {
  LispName(LispType nameType, const int64_t name[2]) : LispObject(nameType), id{name[0], name[1]} {}
  int64_t id[2];
};

struct LispFile : LispObject {
  LispFile(FILE* opened, std::wstring filePath, wchar_t fileMode)
      : LispObject(LispType::File), stream(opened), path(std::move(filePath)), mode(fileMode) {}
  ~LispFile() override;
  FILE* stream;
  std::wstring path;
  wchar_t mode;
};

// Writes text to a file opened for writing, as UTF-8.
QVLISP_API void lispWriteText(LispFile& file, const std::wstring& text);

// What vl-catch-all-apply hands back for an error.
struct LispCatchError : LispObject {
  explicit LispCatchError(std::wstring text) : LispObject(LispType::CatchError), message(std::move(text)) {}
  std::wstring message;
};

// How much the values may take: live list cells, characters in one string
// and in all strings together. Past them making a value fails with the
// dialect's "insufficient node space" or "insufficient string space".
struct LispLimits {
  size_t conses = 4'000'000;
  size_t stringLength = 1'000'000;
  size_t stringSpace = 16'000'000;
};
QVLISP_API LispLimits& lispLimits();
QVLISP_API size_t lispLiveConses();

// Shorthands.
QVLISP_API LispValue lispCons(LispValue car, LispValue cdr);
QVLISP_API LispValue lispString(std::wstring text);
QVLISP_API LispValue lispList(std::initializer_list<LispValue> items);
inline bool lispIsCons(const LispValue& v) {
  return v.type() == LispType::List;
}
inline const LispValue& lispCar(const LispValue& v) {
  static const LispValue nil;
  return lispIsCons(v) ? v.as<LispCons>()->car : nil;
}
inline const LispValue& lispCdr(const LispValue& v) {
  static const LispValue nil;
  return lispIsCons(v) ? v.as<LispCons>()->cdr : nil;
}

// Builds a list from the front, in order.
class QVLISP_API LispListBuilder {
public:
  void add(LispValue item);
  LispValue take() {
    m_tail = nullptr;
    return std::move(m_head);
  }
  LispCons* tail() const { return m_tail; }

private:
  LispValue m_head;
  LispCons* m_tail = nullptr;
};
