#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqCalendarWidget;
class ZqPageToolView;
class ZqTableView;

// The thermal history temperature tab: the temperatures thermal cameras
// recorded for their measuring areas, searched by device or channel, area,
// range of the maximum, all or alarm temperatures, time span, interval and
// keyword, one page at a time. A maximum at or above its alarm temperature is
// shown in red. At every show the filters return to their defaults (the time
// span keeps what the calendar last set) and page 1 is searched. GUI thread
// only; the requests are synchronous.
class ThermalHistoryTemperatureWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit ThermalHistoryTemperatureWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    void initFilters();
    void translateFilters();
    void buildDeviceTree(const std::vector<OstrelDevice> &devices);
    // -1 no tree or no current item, 1 the root, 2 a device, 3 a channel
    // (with its uid and id).
    int getSelectedChannel(QString *channelUid = nullptr, int *channelId = nullptr) const;
    // Makes the node of that key the device combo's choice.
    bool selectDeviceNode(const QString &key);

    static QList<ZqTableColumn> organizeHeaders();
    // The table rows of a page of records: running numbers from
    // (page - 1) x size + 1, the maximum in red at or above its alarm value.
    static QList<ZqTableDataList> rowsOf(const std::vector<ST_HistAreaTemperature> &entries, int page, int size);

    QComboBox *deviceCombo() const { return m_comboBoxDevice; }
    QComboBox *areaCombo() const { return m_comboBoxArea; }
    QComboBox *typeCombo() const { return m_comboBoxTempType; }
    QComboBox *intervalCombo() const { return m_comboBoxInterval; }
    QLineEdit *minEdit() const { return m_lineEditMinTemp; }
    QLineEdit *maxEdit() const { return m_lineEditMaxTemp; }
    QLineEdit *keywordEdit() const { return m_lineEditKeyword; }
    QLineEdit *timeEdit() const { return m_lineEditTime; }
    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqTreeView *deviceTree() const { return m_deviceTree; }
    const QList<ZqTableDataList> &shownRows() const { return m_rows; }
    const QStringList &tipsAsked() const { return m_tipsAsked; }

    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override;

public slots:
    void slotGoToPage(int page, int pageSize);
    void slotCalendarChanged(const QDateTime &start, const QDateTime &end);
    void showZqCalendarWidget(bool checked = false);
    void on_pushButtonSearch_clicked();
    void devTreeItemClicked(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    // The last 24 hours up to now; a range the operator chooses replaces it
    // until the next show.
    void showDefaultRange();
    void buildForm();
    void translateForm();

    QPointer<ZqTreeView> m_deviceTree;
    ZqCalendarWidget *m_calendar = nullptr;
    bool m_isRangeChosen = false;
    QList<ZqTableDataList> m_rows;
    QStringList m_tipsAsked;

    QLabel *m_labelDevice = nullptr;
    QComboBox *m_comboBoxDevice = nullptr;
    QLabel *m_labelArea = nullptr;
    QComboBox *m_comboBoxArea = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_lineEditMinTemp = nullptr;
    QLabel *m_label4 = nullptr;
    QLineEdit *m_lineEditMaxTemp = nullptr;
    QLabel *m_label5 = nullptr;
    QComboBox *m_comboBoxTempType = nullptr;
    QLabel *m_labelTime = nullptr;
    QLineEdit *m_lineEditTime = nullptr;
    QLabel *m_label7 = nullptr;
    QComboBox *m_comboBoxInterval = nullptr;
    QLabel *m_label8 = nullptr;
    QLineEdit *m_lineEditKeyword = nullptr;
    QPushButton *m_pushButtonSearch = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};
