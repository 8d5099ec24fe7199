/*
 * Draws the carousel by casting one ray per screen column into an off-screen buffer, which is then
 * painted on the widget. Each slide is first turned into a surface, scaled, with its reflection
 * and stored sideways, and kept in a cache under the image's cacheKey. paint compares the shared
 * state with what was last used, drops outdated surfaces and redraws the buffer when it is dirty.
 * The centre slide is drawn first and the side slides get the columns it leaves free. The state
 * and widget pointers are borrowed and must be set before painting.
 */
#include "PictureFlowRenderer.h"

#include "PictureFlowMath.h"
#include "PictureFlowState.h"

#include <QPainter>
#include <QSet>
#include <QWidget>

using namespace PictureFlowMath;

namespace {

constexpr int kMaxSurfaces = 100;

// Blurs the colour bytes of a line in place: a running average from the
// first pixel onwards.
void blurLine(QRgb *first, int count, int stride)
{
    // The averages are kept in sixteenths to lose less in rounding. They start from the first
    // pixel, which itself stays unchanged, so the line must have at least one.
    int acc[3];
    for (int c = 0; c < 3; ++c)
        acc[c] = ((first[0] >> (8 * c)) & 0xff) * 16;
    for (int i = 1; i < count; ++i) {
        QRgb &pixel = first[i * stride];
        QRgb result = pixel & 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            const int byte = (pixel >> (8 * c)) & 0xff;
            // Moves the average halfway to the new byte: at 100 (1600) a byte of 200 (3200) gives
            // 2400, which is written as 150. The alpha byte is kept.
            acc[c] += (byte * 16 - acc[c]) >> 1;
            result |= QRgb((acc[c] >> 4) & 0xff) << (8 * c);
        }
        pixel = result;
    }
}

void blurRegion(QImage &image, const QRect &region)
{
    // Clipped first, as the lines below are walked through raw pointers. The stride counts pixels,
    // so the image must have 32 bits per pixel.
    const QRect r = region.intersected(image.rect());
    if (r.isEmpty())
        return;
    auto *bits = reinterpret_cast<QRgb *>(image.bits());
    const int stride = image.bytesPerLine() / 4;
    const int rows = r.height();
    const int columns = r.width();
    // One pass smears colours in its own direction only; running all four directions, twice, evens
    // the blur out.
    for (int round = 0; round < 2; ++round) {
        for (int x = r.left(); x <= r.right(); ++x) // down every column
            blurLine(bits + r.top() * stride + x, rows, stride);
        for (int y = r.top(); y <= r.bottom(); ++y) // right along every row
            blurLine(bits + y * stride + r.left(), columns, 1);
        for (int x = r.left(); x <= r.right(); ++x) // up every column
            blurLine(bits + r.bottom() * stride + x, rows, -stride);
        for (int y = r.top(); y <= r.bottom(); ++y) // left along every row
            blurLine(bits + y * stride + r.right(), columns, -1);
    }
}

// Mixes all four bytes, alpha included; blend runs from 0 (background) to 256 (source). Both parts
// are rounded down before adding, so mixing 255 with 255 at 128 gives 254.
QRgb blendPixel(QRgb src, QRgb bg, int blend)
{
    QRgb result = 0;
    for (int c = 0; c < 4; ++c) {
        const int s = (src >> (8 * c)) & 0xff;
        const int b = (bg >> (8 * c)) & 0xff;
        result |= QRgb((b * (256 - blend) / 256 + s * blend / 256) & 0xff) << (8 * c);
    }
    return result;
}

} // namespace

PictureFlowSoftwareRenderer::PictureFlowSoftwareRenderer()
{
    // Each surface is inserted at cost 1, so the limit is a number of surfaces, not of bytes.
    m_surfaceCache.setMaxCost(kMaxSurfaces);
}

PictureFlowSoftwareRenderer::~PictureFlowSoftwareRenderer()
{
    m_surfaceCache.clear();
    // The blank surface lives outside the cache, which deletes its own entries.
    delete m_blankSurface;
}

void PictureFlowSoftwareRenderer::setupBuffer()
{
    if (!widget)
        return;
    m_surfaceCache.clear();
    delete m_blankSurface;
    m_blankSurface = nullptr;
    m_size = widget->size();
    const int w = m_size.width();
    const int h = m_size.height();
    m_buffer = QImage(w, h, QImage::Format_ARGB32);
    m_buffer.fill(Qt::transparent);
    const int ww = (w + 1) / 2;
    // At least 1, because a widget without height would otherwise divide by zero.
    const int hh = qMax(1, (h + 1) / 2);
    // Half the width is rounded up, so an odd width still has a ray for each column.
    m_rays.resize(2 * ww);
    for (int i = 0; i < ww; ++i) {
        // Sideways slope of the ray through the middle of a column, in 1024ths, mirrored to the
        // left half. At height 200 it is 2 next to the centre and 509 a hundred columns out.
        const int g = (512 + i * 1024) / (2 * hh);
        m_rays[ww - 1 - i] = -g;
        m_rays[ww + i] = g;
    }
    isDirty = true;
}

void PictureFlowSoftwareRenderer::paint()
{
    if (!widget)
        return;
    // Comes before the dirty check, since a new buffer is empty and setupBuffer marks it for
    // drawing.
    if (widget->size() != m_size)
        setupBuffer();
    if (state->backgroundColor != m_bgcolor) {
        m_bgcolor = state->backgroundColor;
        // Reflections have the background mixed into their pixels, so cached surfaces do not
        // survive a new colour. These comparisons do not set isDirty; a redraw has to be requested
        // separately.
        m_surfaceCache.clear();
    }
    if (state->reflectionEffect != m_effect) {
        m_effect = state->reflectionEffect;
        m_surfaceCache.clear();
    }
    if (QSize(state->slideWidth, state->slideHeight) != m_slideSize) {
        m_slideSize = QSize(state->slideWidth, state->slideHeight);
        m_surfaceCache.clear();
        delete m_blankSurface;
        m_blankSurface = nullptr;
    }
    if (isDirty) {
        renderAll();
        isDirty = false;
    }
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // Alpha 1 keeps a translucent window receiving the mouse everywhere.
    painter.fillRect(widget->rect(), QColor(0, 0, 0, 1));
    painter.drawImage(QPoint(0, 0), m_buffer);
}

void PictureFlowSoftwareRenderer::renderAll()
{
    if (!state || m_buffer.isNull())
        return;
    m_buffer.fill(Qt::transparent);
    // The pair -1, -1 opens the full width and also marks the centre slide for drawSlide.
    const QRect r = drawSlide(state->centerSlide, -1, -1);
    int c1 = r.left();
    int c2 = r.right();
    for (const SlidePlacement &placement : qAsConst(state->leftSlides)) {
        // Each left slide may use only the columns left of the one before. If the centre covers
        // 150 to 249, the first gets 0 to 149; if that fills 100 to 149, the next gets 0 to 99.
        const QRect rs = drawSlide(placement, 0, c1 - 1);
        if (!rs.isEmpty())
            c1 = rs.left();
    }
    for (const SlidePlacement &placement : qAsConst(state->rightSlides)) {
        const QRect rs = drawSlide(placement, c2 + 1, m_buffer.width());
        // A slide that drew nothing leaves the border where it was.
        if (!rs.isEmpty())
            c2 = rs.right();
    }
    // Surfaces of slides that are gone are dropped at once; the cache holds
    // only what the slides still show.
    QSet<qint64> current;
    for (const QImage *image : qAsConst(state->slideImages)) {
        if (image)
            current.insert(image->cacheKey());
    }
    // keys() returns a copy, so entries can be removed during the loop.
    for (const qint64 key : m_surfaceCache.keys()) {
        if (!current.contains(key))
            m_surfaceCache.remove(key);
    }
}

QImage *PictureFlowSoftwareRenderer::blankSurface()
{
    // Made on first use and shared by all empty slots.
    if (m_blankSurface)
        return m_blankSurface;
    const int sw = state->slideWidth;
    const int sh = state->slideHeight;
    QImage blank(sw, sh, QImage::Format_ARGB32);
    QPainter painter(&blank);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(sw * 4 / 10, 0), QPointF(sw * 6 / 10, sh));
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(0, 0, sw, sh, gradient);
    painter.setPen(QPen(QColor(64, 64, 64), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(2, 2, sw - 3, sh - 3);
    // Painting must have ended before makeSurface reads the image.
    painter.end();
    m_blankSurface = new QImage(makeSurface(blank, sw, sh, state->backgroundColor, state->reflectionEffect));
    ++m_surfacesMade;
    return m_blankSurface;
}

// Returns null outside the slides and the blank surface for an empty slot. The cache or the
// renderer keeps ownership, so the pointer is meant for use at once: a later insert or clear may
// delete it.
QImage *PictureFlowSoftwareRenderer::slideSurface(int index)
{
    if (!state || index < 0 || index >= state->slideImages.size())
        return nullptr;
    const QImage *image = state->slideImages[index];
    if (!image || image->isNull())
        return blankSurface();
    // Slots that share the same image data also share one surface.
    if (QImage *cached = m_surfaceCache.object(image->cacheKey()))
        return cached;
    auto *surface = new QImage(makeSurface(
        *image, state->slideWidth, state->slideHeight, state->backgroundColor, state->reflectionEffect));
    ++m_surfacesMade;
    m_surfaceCache.insert(image->cacheKey(), surface, 1);
    return surface;
}

QImage PictureFlowSoftwareRenderer::makeSurface(const QImage &slide, int w, int h, QRgb bgcolor, int effect)
{
    const QImage img = slide.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
    const int hofs = h / 3;
    // Sideways: scan line x holds column x of the slide, so drawing a screen column reads along
    // one line. For a height of 300 the line has 600 pixels: 100 to 399 are the picture and 400 to
    // 599 the reflection; the first 100 stay transparent.
    QImage result(2 * h, w, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    auto copyPicture = [&] {
        for (int x = 0; x < w; ++x) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(x));
            for (int y = 0; y < h; ++y)
                line[hofs + y] = img.pixel(x, y);
        }
    };
    copyPicture();
    if (effect == 0)
        return result;
    const int ht = h - hofs;
    const int bgR = qRed(bgcolor), bgG = qGreen(bgcolor), bgB = qBlue(bgcolor);
    for (int x = 0; x < w; ++x) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(x));
        for (int y = 0; y < ht; ++y) {
            const int column = h + hofs + y;
            if (column >= result.width())
                break;
            // Read from the bottom row upwards, which mirrors the picture.
            const QRgb src = img.pixel(x, h - 1 - y);
            // Fades from 256 at the picture's edge towards 0. Halfway down b is 128: half slide
            // colour, half background, with alpha 64.
            const int b = 256 * (ht - y) / ht;
            const int r = bgR * (256 - b) / 256 + qRed(src) * b / 256;
            const int g = bgG * (256 - b) / 256 + qGreen(src) * b / 256;
            const int bl = bgB * (256 - b) / 256 + qBlue(src) * b / 256;
            line[column] = qRgba(r, g, bl, b / 2);
        }
    }
    if (effect == 2) {
        // The blurred area starts at column h, inside the picture, so that its lower part bleeds
        // into the reflection; copying the picture again makes it sharp.
        blurRegion(result, QRect(h, 0, h, w));
        copyPicture();
    }
    return result;
}

// Draws one slide between two columns and returns the area it took, empty if nothing was drawn.
// For each column it finds where the ray meets the slide and copies the matching surface line,
// scaled by distance.
QRect PictureFlowSoftwareRenderer::drawSlide(const SlidePlacement &placement, int col1, int col2)
{
    QRect rect;
    const int blend = placement.blend;
    if (blend <= 0)
        return rect;
    QImage *src = slideSurface(placement.slideIndex);
    if (!src)
        return rect;
    // Width and height are swapped because the surface lies sideways.
    const int sw = src->height();
    const int sh = src->width();
    const int w = m_buffer.width();
    const int h = m_buffer.height();
    if (w <= 0 || h <= 0)
        return rect;
    // Tested before the limits are sorted and clamped, which overwrites the -1 values.
    const bool isCentreAtRest = placement.angle == 0 && col1 == -1 && col2 == -1;
    if (col1 > col2)
        std::swap(col1, col2);
    col1 = col1 < 0 ? 0 : qMin(col1, w - 1);
    col2 = col2 < 0 ? w - 1 : qMin(col2, w - 1);

    // The viewing distance equals the buffer height, so a slide at depth 0 appears at its own
    // size.
    const int distance = h * kOne;
    const int cosr = fixedCos(placement.angle);
    const int sinr = fixedSin(placement.angle);
    const int xs = placement.cx - state->slideWidth * cosr / 2;
    const int ys = placement.cy - state->slideWidth * sinr / 2;
    // Both values are divisors further down.
    if (distance + ys == 0 || cosr == 0)
        return rect;
    // Projected left edge of the slide. With cx and cy at 0, a slide 100 wide at angle 0 in a 400
    // by 200 buffer starts at column 150.
    const int xi = qMax(0, (w * 512 + fixedDiv(xs * h, distance + ys)) >> 10);
    if (xi >= w)
        return rect;
    rect.setLeft(xi);
    bool isFirstColumn = true;
    for (int x = qMax(xi, col1); x <= col2; ++x) {
        int hity = 0;
        // A turned slide is hit at a depth that differs per column. Without a turn the depth is 0,
        // and cosr / sinr could not be computed.
        if (sinr != 0) {
            const int denominator = m_rays[x] - fixedDiv(cosr, sinr);
            // The ray runs parallel to the slide and never meets it.
            if (denominator == 0)
                continue;
            hity = -fixedDiv(m_rays[x] * h + (placement.cy * cosr) / sinr - placement.cx, denominator);
        }
        const int dist = distance + hity;
        if (dist < 0)
            continue;
        const int hitx = fixedMul(dist, m_rays[x]);
        const int hitdist = fixedDiv(hitx - placement.cx, cosr);
        const int column = sw / 2 + (hitdist >> 10);
        // Past the slide's right edge the loop ends, while a column before its left edge is only
        // skipped, as later rays may still hit.
        if (column >= sw)
            break;
        if (column < 0)
            continue;
        rect.setRight(x);
        // The first real hit replaces the estimated left edge, so neighbours are clipped at what
        // was really drawn.
        if (isFirstColumn) {
            rect.setLeft(x);
            isFirstColumn = false;
        }
        // Works outwards from the buffer's middle row, which shows the middle of the surface line.
        // For a slide 300 high that is pixel 300, so 200 picture rows lie above the middle and 100
        // below.
        int y1 = h / 2;
        int y2 = y1 + 1;
        // Surface pixels per screen row, in 1024ths: 1024 at distance h, 2048 at twice that, which
        // draws the slide at half size.
        const int dy = dist / h;
        int p1 = (sh / 2) * kOne - dy / 2;
        int p2 = (sh / 2) * kOne + dy / 2;
        const auto *line = reinterpret_cast<const QRgb *>(src->constScanLine(column));
        auto *bits = reinterpret_cast<QRgb *>(m_buffer.bits());
        const int stride = m_buffer.bytesPerLine() / 4;
        // Both reads stay inside the source line: the line ends at sh - 1.
        while (y1 >= 0 && y2 < h && p1 >= 0 && (p2 >> 10) < sh) {
            const QRgb upper = line[p1 >> 10];
            const QRgb lower = line[p2 >> 10];
            // At full strength the pixel is copied as it is, which skips the mixing and its
            // rounding.
            bits[y1 * stride + x] = blend == 256 ? upper : blendPixel(upper, m_bgcolor, blend);
            bits[y2 * stride + x] = blend == 256 ? lower : blendPixel(lower, m_bgcolor, blend);
            p1 -= dy;
            p2 += dy;
            --y1;
            ++y2;
        }
    }
    // Covers the full height, as callers use only the columns. Without a hit the right edge is
    // still -1, so the rectangle stays empty.
    rect.setTop(0);
    rect.setBottom(h - 1);

    // The resting centre slide is drawn over with a copy pixel by pixel, free of the rounding in
    // the ray steps. It needs a hit, because the copy starts at the left edge found above.
    if (isCentreAtRest && !isFirstColumn) {
        int startRow = h / 2 - state->slideHeight;
        int skip = 0;
        // A surface reaching above the buffer loses its top: with h 300 and a slide height of 200
        // the start would be -50, so row 0 shows surface pixel 50.
        if (startRow <= 0) {
            startRow = 0;
            skip = state->slideHeight - h / 2;
        }
        const int n = qMin(sh, h);
        auto *bits = reinterpret_cast<QRgb *>(m_buffer.bits());
        const int stride = m_buffer.bytesPerLine() / 4;
        // Clipped to the buffer: a slide wider than the buffer is cut at its
        // right edge, and rows beyond the buffer or the surface are skipped.
        for (int i = 0; i < sw && rect.left() + i < w; ++i) {
            const auto *line = reinterpret_cast<const QRgb *>(src->constScanLine(i));
            for (int j = skip; j < n; ++j) {
                const int row = startRow + j - skip;
                if (row >= h || j >= sh)
                    break;
                bits[row * stride + rect.left() + i] = line[j];
            }
        }
    }
    return rect;
}
