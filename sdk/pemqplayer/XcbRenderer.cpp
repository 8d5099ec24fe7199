#include "XcbRenderer.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// The one connection of the library, made on first use and kept until the
// process ends. Null when there is no usable display.
xcb_connection_t *sharedConnection()
{
    static xcb_connection_t *const connection = []() -> xcb_connection_t * {
        const char *headless = std::getenv("PEMQPLAYER_HEADLESS");
        if (headless && std::strcmp(headless, "1") == 0)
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
    }();
    return connection;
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

// Whether the server takes shared-memory images from this process.
bool hasSharedMemoryExtension(xcb_connection_t *c)
{
    static const bool hasExtension = [c] {
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_shm_id);
        if (!extension || !extension->present)
            return false;
        xcb_shm_query_version_reply_t *version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
        const bool isUsable = version != nullptr;
        free(version);
        return isUsable;
    }();
    return hasExtension;
}

bool isSharedMemoryRefused()
{
    const char *refused = std::getenv("PEMQPLAYER_NO_SHM");
    return refused && std::strcmp(refused, "1") == 0;
}
} // namespace

bool XcbRenderer::isDisplayAvailable()
{
    return sharedConnection() != nullptr;
}

XcbRenderer::XcbRenderer(uint32_t window)
    : m_window(window)
{
    xcb_connection_t *c = sharedConnection();
    if (!c || window == 0) {
        m_isAlive = false;
        return;
    }
    m_gc = xcb_generate_id(c);
    const uint32_t black = 0;
    // Exposures off: a shared-memory image then sends no completion events.
    const uint32_t values[] = { black, 0 };
    xcb_void_cookie_t cookie
        = xcb_create_gc_checked(c, m_gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
        free(error);
        m_gc = 0;
        m_isAlive = false;
        return;
    }
    m_isSharedMemoryUsable = !isSharedMemoryRefused() && hasSharedMemoryExtension(c);
}

XcbRenderer::~XcbRenderer()
{
    releaseSharedImage();
    if (xcb_connection_t *c = sharedConnection(); c && m_gc) {
        xcb_free_gc(c, m_gc);
        xcb_flush(c);
    }
}

bool XcbRenderer::isWindowAlive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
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

bool XcbRenderer::draw(const AVFrame *picture)
{
    xcb_connection_t *c = sharedConnection();
    Area zoom, drawArea;
    bool isStretched;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_isAlive || !c)
            return false;
        zoom = m_zoomArea;
        drawArea = m_drawArea;
        isStretched = m_isStretched;
    }
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, m_window), nullptr);
    if (!geometry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isAlive = false;
        return false;
    }
    const Area window { 0, 0, geometry->width, geometry->height };
    const uint8_t depth = geometry->depth;
    const int bpp = bitsPerPixel(c, depth);
    free(geometry);
    if (bpp != 32 || picture->width <= 0 || picture->height <= 0)
        return true; // a visual this drawer does not handle: decode on, draw nothing

    Area target = drawArea.isEmpty() ? window : drawArea;
    // The source part: the whole picture, or the zoom area mapped from the
    // window back into picture pixels through where the picture was shown.
    Area source { 0, 0, picture->width, picture->height };
    if (!zoom.isEmpty() && !m_lastShown.isEmpty()) {
        const double sx = double(picture->width) / m_lastShown.width;
        const double sy = double(picture->height) / m_lastShown.height;
        source.x = std::clamp(int((zoom.x - m_lastShown.x) * sx), 0, picture->width - 2) & ~1;
        source.y = std::clamp(int((zoom.y - m_lastShown.y) * sy), 0, picture->height - 2) & ~1;
        source.width = std::clamp(int(zoom.width * sx), 2, picture->width - source.x) & ~1;
        source.height = std::clamp(int(zoom.height * sy), 2, picture->height - source.y) & ~1;
    }
    if (!isStretched) {
        const double scale
            = std::min(double(target.width) / source.width, double(target.height) / source.height);
        const int width = std::max(2, int(source.width * scale)) & ~1;
        const int height = std::max(2, int(source.height * scale)) & ~1;
        fillBorders(target,
            { target.x + (target.width - width) / 2, target.y + (target.height - height) / 2, width,
                height });
        target = { target.x + (target.width - width) / 2, target.y + (target.height - height) / 2, width,
            height };
    }
    if (target.isEmpty())
        return true;
    if (zoom.isEmpty())
        m_lastShown = target;

    const int stride = PictureScaler::strideFor(target.width);
    const size_t bytes = PictureScaler::bufferBytes(target.width, target.height);
    // The geometry reply above came after the previous image's request, so
    // the server has finished reading the shared image: it may be rewritten.
    if (ensureSharedImage(bytes)) {
        if (!m_scaler.scale(picture, source.x, source.y, source.width, source.height, target.width,
                target.height, m_sharedPixels, stride))
            return true;
        xcb_shm_put_image(c, m_window, m_gc, uint16_t(stride / 4), uint16_t(target.height), 0, 0,
            uint16_t(target.width), uint16_t(target.height), int16_t(target.x), int16_t(target.y), depth,
            XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
        xcb_flush(c);
        m_isSharedImageUsed = true;
        return true;
    }
    m_isSharedImageUsed = false;
    m_pixels.resize(bytes);
    if (!m_scaler.scale(picture, source.x, source.y, source.width, source.height, target.width, target.height,
            m_pixels.data(), stride))
        return true;
    putImage(target, stride, depth);
    xcb_flush(c);
    return true;
}

bool XcbRenderer::ensureSharedImage(size_t bytes)
{
    if (!m_isSharedMemoryUsable)
        return false;
    if (m_segment && m_sharedBytes >= bytes)
        return true;
    // Grow in steps, so a window resized a pixel at a time does not make a
    // segment per frame.
    const size_t size = std::max(bytes, m_sharedBytes * 5 / 4);
    releaseSharedImage();
    xcb_connection_t *c = sharedConnection();
    m_sharedMemoryId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (m_sharedMemoryId < 0) {
        m_isSharedMemoryUsable = false;
        return false;
    }
    void *address = shmat(m_sharedMemoryId, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(m_sharedMemoryId, IPC_RMID, nullptr);
        m_sharedMemoryId = -1;
        m_isSharedMemoryUsable = false;
        return false;
    }
    m_segment = xcb_generate_id(c);
    xcb_void_cookie_t cookie = xcb_shm_attach_checked(c, m_segment, uint32_t(m_sharedMemoryId), 0);
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    // Attached or not, the segment goes once both sides let go of it.
    shmctl(m_sharedMemoryId, IPC_RMID, nullptr);
    m_sharedPixels = static_cast<uint8_t *>(address);
    m_sharedBytes = size;
    if (error) {
        // A server on another machine cannot see this memory.
        free(error);
        m_segment = 0;
        releaseSharedImage();
        m_isSharedMemoryUsable = false;
        return false;
    }
    return true;
}

void XcbRenderer::releaseSharedImage()
{
    if (m_segment) {
        if (xcb_connection_t *c = sharedConnection()) {
            // The detach waits for nothing; the round trip makes sure the
            // server read the last image before the memory goes.
            xcb_shm_detach(c, m_segment);
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        m_segment = 0;
    }
    if (m_sharedPixels)
        shmdt(m_sharedPixels);
    m_sharedPixels = nullptr;
    m_sharedBytes = 0;
    m_sharedMemoryId = -1;
}

void XcbRenderer::putImage(const Area &target, int strideBytes, uint8_t depth)
{
    xcb_connection_t *c = sharedConnection();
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
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int rowsPerStrip = std::max(1, int(maxBytes / uint32_t(strideBytes)));
    for (int row = 0; row < target.height; row += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, target.height - row);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(target.width), uint16_t(rows),
            int16_t(target.x), int16_t(target.y + row), 0, depth, uint32_t(rows * strideBytes),
            m_pixels.data() + size_t(row) * strideBytes);
    }
}

void XcbRenderer::fillBorders(const Area &window, const Area &picture)
{
    xcb_connection_t *c = sharedConnection();
    const xcb_rectangle_t borders[4] = {
        { int16_t(window.x), int16_t(window.y), uint16_t(window.width), uint16_t(picture.y - window.y) },
        { int16_t(window.x), int16_t(picture.y + picture.height), uint16_t(window.width),
            uint16_t(window.y + window.height - picture.y - picture.height) },
        { int16_t(window.x), int16_t(picture.y), uint16_t(picture.x - window.x), uint16_t(picture.height) },
        { int16_t(picture.x + picture.width), int16_t(picture.y),
            uint16_t(window.x + window.width - picture.x - picture.width), uint16_t(picture.height) },
    };
    xcb_poly_fill_rectangle(c, m_window, m_gc, 4, borders);
}
