// The main window's outside keeps its described place and size where a window manager frames it.
#pragma once

class QWidget;

namespace application::qt {

// Qt places a top-level window by its frame but sizes only its client area. Once the window is
// mapped, the client is made smaller by the frame's margins, so that the frame has the size the
// window had when this was called; without a frame nothing changes.
void KeepOuterGeometryOnceMapped(QWidget& window);

}  // namespace application::qt
