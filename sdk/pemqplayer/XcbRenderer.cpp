#include "XcbRenderer.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// How long a picture waits at most for the server to finish with one of
// the two shared images, which it normally has within a frame's time: a
// server behind on a loaded machine still gets every picture, a stopped one
// holds no player for longer. A server that never sent a completion event
// sends none: the renderer then uses PutImage.
constexpr int kCompletionWaitMs = 200;

bool isSwitchedOn(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && std::strcmp(value, "1") == 0;
}

// A connection to the display; null when there is no usable one.
xcb_connection_t *connectToDisplay()
{
    if (isSwitchedOn("PEMQPLAYER_HEADLESS"))
        return nullptr;
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return nullptr;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

// Bits per pixel of a depth in the server's pixmap formats; 0 when unknown.
int bitsPerPixel(xcb_connection_t *c, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// Errors that say the window (or, with it, the renderer's graphics
// context) is gone.
bool isWindowGone(const xcb_generic_error_t &error)
{
    return error.error_code == XCB_WINDOW || error.error_code == XCB_DRAWABLE || error.error_code == XCB_G_CONTEXT;
}
} // namespace

bool XcbRenderer::isDisplayAvailable()
{
    static const bool isAvailable = [] {
        xcb_connection_t *c = connectToDisplay();
        if (c)
            xcb_disconnect(c);
        return c != nullptr;
    }();
    return isAvailable;
}

XcbRenderer::XcbRenderer(uint32_t window)
    : m_window(window)
{
    if (window == 0 || !(m_connection = connectToDisplay()))
        return;
    xcb_connection_t *c = m_connection;
    // The window's configure and destroy events, from now on and on this
    // connection only (each client selects its own events).
    const uint32_t eventMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &eventMask);
    m_gc = xcb_generate_id(c);
    // Black for the borders; no exposure events for our drawing.
    const uint32_t gcValues[] = { 0, 0 };
    xcb_create_gc(c, m_gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);
    const bool isSharedMemoryRefused = isSwitchedOn("PEMQPLAYER_NO_SHM");
    if (!isSharedMemoryRefused)
        xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_maximum_request_length(c);
    // The one round trip: the size the events then keep up to date (those
    // that came before the answer are older, those after it newer).
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return; // no such window
    m_windowWidth = geometry->width;
    m_windowHeight = geometry->height;
    m_depth = geometry->depth;
    free(geometry);
    m_bitsPerPixel = bitsPerPixel(c, m_depth);
    m_maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
    if (!isSharedMemoryRefused) {
        // Kept by the connection; not ours to free.
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_shm_id);
        if (extension && extension->present) {
            m_isSharedMemoryUsable = true;
            m_completionEvent = uint8_t(extension->first_event + XCB_SHM_COMPLETION);
        }
    }
    m_isAlive = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    processEventsLocked();
}

XcbRenderer::~XcbRenderer()
{
    // Our side lets go of the images; the server keeps its own mapping of
    // each until it has ended this connection, which frees the images and
    // the graphics context with it.
    for (SharedImage &image : m_images) {
        if (image.pixels)
            shmdt(image.pixels);
    }
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XcbRenderer::isWindowAlive()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    processEventsLocked();
    return m_isAlive;
}

void XcbRenderer::setStretched(bool isStretched)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isStretched = isStretched;
}

void XcbRenderer::setZoomArea(int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoomArea = { x, y, width, height };
}

void XcbRenderer::setDrawArea(int x, int y, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawArea = { x, y, width, height };
}

void XcbRenderer::processEventsLocked()
{
    if (!m_connection)
        return;
    // One read of the socket, then what it brought.
    xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
    while (event) {
        handleEventLocked(event);
        free(event);
        event = xcb_poll_for_queued_event(m_connection);
    }
    if (xcb_connection_has_error(m_connection))
        m_isAlive = false; // the display is gone
}

void XcbRenderer::handleEventLocked(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == 0) {
        const auto &error = *reinterpret_cast<const xcb_generic_error_t *>(event);
        if (isWindowGone(error))
            m_isAlive = false;
        for (SharedImage &image : m_images) {
            if (image.isBusy && image.putSequence == error.full_sequence) {
                // Refused: no completion comes for it. Unless the window
                // went, the server takes no shared images from us.
                image.isBusy = false;
                if (!isWindowGone(error))
                    m_isSharedMemoryUsable = false;
            }
        }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto &configure = *reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure.window == m_window) {
            m_windowWidth = configure.width;
            m_windowHeight = configure.height;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_window)
            m_isAlive = false;
    } else if (m_completionEvent && type == m_completionEvent) {
        const auto &completion = *reinterpret_cast<const xcb_shm_completion_event_t *>(event);
        for (SharedImage &image : m_images) {
            if (image.segment == completion.shmseg)
                image.isBusy = false;
        }
        m_hasCompletions = true;
    }
}

XcbRenderer::Outcome XcbRenderer::draw(const AVFrame *picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    processEventsLocked();
    if (!m_isAlive)
        return Outcome::WindowGone;
    if (m_bitsPerPixel != 32 || picture->width <= 0 || picture->height <= 0)
        return Outcome::NotDrawn; // a visual this drawer does not handle: decode on, draw nothing

    const Area window { 0, 0, m_windowWidth, m_windowHeight };
    Area target = m_drawArea.isEmpty() ? window : m_drawArea;
    // The source part: the whole picture, or the zoom area mapped from the
    // window back into picture pixels through where the picture was shown.
    const Area &zoom = m_zoomArea;
    Area source { 0, 0, picture->width, picture->height };
    if (!zoom.isEmpty() && !m_lastShown.isEmpty()) {
        const double sx = double(picture->width) / m_lastShown.width;
        const double sy = double(picture->height) / m_lastShown.height;
        source.x = std::clamp(int((zoom.x - m_lastShown.x) * sx), 0, picture->width - 2) & ~1;
        source.y = std::clamp(int((zoom.y - m_lastShown.y) * sy), 0, picture->height - 2) & ~1;
        source.width = std::clamp(int(zoom.width * sx), 2, picture->width - source.x) & ~1;
        source.height = std::clamp(int(zoom.height * sy), 2, picture->height - source.y) & ~1;
    }
    if (!m_isStretched) {
        const double scale
            = std::min(double(target.width) / source.width, double(target.height) / source.height);
        const int width = std::max(2, int(source.width * scale)) & ~1;
        const int height = std::max(2, int(source.height * scale)) & ~1;
        const Area shown { target.x + (target.width - width) / 2, target.y + (target.height - height) / 2, width,
            height };
        fillBorders(target, shown);
        target = shown;
    }
    if (target.isEmpty())
        return Outcome::NotDrawn;
    if (zoom.isEmpty())
        m_lastShown = target;

    xcb_connection_t *c = m_connection;
    const int stride = PictureScaler::strideFor(target.width);
    const size_t bytes = PictureScaler::bufferBytes(target.width, target.height);
    if (m_isSharedMemoryUsable) {
        SharedImage *image = takeSharedImage(bytes);
        if (image) {
            if (!m_scaler.scale(picture, source.x, source.y, source.width, source.height, target.width,
                    target.height, image->pixels, stride))
                return Outcome::NotDrawn;
            // The server says when it has read the image (send_event).
            const xcb_void_cookie_t put = xcb_shm_put_image(c, m_window, m_gc, uint16_t(stride / 4),
                uint16_t(target.height), 0, 0, uint16_t(target.width), uint16_t(target.height),
                int16_t(target.x), int16_t(target.y), m_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, image->segment, 0);
            image->isBusy = true;
            image->putSequence = put.sequence;
            xcb_flush(c);
            m_isSharedImageUsed = true;
            return Outcome::Drawn;
        }
        if (!m_isAlive)
            return Outcome::WindowGone;
        if (m_isSharedMemoryUsable)
            return Outcome::NotDrawn; // the server still reads both images
    }
    m_isSharedImageUsed = false;
    m_pixels.resize(bytes);
    if (!m_scaler.scale(picture, source.x, source.y, source.width, source.height, target.width, target.height,
            m_pixels.data(), stride))
        return Outcome::NotDrawn;
    putImage(target, stride);
    xcb_flush(c);
    return Outcome::Drawn;
}

XcbRenderer::SharedImage *XcbRenderer::takeSharedImage(size_t bytes)
{
    const auto freeImage = [this, bytes]() -> SharedImage * {
        SharedImage *unused = nullptr;
        for (SharedImage &image : m_images) {
            if (image.isBusy)
                continue;
            if (image.segment && image.bytes >= bytes)
                return &image;
            unused = unused ? unused : &image;
        }
        return unused;
    };
    SharedImage *image = freeImage();
    if (!image) {
        // Wait for a completion event: both images went out moments ago.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCompletionWaitMs);
        pollfd socket { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        while (!image && m_isAlive && m_isSharedMemoryUsable) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                if (!m_hasCompletions)
                    m_isSharedMemoryUsable = false;
                return nullptr;
            }
            poll(&socket, 1, int(left));
            processEventsLocked();
            image = freeImage();
        }
        if (!image)
            return nullptr;
    }
    if (image->segment && image->bytes >= bytes)
        return image;
    // Grow in steps, so a window resized a pixel at a time does not make a
    // segment per frame.
    const size_t size = std::max(bytes, image->bytes * 5 / 4);
    release(*image);
    if (!attach(*image, size)) {
        m_isSharedMemoryUsable = false;
        return nullptr;
    }
    return image;
}

bool XcbRenderer::attach(SharedImage &image, size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *address = shmat(id, nullptr, 0);
    // Marked for removal at once, so that it goes with the last of our
    // mappings and the server's whatever happens to this process: Linux lets
    // the server attach a segment so marked.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void *>(-1))
        return false;
    const uint32_t segment = xcb_generate_id(m_connection);
    // Not waited for: a server that cannot attach it (one on another
    // machine) refuses the first image sent from it, and the renderer then
    // uses PutImage. Read-only: the server only reads the pictures.
    xcb_shm_attach(m_connection, segment, uint32_t(id), 1);
    image = { segment, static_cast<uint8_t *>(address), bytes, false, 0 };
    return true;
}

void XcbRenderer::release(SharedImage &image)
{
    // The server reads its own mapping of the segment, kept until it
    // handles the detach (after any image sent before it): ours may go now.
    if (image.segment)
        xcb_shm_detach(m_connection, image.segment);
    if (image.pixels)
        shmdt(image.pixels);
    image = {};
}

void XcbRenderer::putImage(const Area &target, int strideBytes)
{
    // PutImage takes rows of exactly the image's width (32-bit pixels are
    // already on the server's 32-bit scan-line pad): close the gaps.
    const int rowBytes = target.width * 4;
    if (strideBytes != rowBytes) {
        for (int row = 1; row < target.height; ++row)
            std::memmove(m_pixels.data() + size_t(row) * rowBytes, m_pixels.data() + size_t(row) * strideBytes,
                size_t(rowBytes));
        strideBytes = rowBytes;
    }
    // A request may not exceed the server's maximum length: send strips.
    const uint32_t maxBytes = m_maxRequestBytes - 64;
    const int rowsPerStrip = std::max(1, int(maxBytes / uint32_t(strideBytes)));
    for (int row = 0; row < target.height; row += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, target.height - row);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(target.width),
            uint16_t(rows), int16_t(target.x), int16_t(target.y + row), 0, m_depth, uint32_t(rows * strideBytes),
            m_pixels.data() + size_t(row) * strideBytes);
    }
}

void XcbRenderer::fillBorders(const Area &window, const Area &picture)
{
    const xcb_rectangle_t borders[4] = {
        { int16_t(window.x), int16_t(window.y), uint16_t(window.width), uint16_t(picture.y - window.y) },
        { int16_t(window.x), int16_t(picture.y + picture.height), uint16_t(window.width),
            uint16_t(window.y + window.height - picture.y - picture.height) },
        { int16_t(window.x), int16_t(picture.y), uint16_t(picture.x - window.x), uint16_t(picture.height) },
        { int16_t(picture.x + picture.width), int16_t(picture.y),
            uint16_t(window.x + window.width - picture.x - picture.width), uint16_t(picture.height) },
    };
    xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 4, borders);
}
