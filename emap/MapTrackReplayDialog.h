#pragma once

#include "MapIpcInfo.h"
#include "ZqDialog.h"

#include <QStringList>
#include <QVariantList>

class QLabel;
class QPushButton;
class QTimer;
class MapGraphWidget;
class MapUtil;

// Replays on a map the track of a person seen by several cameras: the
// cameras joined by a green line, and a bubble with the snapshot taken at
// each camera walking from camera to camera, one position per step. The
// face search fills it (setTrackInfo) and shows it. GUI thread only.
class MapTrackReplayDialog : public ZqDialog
{
    Q_OBJECT

public:
    enum ReplayState { Playing = 0, Paused = 1 };
    enum MoveDirection { Forward = 0, Backward = 1 };

    explicit MapTrackReplayDialog(QWidget *parent = nullptr);

    // The step timer's interval; tests shorten it.
    static int stepIntervalMs();
    static void setStepIntervalMsForTest(int ms);
    // Six positions per segment from a to b, in single-precision steps
    // truncated toward zero.
    static QVector<QPoint> interpolate(const QPoint &a, const QPoint &b);

    // mapPictureName: the map's picture name (its local_map_url), looked up
    // in the maps folder and fetched when missing.
    void setTrackInfo(const QString &mapPictureName, const QVector<MapIpcInfo> &points,
        const QStringList &pictures, int first, int second);
    // The same from a variant list (picture name, QVector<MapIpcInfo>,
    // pictures, int, int), as the neighbour registry hands it.
    Q_INVOKABLE bool setTrackInfoArgs(const QVariantList &args);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void startReplay();

    // For the tests.
    MapGraphWidget *mapView() const { return m_pMap; }
    QVector<QPoint> positions() const { return m_positions; }
    int currentStep() const { return m_nCurrentStep; }
    bool isPlaying() const;
    QString pictureOfStep(int step) const;
    QString lastTip() const { return m_strLastTip; }

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonPlay_clicked();
    void on_pushButtonPause_clicked();
    void on_pushButtonPrevious_clicked();
    void on_pushButtonNext_clicked();
    void on_pushButtonReFreash_clicked();
    void slotDownloadMapFinished(int code);
    void slotMove();
    void moveTo(int step);
    void move(MoveDirection direction);
    void switchState(ReplayState state);
    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override;

private:
    QString m_strMapName;
    QVector<MapIpcInfo> m_points;
    QStringList m_pictures;
    int m_nFirst = 5;
    int m_nSecond = 1;
    QVector<QPoint> m_positions;
    int m_nCurrentStep = 0;
    QTimer *m_pTimer = nullptr;
    MapUtil *m_pMapUtil = nullptr;
    MapGraphWidget *m_pMap = nullptr;
    QLabel *m_pTitle = nullptr;
    QPushButton *m_pPlay = nullptr;
    QPushButton *m_pPause = nullptr;
    QString m_strLastTip;
};
