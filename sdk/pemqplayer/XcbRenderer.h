#pragma once

#include "PictureScaler.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVFrame;

// Draws decoded pictures into an X11 window over an XCB connection of its
// own, so that players drawing at once never wait for one another's
// requests or replies (XCB is safe from any thread, so no XInitThreads is
// needed). No picture waits for an answer of the X server: the window's
// size and its end are followed through its configure and destroy events,
// the size asked once when drawing starts. Pictures are scaled straight
// into a shared-memory image (MIT-SHM) in the window's size and format,
// which the X server copies without converting; an image is written again
// only once the server has said it is done with it (its completion event),
// two in turn. A picture for which the server keeps both for 200 ms is not
// drawn (the next one is). Without the extension (a remote display, or
// PEMQPLAYER_NO_SHM=1) they go as PutImage requests. Each renderer is one
// of the X server's clients (256 by default): when the server takes no
// more, its window stays undrawn and the player decodes on.
// The picture is scaled to the window (PictureScaler), its aspect kept
// unless stretch mode is on. draw() runs on the decode thread; every
// method may be called from any thread.
class XcbRenderer
{
public:
    // False with PEMQPLAYER_HEADLESS=1, without DISPLAY, or when the X server
    // could not be reached when first asked: the player then decodes and
    // draws nothing.
    static bool isDisplayAvailable();

    explicit XcbRenderer(uint32_t window);
    ~XcbRenderer();
    XcbRenderer(const XcbRenderer &) = delete;
    XcbRenderer &operator=(const XcbRenderer &) = delete;

    enum class Outcome {
        Drawn,
        NotDrawn, // nothing to draw into, or the server still reads both images
        WindowGone, // nothing is drawn from now on
    };
    Outcome draw(const AVFrame *picture);
    bool isWindowAlive();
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
    // A shared-memory segment attached to the server.
    struct SharedImage {
        uint32_t segment = 0; // the server's id of the segment; 0: none
        uint8_t *pixels = nullptr;
        size_t bytes = 0;
        bool isBusy = false; // the server may still read it
        uint32_t putSequence = 0; // of the request that made it busy
    };

    // The events that came for this window and its images; m_mutex held.
    void processEventsLocked();
    void handleEventLocked(const xcb_generic_event_t *event);
    // A shared image of at least bytes the server is done with, after
    // waiting for one if need be; null when shared memory cannot be used or
    // the server keeps both.
    SharedImage *takeSharedImage(size_t bytes);
    bool attach(SharedImage &image, size_t bytes);
    void release(SharedImage &image);
    void putImage(const Area &target, int strideBytes);
    void fillBorders(const Area &window, const Area &picture);

    const uint32_t m_window;
    xcb_connection_t *m_connection = nullptr;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
    int m_bitsPerPixel = 0;
    uint8_t m_completionEvent = 0; // the shared-memory extension's first event
    uint32_t m_maxRequestBytes = 0;

    // Guards everything below: the settings, the window's state as its
    // events tell it, and the images. Held while a picture is drawn.
    std::mutex m_mutex;
    bool m_isStretched = false;
    Area m_zoomArea;
    Area m_drawArea;
    bool m_isAlive = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    Area m_lastShown; // where the picture went last time, for zoom mapping
    PictureScaler m_scaler;
    std::vector<uint8_t> m_pixels; // the PutImage path
    bool m_isSharedMemoryUsable = false;
    bool m_hasCompletions = false; // the server has sent completion events
    SharedImage m_images[2];
    std::atomic<bool> m_isSharedImageUsed { false };
};
