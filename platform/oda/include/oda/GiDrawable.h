// Something the graphics system draws that is not a drawing's object (a
// view's gadget): it keeps the graphics system's node, sets its traits
// and draws itself in the world draw or, when that answers false, in the
// viewport draw of each view.
#pragma once
#include "oda/CmColor.h"
#include "oda/DbObjectId.h"
#include "oda/GiWorldDraw.h"
#include "oda/RxObject.h"

class OdGsCache;

// The traits a drawable sets before it draws.
class QVODA_API OdGiDrawableTraits {
public:
  void setTrueColor(const OdCmEntityColor& color) { m_color = color; }
  const OdCmEntityColor& trueColor() const { return m_color; }

private:
  OdCmEntityColor m_color;
};

class QVODA_API OdGiDrawable : public OdRxObject {
public:
  virtual bool isPersistent() const = 0;
  virtual OdDbObjectId id() const = 0;
  virtual void setGsNode(OdGsCache* node) = 0;
  virtual OdGsCache* gsNode() const = 0;
  // 0: the drawable is geometry.
  virtual int drawableType() const { return 0; }

  uint32_t setAttributes(OdGiDrawableTraits* traits) const { return subSetAttributes(traits); }
  bool worldDraw(OdGiWorldDraw* draw) const { return subWorldDraw(draw); }
  void viewportDraw(OdGiViewportDraw* draw) const { subViewportDraw(draw); }

protected:
  virtual uint32_t subSetAttributes(OdGiDrawableTraits*) const { return 0; }
  virtual bool subWorldDraw(OdGiWorldDraw*) const { return true; }
  virtual void subViewportDraw(OdGiViewportDraw*) const {}
};
