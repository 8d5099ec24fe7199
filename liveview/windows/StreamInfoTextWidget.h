#pragma once

#include <QWidget>

class CustomFontStyles;

// The stream information along the bottom of a playing window: codec,
// resolution and frame rate on the left, the bit rate on the right, in
// outlined text sized by the grid's layout mode. A floating tool window
// shaped to its drawn texts (setMask): X11 without a compositing manager
// would paint a translucent window opaque over the video.
class StreamInfoTextWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StreamInfoTextWidget(QWidget *parent = nullptr);

    QString getCodecText() const { return m_strCodec; }
    QString getBitRateText() const { return m_strBitRate; }
    void setCodecText(const QString &text);
    void setBitRateText(const QString &text);
    void setLayoutMode(int mode);
    int layoutMode() const { return m_nLayoutMode; }
    void setBitRateVisible(bool visible);
    bool isBitRateVisible() const;

    // Where the texts are drawn, in this widget's coordinates: each stays
    // inside its area, in a smaller size when the mode's size does not fit.
    QRect codecTextRect() const;
    QRect bitRateTextRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A text as drawn in its area: the start of its base line and its size.
    struct TextPlace {
        QPoint baseline;
        int pointSize = 0;
        QString text;
    };
    TextPlace codecPlace() const;
    TextPlace bitRatePlace() const;
    static QRect drawnRect(const TextPlace &place, const QPoint &areaOrigin);

    void placeTexts();
    void updateMask();
    void applyMask();

    // What the shape was made from; the same again leaves it as it is.
    struct MaskInputs {
        QString codec;
        QString bitRate;
        bool isBitRateHidden = false;
        int layoutMode = -1;
        QSize size;
        QRect codecArea;
        QRect bitRateArea;
        bool operator==(const MaskInputs &other) const
        {
            return codec == other.codec && bitRate == other.bitRate && isBitRateHidden == other.isBitRateHidden
                && layoutMode == other.layoutMode && size == other.size && codecArea == other.codecArea
                && bitRateArea == other.bitRateArea;
        }
    };

    CustomFontStyles *m_pStreamInfo;
    CustomFontStyles *m_pKbs;
    QString m_strCodec;
    QString m_strBitRate;
    int m_nLayoutMode = 0;
    MaskInputs m_maskInputs;
    bool m_isMaskQueued = false;
};
