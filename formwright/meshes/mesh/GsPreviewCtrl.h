// The mesh options dialog's preview: a static control that shows its
// drawables through the host's graphics system (one device on the
// control's window, one view, one model). The wheel zooms; with the left
// button the user pans, orbits or zooms to a window in the mode the dialog
// chose, and the middle button pans. The right button's menu offers the
// standard view, the modes and the visual styles; its choice goes on to
// the dialog. The orbit gadget draws the trackball's circle in the view.
#pragma once
#include "host/GsManager.h"
#include "mfc/Controls.h"
#include "mfc/Menu.h"
#include "oda/GiDrawable.h"

class OrbitGadget : public OdGiDrawable {
public:
  void setView(OdGsView* view) { m_view = view; }
  void addRef() override {}
  void release() override {}
  bool isPersistent() const override { return false; }
  OdDbObjectId id() const override { return OdDbObjectId(); }
  void setGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* gsNode() const override { return m_node; }

protected:
  uint32_t subSetAttributes(OdGiDrawableTraits* traits) const override;
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  OdGsCache* m_node = nullptr;
  OdGsView* m_view = nullptr;
};

// The trackball's radius in pixels for a viewport of w by h pixels.
double trackballRadius(long width, long height);

class CGsPreviewCtrl : public CStatic {
  DECLARE_DYNAMIC(CGsPreviewCtrl)

public:
  // Context-menu commands: the standard view, the three navigation modes
  // and the four visual styles.
  enum : UINT {
    kStandardView = 1001,
    kPanCommand = 1002,
    kZoomCommand = 1003,
    kOrbitCommand = 1004,
    kHiddenStyle = 1005,
    kWireframeStyle = 1006,
    kConceptualStyle = 1007,
    kRealisticStyle = 1008
  };

  CGsPreviewCtrl() = default;
  ~CGsPreviewCtrl() override;

  // Device, view and model, once; the gadget joins the view.
  void createGraphics();
  OdGsView* view() const { return m_view; }
  OdGsModel* model() const { return m_model; }
  void loadCursors();

  bool panMode = false, orbitMode = false, zoomWindowMode = false;
  int navigationCommand() const { return m_navigationCommand; }
  int visualStyle() const { return m_visualStyle; }
  // Invalidates and updates the view, when there is one.
  void redraw();

protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  void OnSize(UINT type, int width, int height);
  bool OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnMButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);

private:
  void turnTrackball(const CPoint& from, const CPoint& to);
  void drawRubberBand(const CPoint& a, const CPoint& b);
  void releaseGraphics();

  HCURSOR m_panCursor = nullptr, m_zoomCursor = nullptr, m_orbitCursor = nullptr;
  QvGsManager* m_manager = nullptr;
  QvGsViewFactory* m_factory = nullptr;
  OdGsDevice* m_device = nullptr;
  OdGsView* m_view = nullptr;
  OdGsModel* m_model = nullptr;
  OrbitGadget m_gadget;
  bool m_ownsModel = false;
  CPoint m_anchor;
  bool m_buttonHeld = false, m_bandDrawn = false;
  CPoint m_bandEnd;
  CMenu m_menu, m_styleMenu;
  int m_navigationCommand = kPanCommand;
  int m_visualStyle = kWireframeStyle;

  DECLARE_MESSAGE_MAP()
};
