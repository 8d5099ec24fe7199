#pragma once

#include <QMap>
#include <QRect>
#include <QWidget>

class DrawTransParentRect;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class VideoSubWin;
class VideoSubWinFactory;

// The trial window: one live window of the window factory with the
// rule-drawing overlay over its picture, and beside it the controls a
// configuration page would use (edit mode, limits, the selected line's
// direction, sample figures, clear, read back) with a log. Not installed;
// its texts are developer texts. GUI thread only.
class RuleDrawingTrial : public QWidget
{
    Q_OBJECT

public:
    explicit RuleDrawingTrial(QWidget *parent = nullptr);

    // Plays the channel's stream in the live window.
    void play(int channelId, int streamId);
    void log(const QString &line);
    void setEditMode(int mode);
    DrawTransParentRect *overlay() const { return m_pOverlay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildControls();
    void layoutVideo();
    // The overlay over the picture, in screen coordinates, as the
    // configuration window's video window places it.
    void placeOverlay();
    void loadSamples();
    void readBack();

    QWidget *m_pVideoArea = nullptr;
    VideoSubWinFactory *m_pFactory = nullptr;
    VideoSubWin *m_pWindow = nullptr;
    DrawTransParentRect *m_pOverlay = nullptr;
    QComboBox *m_pMode = nullptr;
    QSpinBox *m_pShapeLimit = nullptr;
    QSpinBox *m_pPointLimit = nullptr;
    QComboBox *m_pDirection = nullptr;
    QCheckBox *m_pClearAll = nullptr;
    QPlainTextEdit *m_pLog = nullptr;
    int m_nSelectedLine = 0;
};
