/*
 * Implements a single reference: its paths, its full name in the tree, its mark and copying. Paths
 * take two forms, one relative to the directory of the drawing file, which is what is held, and
 * one relative to the drawing's folder, which callers may ask for. storedForm and folderForm
 * convert between them, and the relative argument of the path setters and getters decides whether
 * they run.
 */
#include <string>

#include "RefMgr.h"
#include "zor/path.h"

namespace {

std::wstring slashed(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\\')
      c = L'/';
  return text;
}

// "./a" reads as "a"; "." and "./" stay.
std::wstring withoutDotSlash(std::wstring text) {
  if (text.size() > 2 && text.compare(0, 2, L"./") == 0)
    text.erase(0, 2);
  return text;
}

std::wstring joined(const OdString& folder, const wchar_t* name) {
  wchar_t path[G_PATH_MAX];
  gPathCopy(path, folder.c_str());
  gPathAppend(path, name);
  return path;
}

// The directory of the drawing file: its folder-joined path cut at the
// last "/" (the "/" kept when keepSlash).
std::wstring drawingDirectory(const IDwx* drawing, bool keepSlash) {
  // The file name may itself hold folders: "C:/p" with "d/a.dwx" gives "C:/p/d", or "C:/p/d/" with
  // keepSlash.
  std::wstring file = slashed(joined(drawing->folder(), drawing->fileName().c_str()));
  size_t slash = file.rfind(L'/');
  if (slash == std::wstring::npos)
    return std::wstring();
  return file.substr(0, keepSlash ? slash + 1 : slash);
}

}  // namespace

OdString CRef::storedForm(const wchar_t* path) const {
  if (!path || !*path)
    return OdString(path ? path : L"");
  std::wstring target = joined(m_drawing->folder(), path);
  wchar_t relative[G_PATH_MAX];
  // A path that cannot be made relative is held as given, with only its slashes turned.
  if (!gPathMakeRelative(relative, target.c_str(), drawingDirectory(m_drawing, false).c_str()))
    return OdString(slashed(path));
  return OdString(withoutDotSlash(slashed(relative)));
}

OdString CRef::folderForm(const OdString& stored) const {
  if (stored.isEmpty())
    return stored;
  wchar_t absolute[G_PATH_MAX], relative[G_PATH_MAX];
  gPathMakeAbsolute(absolute, stored.c_str(), drawingDirectory(m_drawing, true).c_str());
  if (!gPathMakeRelative(relative, absolute, m_drawing->folder().c_str()))
    return stored;
  return OdString(withoutDotSlash(slashed(relative)));
}

void CRef::setDrawingPath(const wchar_t* path, bool relative) {
  m_drawingPath = relative ? storedForm(path) : OdString(path);
}

OdString CRef::drawingPath(bool relative) const {
  return relative ? folderForm(m_drawingPath) : m_drawingPath;
}

void CRef::setRulePath(const wchar_t* path, bool relative) {
  m_rulePath = relative ? storedForm(path) : OdString(path);
}

OdString CRef::rulePath(bool relative) const {
  return relative ? folderForm(m_rulePath) : m_rulePath;
}

OdString CRef::fullPath() const {
  OdString path = OdString(L"|") + m_name;
  // The parent's path comes first, so B nested in a top-level A gives "|A|B".
  return m_parent ? m_parent->fullPath() + path : path;
}

void CRef::setMark(bool mark) {
  m_mark = mark;
  for (int i = 0; i < m_nested.count(); ++i)
    m_nested.refAt(i)->setMark(mark);
}

void CRef::copyFrom(const IRef* source, bool recursive) {
  if (!source || source == this)
    return;
  // Copied in the folder form and converted again here, because the two drawings may lie in
  // different directories and the held text would then point elsewhere.
  setDrawingPath(source->drawingPath(true).c_str(), true);
  setRulePath(source->rulePath(true).c_str(), true);
  m_transform = source->transform();
  m_loaded = source->isLoaded();
  m_expanded = source->isExpanded();
  IRule* from = source->rule();
  m_rule.boundary() = from->boundary();
  m_rule.matrix() = from->matrix();
  m_rule.filters() = from->filters();
  if (!recursive)
    return;
  IRefMgr* nested = source->refMgr();
  for (int i = 0; i < nested->count(); ++i) {
    // Children are added to those already here; nothing is removed first.
    IRef* child = nested->at(i);
    // A name the list refuses (a double without case) is skipped.
    if (IRef* copy = m_nested.add(child->name().c_str()))
      copy->copyFrom(child, true);
  }
}
