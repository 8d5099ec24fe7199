#pragma once

#include "AppConfigRecords.h"
#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QStringList>

class FormAlarmVideoWidget;
class QCheckBox;
class QComboBox;
class QPushButton;
class ZqPageToolView;
class ZqTableView;

// The real-time alarm page: the alarms the platform pushed to this session,
// newest on top, as many as the chosen page size. From it the operator
// processes alarms, clears or freezes the list and chooses how the title bar
// reports alarms (text, count or nothing). GUI thread only.
class AlarmRealWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit AlarmRealWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The row texts of one alarm, empty when its type is not one the
    // platform knows.
    static QStringList orgaAlarmInfoMsg(const OstrelAlarmMessage &alarm);
    // "yyyy-M-d h:m:s" as "yyyy-MM-dd HH:mm:ss"; empty when it does not parse.
    static QString formatAlarmTime(const QString &text);

    const QMap<int, OstrelAlarmMessage> &alarmMap() const { return m_objAlarmMap; }
    FormAlarmVideoWidget *videoDialog() const { return m_videoDialog; }

signals:
    void download(const QString &uid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int count);
    void slotGoToPage(int page, int pageSize);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotAlarmProcessFinised();
    void slotAlarmConfigChanged(AppConfigAlarm config);
    void on_pushButtonProcess_clicked();
    void on_pushButtonClear_clicked();
    void on_comboBoxMsgType_currentIndexChanged(int index);

private:
    void buildForm();
    QList<ZqTableColumn> columns() const;
    void fillMsgTypeCombo();
    void updatePageInfo(int total);
    bool ensureProcessDialog();
    void queueAlarm(int alarmId);
    void openAlarmOneProcessDialog(int alarmId);

    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QPushButton *m_pushButtonProcess = nullptr;
    QPushButton *m_pushButtonClear = nullptr;
    QComboBox *m_comboBoxMsgType = nullptr;
    QCheckBox *m_checkBoxStopRefresh = nullptr;
    QWidget *m_processDialog = nullptr;
    FormAlarmVideoWidget *m_videoDialog = nullptr;
    QMap<int, OstrelAlarmMessage> m_objAlarmMap;
};
