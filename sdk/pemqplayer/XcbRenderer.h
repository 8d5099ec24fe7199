#pragma once

#include "PictureScaler.h"

#include <cstdint>
#include <atomic>
#include <mutex>
#include <vector>

struct AVFrame;

// Draws decoded pictures into an X11 window over the library's own XCB
// connection (XCB is safe from any thread, so no XInitThreads is needed).
// Pictures are scaled straight into a shared-memory image (MIT-SHM) in the
// window's size and format, which the X server copies without converting;
// without the extension (a remote display, or PEMQPLAYER_NO_SHM=1) they go
// as PutImage requests.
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
    // Whether the last picture went as a shared-memory image.
    bool isUsingSharedImage() const { return m_isSharedImageUsed.load(); }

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
    // A shared segment of at least bytes, attached to the server; false
    // when shared memory cannot be used (the renderer then stops trying).
    bool ensureSharedImage(size_t bytes);
    void releaseSharedImage();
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
    std::vector<uint8_t> m_pixels; // decode thread only: the PutImage path
    // Decode thread only: the shared image, when the server takes one.
    bool m_isSharedMemoryUsable = false;
    std::atomic<bool> m_isSharedImageUsed { false };
    uint32_t m_segment = 0; // the server's id of the segment; 0: none
    int m_sharedMemoryId = -1;
    uint8_t *m_sharedPixels = nullptr;
    size_t m_sharedBytes = 0;
};
