#pragma once

#include "BaseWidget.h"
#include "EnterPerson.h"

#include <OstrelMessages.h>

#include <QImage>
#include <QPointer>
#include <QVector>

class OverTemperatureProcessDialog;
class Piclab;
class QCheckBox;
class QLabel;
class QListWidget;

// The strip of over-temperature face snapshots under the AI preview's
// video, newest at the left, at most 30. A card adds the face as a person,
// searches with it, or opens the over-temperature dialog. While the pointer
// rests on a card or the add-person dialog is open, new snapshots are
// dropped, not queued. Processed alarms remove their cards, at most one card
// per id. GUI thread only.
class SnapWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCount = 30;

    explicit SnapWidget(QWidget *parent = nullptr);

    // Adds the snapshot at path. scaled, when given, is the picture as
    // scaledPicture made it; without it the picture is read here, on the
    // GUI thread.
    void appendPersonInfo(const QString &path, const OstrelSnapTargetSource &source, const QImage &scaled = QImage());
    // A snapshot, already read, scaled as the strip's card of that source
    // shows it. Any thread.
    static QImage scaledPicture(const QImage &snapshot, const OstrelSnapTargetSource &source);

    QListWidget *listWidget() const { return m_listWidget; }
    Piclab *cardAt(int row) const;
    bool isRefreshing() const { return m_isRefreshing; }
    QWidget *alarmDialog() const;
    EnterPerson *addPersonDialog() const { return m_enterPerson; }

    void initTranslation() override;

signals:
    void signalSearch(QString url);
    void stopRefresh(bool);
    void signalStopSnapRefresh();
    void signalSnapRefresh();

public slots:
    void on_stopRefreshCheckBox_toggled(bool isChecked);
    void slotPicLabClicked();
    void slotCloseAdd();
    void slotStopRefresh();
    void slotRefresh();
    void slotOverTemp();
    void slotSearch();
    void slotOverTempAlarmProcessFinished(QVector<OstrelSnapTargetSource> snapSourceVec);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void processCardDoubleClick(Piclab *card);
    void openOverTempProcess(const OstrelSnapTargetSource &record);
    void openAddPerson(Piclab *card);
    static bool recordOf(const QObject *card, OstrelSnapTargetSource &record);

    QLabel *m_label = nullptr;
    QLabel *m_infoLabel = nullptr;
    QCheckBox *m_stopRefreshCheckBox = nullptr;
    QListWidget *m_listWidget = nullptr;
    QPointer<EnterPerson> m_enterPerson;
    QPointer<QWidget> m_alarmDialog;
    bool m_isRefreshing = true;
};
