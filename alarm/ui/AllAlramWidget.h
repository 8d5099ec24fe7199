#pragma once

#include "AlarmSearchConditions.h"
#include "BaseWidget.h"
#include "Node.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QVector>

class AlarmSearchWidget;
class CalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ZqCheckboxComboBox;
class ZqTreeView;

// The alarm search (function 11): a condition bar over one result page per
// alarm kind. The device, server and channel pages are AlarmSearchWidgets;
// the over-temperature, comparison and licence-plate pages come from the
// subsystems that own them (AlarmSearchNeighbours), and a kind whose page
// nobody registered is not offered. Search hands the condition to the page
// of the chosen kind, Process asks that page to process its checked rows.
// GUI thread only.
class AllAlramWidget : public BaseWidget
{
    Q_OBJECT

public:
    // The alarm kinds: the pages' places in the stack and the kind combo's
    // item data.
    enum AlarmSearchKind {
        DeviceKind = 0,
        OverTemperatureKind = 1,
        CompareKind = 2,
        ServerKind = 3,
        ChannelKind = 4,
        LicensePlateKind = 5,
        KindCount = 6
    };
    static constexpr int kMaxDeviceNameLength = 20;

    explicit AllAlramWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The kind of an alarm type flag (1 server ... 6 licence plate), -1 for
    // none.
    static int kindOfTypeFlag(int flag);
    // The page of a kind: an AlarmSearchWidget, a registered page, or null.
    QWidget *page(int kind) const { return m_pages.value(kind); }
    AlarmSearchWidget *alarmPage(int kind) const;
    QVector<int> offeredKinds() const;
    const QMap<int, QVector<Node>> &subtypes() const { return m_subtypes; }
    QString timeRange() const;

signals:
    void download(const QString &uid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void showZqCalendarWidget(bool checked);
    // The range the operator chose; searches keep it.
    void slotCalendarChanged(QDateTime start, QDateTime end);
    void on_pushButtonSearch_clicked();
    void on_pushButtonProcess_clicked();
    void slotAlramTypeChanged(int index);
    void slotEnableSearchBtn(bool enabled);
    void slotProStatusChanged(int index);
    void slotDevTypeChanged(int index);

private:
    void buildForm();
    void createPages();
    void loadAlarmTypes();
    void loadLibraries(QComboBox *combo, QPointer<ZqTreeView> &tree, const QVector<Node> &nodes);
    // The combo boxes' texts in the current language, choices kept.
    void retranslateCombos();
    void fillSubtypeCombo(int kind);
    void fitStateCombo();
    void fillStateCombo(int kind);
    void showKindControls(int kind);
    void connectCombos();
    void disconnectCombos();
    int currentKind() const;
    int libraryId(const QPointer<ZqTreeView> &tree, int fallback) const;
    // The last month up to now, until the operator chooses a range.
    void showDefaultRange();

    QLabel *m_labelAlarmType = nullptr;
    QComboBox *m_comboBoxAlramType = nullptr;
    ZqCheckboxComboBox *m_comboBoxAlramSubType = nullptr;
    QLabel *m_labelProStatus = nullptr;
    QComboBox *m_comboBoxProStatus = nullptr;
    QLabel *m_labelTime = nullptr;
    QLineEdit *m_lineEditTime = nullptr;
    QLabel *m_labelPersonGroup = nullptr;
    QComboBox *m_comboBoxPerson = nullptr;
    QLabel *m_labelLicensePlate = nullptr;
    QComboBox *m_comboBoxPlate = nullptr;
    QLabel *m_labelDevName = nullptr;
    QLineEdit *m_lineEditDevName = nullptr;
    QPushButton *m_pushButtonSearch = nullptr;
    QPushButton *m_pushButtonProcess = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    CalendarWidget *m_calendar = nullptr;
    bool m_isRangeChosen = false;
    QPointer<ZqTreeView> m_personTree;
    QPointer<ZqTreeView> m_plateTree;
    QMap<int, QWidget *> m_pages;
    QMap<int, QVector<Node>> m_subtypes;
    bool m_bTypesLoaded = false;
};
