#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame that the window manager will put around the top-level window, asked for before
// the window is shown (_NET_REQUEST_FRAME_EXTENTS); none where the window manager does not
// answer that request or there is no X11 display.
std::optional<QMargins> RequestFrameExtents(QWidget& window);
