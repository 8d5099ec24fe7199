#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A small red-framed text label over the OSD preview, standing for one OSD
// item (time, device name or a custom line) where the device is to draw it.
// The operator drags it; dragging keeps its top-left corner inside the move
// area (the preview). Positions are in the coordinates of the parent, which
// also holds the preview.
//
// The preview's picture is drawn into its own native window, which would
// cover a label painted by Qt: the label is a native window of its own,
// raised over the preview, with an opaque dark background (a translucent one
// paints black there). Its text is plain text. GUI thread only.
class OsdMoveWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OsdMoveWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // 16, 32 and 64 give 14, 17 and 20 px; any other size leaves the font.
    void setFontSize(int size);
    void setMoveArea(QWidget *area) { m_moveArea = area; }

    // The label's pixel font size for an OSD font size, 0 for none.
    static int pixelSizeOf(int fontSize);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitToText();

    QLabel *m_label = nullptr;
    QColor m_borderColor { 242, 8, 8, 255 };
    QWidget *m_moveArea = nullptr;
};
