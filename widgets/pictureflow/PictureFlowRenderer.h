#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QVector>

class FlowState;
struct SlidePlacement;
class QWidget;

// Renders the row in software into an ARGB buffer of the widget's size.
class PictureFlowAbstractRenderer
{
public:
    PictureFlowAbstractRenderer() = default;
    virtual ~PictureFlowAbstractRenderer() = default;
    virtual void setupBuffer() = 0;
    virtual void paint() = 0;

    FlowState *state = nullptr; // not owned
    bool isDirty = false;
    QWidget *widget = nullptr;
};

// Slide surfaces are prepared once (scaled, transposed so that one buffer
// column reads one surface line, reflected, blurred) and cached, at most
// 100. A cached surface is reused while its slide holds the very image it
// was made from, recognised by QImage::cacheKey.
class PictureFlowSoftwareRenderer : public PictureFlowAbstractRenderer
{
public:
    PictureFlowSoftwareRenderer();
    ~PictureFlowSoftwareRenderer() override;

    void setupBuffer() override;
    void paint() override;

    // Renders into the buffer without painting the widget (benchmarks).
    void renderAll();
    const QImage &buffer() const { return m_buffer; }
    // How many surfaces were made since construction (benchmarks, tests).
    int surfacesMade() const { return m_surfacesMade; }

    static QImage makeSurface(const QImage &slide, int width, int height, QRgb bgcolor, int effect);

private:
    QImage *slideSurface(int index);
    QRect drawSlide(const SlidePlacement &placement, int col1, int col2);
    QImage *blankSurface();

    QSize m_size;
    QSize m_slideSize;
    QRgb m_bgcolor = 0;
    int m_effect = -1;
    QImage m_buffer;
    QVector<int> m_rays;
    QImage *m_blankSurface = nullptr;
    // Surfaces by the cacheKey of the slide image they were made from: a
    // slide that moves to another place keeps its surface.
    QCache<qint64, QImage> m_surfaceCache;
    int m_surfacesMade = 0;
};
