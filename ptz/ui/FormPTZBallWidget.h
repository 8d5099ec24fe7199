#pragma once

#include <QPixmap>
#include <QRect>
#include <QTransform>
#include <QVector>
#include <QWidget>

// The circular direction pad of the PTZ panel and of the PTZ pop-up: a
// centre and eight arrows on a disc. A press emits the sector's action code,
// the release the code + 1, wherever the mouse is released. The centre sends
// 24 and toggles a latch; while the latch is set a release sends nothing, so
// the camera keeps turning until the latch is cleared (a press on the centre
// again or on an arrow, or slot_stopHorizontalRotation) and the pad is
// released. GUI thread only.
class FormPTZBallWidget : public QWidget
{
    Q_OBJECT

public:
    FormPTZBallWidget(QWidget *parent = nullptr, const bool &enabled = true);

    // Whether the pad reacts to the mouse; also picks its pictures.
    void setControlEnabled(const bool &enabled);
    bool isControlEnabled() const { return m_isEnabled; }
    bool isLatched() const { return m_isLatched; }
    // The sector under a point in widget coordinates (-1 none), from the
    // last paint.
    int sectorAt(const QPoint &pos) const;

signals:
    void controlDirection(const int &code);

public slots:
    void slot_stopHorizontalRotation();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum PictureState { Normal, Hover, Pressed };
    struct PadItem {
        int index = 0;
        QRect rect; // where the picture was last drawn, widget coordinates
        QPixmap picture;
    };
    void setAllNormal();
    void setItemPicture(int index, PictureState state);

    QVector<PadItem> m_items;
    QTransform m_transform;
    int m_nDiameter = 0;
    bool m_isEnabled = true;
    int m_nCode = -1;
    bool m_isLatched = false;
};
