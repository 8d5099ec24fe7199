#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QVariantList>

class HealthSearchMoreInfoDlg;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqPageToolView;
class ZqTableView;
class ZqTreeView;

// The health search tab: filters by name, person group, ID card number and
// the time of the last measurement, pages through a table whose abnormal
// temperatures show red, opens a row's report and exports every match to
// an .xlsx workbook (abnormal temperatures red).
class HealthSearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit HealthSearchWidget(QWidget *parent = nullptr);

    void refresh();
    void initPersonGroup();
    static QList<ZqTableColumn> organizeHeaders();
    static void buildExportRows(const QList<PersonHealthRecord> &records, QList<QVariantList> &rows);
    // One table row of a record at a 1-based position.
    static ZqTableDataList tableRow(const PersonHealthRecord &record, int position);
    // The temperature cell: text, or the red label when abnormal.
    static ZqTableData temperatureCell(const PersonHealthRecord &record);
    // The export's proposal: the program's folder when writable, else the
    // documents folder.
    static QString defaultExportFile();
    int selectedGroupId() const;

    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    HealthSearchMoreInfoDlg *reportDialog() const { return m_report; }

public slots:
    void on_pushButtonSearch_clicked();
    void on_pushButtonExport_clicked();
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotGoToPage(int page, int pageSize);
    void comboBoxTimeChanged(int index);

protected:
    void initForm() override;
    void initTranslation() override;

private:
    void buildForm();
    void fillRequest(OstrelGetHealthArchiveRequestMessage &request, int page, int pageSize) const;

    QLabel *m_labelName = nullptr;
    QLabel *m_labelLib = nullptr;
    QLabel *m_labelNum = nullptr;
    QLabel *m_labelTime = nullptr;
    QLineEdit *m_editName = nullptr;
    QLineEdit *m_editNum = nullptr;
    QComboBox *m_comboGroup = nullptr;
    QComboBox *m_comboTime = nullptr;
    QDateTimeEdit *m_dateTime = nullptr;
    QPushButton *m_buttonSearch = nullptr;
    QPushButton *m_buttonExport = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    ZqTreeView *m_groupPopup = nullptr;
    HealthSearchMoreInfoDlg *m_report = nullptr;
};
