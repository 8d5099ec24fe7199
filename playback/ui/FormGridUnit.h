#pragma once

#include "BaseWidget.h"

#include <QDateTime>

class GridPixmapLabel;
class QLabel;
class QPushButton;

// One cell of grid playback: the picture window, the start time of its
// slice and the button that returns to normal playback there. Its signals
// carry the window id (its position 1..12). GUI thread only.
class FormGridUnit : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormGridUnit(QWidget *parent = nullptr);

    void initForm() override;
    QDateTime beginTime() const { return m_objBeginTime; }
    void setBeginTime(const QDateTime &time) { m_objBeginTime = time; }
    QDateTime endTime() const { return m_objEndTime; }
    void setEndTime(const QDateTime &time) { m_objEndTime = time; }
    bool needPixmap() const { return m_bNeedPixmap; }
    void setNeedPixmap(bool need) { m_bNeedPixmap = need; }
    void setLabelText(const QString &text);
    QString labelText() const;
    void setWinId(int id);
    int winId() const;
    void setSelected(bool selected);
    // Binds a channel to the picture window (ids above 0 only).
    void setChannelId(int channelId);
    GridPixmapLabel *window() const { return m_pWindow; }
    QPushButton *locateButton() const { return m_pLocate; }

signals:
    void doubleClickItem(const int &id);
    void selectItem(const int &id);
    void locate(const int &id);
    void connectSuccess();

private slots:
    void slot_doubleClickItem();
    void slot_selectItem();
    void slot_locate();

private:
    GridPixmapLabel *m_pWindow;
    QLabel *m_pTime;
    QPushButton *m_pLocate;
    bool m_bNeedPixmap = false;
    QDateTime m_objBeginTime;
    QDateTime m_objEndTime;
};
