/*
 * Asks an X11 window manager, through the EWMH frame-extents request, how wide a frame it will put
 * around a window before that window is mapped. It first looks for the request in _NET_SUPPORTED
 * on the root window. It then sends the request as a client message to the root and polls the
 * window's _NET_FRAME_EXTENTS property until the property appears or the wait runs out.
 */
#include "framework/FrameExtents.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The time the window manager is given to set the property, which is polled every 5 ms.
constexpr qint64 AnswerWaitMs = 250;

// The 32-bit values of the window property, or none when it is not set.
std::optional<std::vector<unsigned long>> PropertyValues(Display* display, Window window, Atom property, Atom type, long count)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A property that is missing or has another type or format gives nothing. The returned data is
    // freed on both the failing and the succeeding path.
    if (XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format, &items,
                           &remaining, &data) != Success || actualType != type || format != 32) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    // Xlib hands back format-32 property data as an array of long, which is why unsigned long is
    // read here.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> list(values, values + items);
    XFree(data);
    return list;
}

bool WindowManagerAnswers(Display* display, Atom request)
{
    const auto supported = PropertyValues(display, DefaultRootWindow(display),
                                    XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return supported && std::find(supported->begin(), supported->end(), request) != supported->end();
}

void SendRequest(Display* display, Window window, Atom request)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    // EWMH requests go to the root window with the substructure masks, so that the window manager,
    // which redirects them, receives the message. XFlush sends it without waiting for a reply.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

} // namespace

std::optional<QMargins> RequestFrameExtents(QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (!WindowManagerAnswers(display, request))
        return std::nullopt;
    const auto id = static_cast<Window>(window.winId());
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    SendRequest(display, id, request);
    QElapsedTimer waited;
    waited.start();
    do {
        // Left, right, top, bottom.
        const auto values = PropertyValues(display, id, extents, XA_CARDINAL, 4);
        // QMargins takes left, top, right, bottom, hence the element order 0, 2, 1, 3.
        if (values && values->size() == 4)
            return QMargins(static_cast<int>((*values)[0]), static_cast<int>((*values)[2]),
                            static_cast<int>((*values)[1]), static_cast<int>((*values)[3]));
        // Sleeps between reads, so about 50 reads fit in the 250 ms wait.
        QThread::msleep(5);
    } while (waited.elapsed() < AnswerWaitMs);
    return std::nullopt;
}
