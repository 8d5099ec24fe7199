#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QVector>

#include <vector>

class QLineEdit;
class QLabel;
class QPushButton;
class ZqCalendarWidget;
class ZqCheckboxComboBox;
class ZqPageToolView;
class ZqTableView;

// The operation log page (function 6): every client's operation logs by
// time range, log type, option and a keyword in the note, page by page. The
// request carries the logged-in user's name, which the platform reads as
// "every user's logs". Requests are synchronous on the GUI thread.
class LogWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit LogWidget(QWidget *parent = nullptr);

    void search(int page, int pageSize);
    // The table rows of m_logs in the current language.
    QList<ZqTableDataList> rows() const;
    QString noteText(const OstrelLog &log, const OstrelLogTypeOption *option) const;

public slots:
    void on_pushButtonSearch_clicked();
    void slotDataTimeChanged(const QDateTime &start, const QDateTime &stop);
    void slotGoToPage(int page, int pageSize);
    void slotUserLogProcessFinised();
    void slotChangeComboxitems();
    QVector<Node> getLogOptions() const;
    void showZqCalendarWidget(bool checked = false);
    // The search's toasts show over the rows, not over the table's headers.
    void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success) override;
    void showTips() override;

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillComboBoxes();
    QList<ZqTableColumn> columns() const;
    void setLastDay();
    // Page 1 of a search by what the filters say now.
    void newSearch();

    std::vector<OstrelLog> m_logs;
    bool m_isRangeChosen = false; // the operator picked the time range

    int m_firstNumber = 1; // the running number of m_logs' first row
    OstrelUser m_user;
    QString m_tip;
    ZqMessageBoxFlowDownWidget::MessageType m_tipKind = ZqMessageBoxFlowDownWidget::Success;
    QVector<Node> m_options;
    ZqCalendarWidget *m_calendar = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelType = nullptr;
    QLabel *m_labelOption = nullptr;
    QLabel *m_labelKey = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    ZqCheckboxComboBox *m_comboBoxLogType = nullptr;
    ZqCheckboxComboBox *m_comboBoxLogTypeOption = nullptr;
    QLineEdit *m_lineEditKey = nullptr;
    QPushButton *m_pushButtonSearch = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};
