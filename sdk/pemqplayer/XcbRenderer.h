#pragma once

#include "PictureScaler.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct AVFrame;

// Draws decoded pictures into an X11 window over the library's own XCB
// connection (XCB is safe from any thread, so no XInitThreads is needed).
// The picture is scaled to the window (PictureScaler), its aspect kept
// unless stretch mode is on. draw() runs on the decode thread; the setters may
// be called from any thread.
class XcbRenderer
{
public:
    // False with PEMQPLAYER_HEADLESS=1, without DISPLAY, or when the X server
    // cannot be reached: the player then decodes and draws nothing.
    static bool isDisplayAvailable();

    explicit XcbRenderer(uint32_t window);
    ~XcbRenderer();
    XcbRenderer(const XcbRenderer &) = delete;
    XcbRenderer &operator=(const XcbRenderer &) = delete;

    // False once the window has gone; nothing is drawn after that.
    bool draw(const AVFrame *picture);
    bool isWindowAlive() const;

    void setStretched(bool isStretched);
    // The window area (window pixels) to enlarge to the whole picture area;
    // an empty area shows the whole picture.
    void setZoomArea(int x, int y, int width, int height);
    // The part of the window to draw into; an empty area means all of it.
    void setDrawArea(int x, int y, int width, int height);

private:
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
    };

    void putImage(const Area &target, int strideBytes, uint8_t depth);
    void fillBorders(const Area &window, const Area &picture);

    const uint32_t m_window;
    uint32_t m_gc = 0;
    mutable std::mutex m_mutex; // guards the settings below
    bool m_isStretched = false;
    bool m_isAlive = true;
    Area m_zoomArea;
    Area m_drawArea;
    Area m_lastShown; // where the picture went last time, for zoom mapping
    PictureScaler m_scaler; // decode thread only
    std::vector<uint8_t> m_pixels; // decode thread only
};
