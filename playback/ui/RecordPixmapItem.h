#pragma once

#include <QGraphicsPixmapItem>
#include <QObject>

// One check box of the time bar's check column (13 x 13), naming a row's
// channel. Clicks act only while it is enabled (1). GUI thread only.
class RecordPixmapItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    explicit RecordPixmapItem(QGraphicsItem *parent = nullptr);

    void setUid(const QString &uid) { m_strUid = uid; }
    QString uid() const { return m_strUid; }
    void setEnabledValue(int enabled) { m_nEnabled = enabled; }
    int enabledValue() const { return m_nEnabled; }
    bool isChecked() const { return m_bChecked; }
    void setChecked(bool checked);
    // Unchecked, not enabled, no uid.
    void reset();
    // Flips the state and reports it, when enabled.
    void toggle();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void selectRecordUid(const QString &uid, const bool &checked);

private:
    bool m_bChecked = false;
    int m_nEnabled = 0;
    QString m_strUid;
};
