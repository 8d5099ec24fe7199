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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTexts();
    void updateMask();

    CustomFontStyles *m_pStreamInfo;
    CustomFontStyles *m_pKbs;
    QString m_strCodec;
    QString m_strBitRate;
    int m_nLayoutMode = 0;
};
