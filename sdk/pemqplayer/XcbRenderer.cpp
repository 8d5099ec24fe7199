#include "XcbRenderer.h"

#include <xcb/xcb.h>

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
    xcb_void_cookie_t cookie = xcb_create_gc_checked(c, m_gc, window, XCB_GC_FOREGROUND, &black);
    if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
        free(error);
        m_gc = 0;
        m_isAlive = false;
    }
}

XcbRenderer::~XcbRenderer()
{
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
    m_pixels.resize(PictureScaler::bufferBytes(target.width, target.height));
    if (!m_scaler.scale(picture, source.x, source.y, source.width, source.height, target.width, target.height,
            m_pixels.data(), stride))
        return true;
    putImage(target, stride, depth);
    xcb_flush(c);
    return true;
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
