#pragma once

#include "ZqDialog.h"
#include "ZqTableRecords.h"

class QLabel;
class QPushButton;
class ZqTableView;

// The History dialog of the health base record: the person's identity in
// a header line and every exam entry of the person, one numbered row each,
// read again at every showing. Created once by its base record widget.
class HealthHistoryWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit HealthHistoryWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Shows the dialog centred, then reads the person's entries.
    void showHistory(int personId);
    void queryHistory(int personId);
    static QList<ZqTableColumn> organizeHeaders();

private slots:
    void on_pushButtonClose_clicked();

private:
    void buildForm();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_buttonClose = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelGender = nullptr;
    QLabel *m_labelBirthday = nullptr;
    QLabel *m_labelNum = nullptr;
    QLabel *m_labelClass = nullptr;
    QLabel *m_valueName = nullptr;
    QLabel *m_valueGender = nullptr;
    QLabel *m_valueBirthday = nullptr;
    QLabel *m_valueNum = nullptr;
    QLabel *m_valueClass = nullptr;
    ZqTableView *m_table = nullptr;
    // Of the shown record, for a language change.
    bool m_hasRecord = false;
    int m_gender = 0;
    int m_groupId = 0;
};
