// The collaboration object: what the loader module zorloader calls in the
// collaboration plug-in zorcollab, one operation per loader command. The
// plug-in exports "zorCollab", which hands out its one static object; the
// caller never releases it, and it lives as long as the plug-in is loaded.
#pragma once

class CZorCollab {
public:
  virtual ~CZorCollab() = default;
  virtual void showExplorer() = 0;
  virtual void runAdmin() = 0;
  virtual void showHelp() = 0;
  virtual void showOptions() = 0;
  virtual void refLayer() = 0;
  virtual void refMove() = 0;
  virtual void refCopy() = 0;
  virtual void refCopyToCurrent() = 0;
  virtual void refMirror() = 0;
  virtual void refClip() = 0;
  virtual void refScale() = 0;
  virtual void refErase() = 0;
};

typedef CZorCollab* (*ZorCollabFunc)();
