/*
 * Creates and frees Lisp objects while keeping the live conses and string characters within the
 * limits from lispLimits. Constructors charge the counters and destructors give the amount back.
 * Memory of small objects passes through per-size pools, and LispValue::destroy takes nested data
 * apart iteratively. The pools, counters and pending list are plain shared state without locks, so
 * all of this belongs to one thread.
 */
#include "lisp/Value.h"

#include <new>

#include "lisp/Error.h"
#include "win/Text.h"

namespace {

size_t g_liveConses = 0;
size_t g_stringSpace = 0;

// Freed objects of up to kPooledSize bytes, by size in words, kept for the
// next object of that size.
const size_t kPooledSize = 64;
// Caps each size's pool; further freed blocks go back to the heap.
const size_t kPoolLimit = 65536;

struct ObjectPools {
  std::vector<void*> free[kPooledSize / 8 + 1];
  ~ObjectPools() {
    for (auto& pool : free)
      for (void* memory : pool)
        ::operator delete(memory);
  }
};

// A 24-byte object uses slot 3. Sizes that are too large or not a multiple of 8 get nullptr, and
// both operators then use the heap.
std::vector<void*>* poolFor(size_t size) {
  static ObjectPools pools;
  return size <= kPooledSize && size % 8 == 0 ? &pools.free[size / 8] : nullptr;
}

}  // namespace

LispLimits& lispLimits() {
  static LispLimits limits;
  return limits;
}

size_t lispLiveConses() {
  return g_liveConses;
}

void LispValue::destroy(LispObject* object) {
  // Values live on the evaluating thread only (the host's main thread).
  static std::vector<LispObject*> pending;
  static bool draining = false;
  pending.push_back(object);
  // A delete below re-enters this function for its members. The nested call only queues its
  // object, so a deeply nested list does not use up the native stack.
  if (draining)
    return;
  draining = true;
  while (!pending.empty()) {
    LispObject* next = pending.back();
    pending.pop_back();
    delete next;  // its members drop their objects into `pending`
  }
  draining = false;
}

LispString::LispString(std::wstring value) : LispObject(LispType::Str), text(std::move(value)) {
  const LispLimits& limits = lispLimits();
  if (text.size() > limits.stringLength || g_stringSpace + text.size() > limits.stringSpace)
    lispFail(L"insufficient string space");
  // Charged only after the checks pass, because no destructor runs for a constructor that fails.
  // The destructor subtracts text.size(), so the length must not change in between.
  g_stringSpace += text.size();
}

LispString::~LispString() {
  g_stringSpace -= text.size();
}

LispCons::LispCons(LispValue first, LispValue rest) : LispObject(LispType::List) {
  if (g_liveConses >= lispLimits().conses)
    lispFail(L"insufficient node space");
  ++g_liveConses;
  car = std::move(first);
  cdr = std::move(rest);
}

LispCons::~LispCons() {
  --g_liveConses;
}

void* LispObject::operator new(size_t size) {
  std::vector<void*>* pool = poolFor(size);
  if (pool && !pool->empty()) {
    void* memory = pool->back();
    pool->pop_back();
    return memory;
  }
  return ::operator new(size);
}

void LispObject::operator delete(void* memory, size_t size) {
  std::vector<void*>* pool = poolFor(size);
  if (pool && pool->size() < kPoolLimit) {
    pool->push_back(memory);
    return;
  }
  ::operator delete(memory);
}

LispSourceCons::LispSourceCons(LispValue first, LispValue rest, const LispSourcePosition& where)
    : LispCons(std::move(first), std::move(rest)), position(where) {
  flags |= kLispFromSource;
}

LispFile::~LispFile() {
  if (stream)
    std::fclose(stream);
}

void lispWriteText(LispFile& file, const std::wstring& text) {
  std::string bytes = qvwin::utf8(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream) != bytes.size())
    lispFail(L"file write failed: " + file.path);
}

LispValue lispCons(LispValue car, LispValue cdr) {
  return LispValue(new LispCons(std::move(car), std::move(cdr)));
}

LispValue lispString(std::wstring text) {
  return LispValue(new LispString(std::move(text)));
}

LispValue lispList(std::initializer_list<LispValue> items) {
  LispListBuilder list;
  for (const LispValue& item : items)
    list.add(item);
  return list.take();
}

void LispListBuilder::add(LispValue item) {
  LispValue cell = lispCons(std::move(item), LispValue());
  // Taken before the cell is moved away. The chain then owns the object, and m_tail lets the next
  // add append without walking the list.
  LispCons* added = cell.as<LispCons>();
  if (m_tail)
    m_tail->cdr = std::move(cell);
  else
    m_head = std::move(cell);
  m_tail = added;
}
