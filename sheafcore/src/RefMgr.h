// The reference tree: a list of references per level, each reference with
// its nested list and its rule.
#pragma once
#include <memory>
#include <vector>

#include "sheafcore/IDwx.h"

// Declared ahead because CRefMgr holds pointers to CRef, while CRef holds a CRefMgr by value and
// so must be defined after it.
class CRef;

// The clip boundary, matrix and filters of one reference. The accessors return changeable
// references, through which the stream reader and copyFrom fill the rule in place.
class CRule : public IRule {
public:
  OdArray<OdGePoint3d>& boundary() override { return m_boundary; }
  OdGeMatrix3d& matrix() override { return m_matrix; }
  QvRefFilterArray& filters() override { return m_filters; }

private:
  OdArray<OdGePoint3d> m_boundary;
  OdGeMatrix3d m_matrix;
  QvRefFilterArray m_filters;
};

// One level of the tree, which owns its references. The drawing and the owner are only pointed to
// and must outlive the list.
class CRefMgr : public IRefMgr {
public:
  // owner is the reference whose nested list this is, null at the top.
  CRefMgr(const IDwx* drawing, CRef* owner) : m_drawing(drawing), m_owner(owner) {}

  // Null for a null name or one already in the list, compared without case.
  IRef* add(const wchar_t* name) override;
  // Destroys the reference together with everything nested in it; a pointer not held directly in
  // this list does nothing.
  void remove(IRef* reference) override;
  int count() const override { return static_cast<int>(m_refs.size()); }
  IRef* find(const OdString& path) const override;
  IRef* at(int index) const override;

  // Takes a reference read from a file, in file order, without the sorted
  // placement of add.
  void append(std::unique_ptr<CRef> reference) { m_refs.push_back(std::move(reference)); }
  const IDwx* drawing() const { return m_drawing; }
  CRef* owner() const { return m_owner; }
  // The index is not checked, so it must lie from 0 to count() - 1.
  CRef* refAt(int index) const { return m_refs[static_cast<size_t>(index)].get(); }
  void clear() { m_refs.clear(); }

private:
  const IDwx* m_drawing;
  CRef* m_owner;
  // Held by pointer, so a CRef keeps its address while the vector grows or shifts.
  std::vector<std::unique_ptr<CRef>> m_refs;
};

class CRef : public IRef {
public:
  // Passing this to the nested list makes this reference the parent of whatever add creates there.
  CRef(const IDwx* drawing, CRef* parent, const OdString& name)
      : m_drawing(drawing), m_parent(parent), m_name(name), m_nested(drawing, this) {}

  void copyFrom(const IRef* source, bool recursive) override;
  IRef* parent() const override { return m_parent; }
  const OdString& name() const override { return m_name; }
  OdString fullPath() const override;
  void setDrawingPath(const wchar_t* path, bool relative) override;
  OdString drawingPath(bool relative) const override;
  void setRulePath(const wchar_t* path, bool relative) override;
  OdString rulePath(bool relative) const override;
  void setTransform(const OdGeMatrix3d& transform) override { m_transform = transform; }
  const OdGeMatrix3d& transform() const override { return m_transform; }
  void setLoaded(bool loaded) override { m_loaded = loaded; }
  bool isLoaded() const override { return m_loaded; }
  void setExpanded(bool expanded) override { m_expanded = expanded; }
  bool isExpanded() const override { return m_expanded; }
  void setMark(bool mark) override;
  bool isMarked() const override { return m_mark; }
  // Const as the interface asks, yet the nested list it returns can be changed.
  IRefMgr* refMgr() const override { return const_cast<CRefMgr*>(&m_nested); }
  IRule* rule() const override { return const_cast<CRule*>(&m_rule); }

  CRefMgr& nested() { return m_nested; }
  CRule& ruleData() { return m_rule; }

private:
  OdString storedForm(const wchar_t* path) const;
  OdString folderForm(const OdString& stored) const;

  const IDwx* m_drawing;
  CRef* m_parent;
  OdString m_name;
  // Held relative to the drawing file's directory when set with relative, otherwise just as given.
  OdString m_drawingPath;
  OdString m_rulePath;
  OdGeMatrix3d m_transform;
  bool m_loaded = true;
  bool m_expanded = false;
  // Neither copied by copyFrom nor written to the stream.
  bool m_mark = false;
  CRefMgr m_nested;
  CRule m_rule;
};
