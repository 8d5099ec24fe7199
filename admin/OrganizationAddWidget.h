#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that collects a new organization's name, parent, phone,
// contact and address and hands the record to the organizations page by
// orgEditFinished. The page answers whether it took it: Save closes and
// "Save and new" empties the form only then, so a refused record keeps
// what was typed.
class OrganizationAddWidget : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kNewOrgaId = -9999;

    explicit OrganizationAddWidget(QWidget *parent = nullptr);

    void openForAdd(const OstrelGroup &orga);
    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    bool checkInput();
    void clearInput();
    const OstrelGroup &workingRecord() const { return m_orga; }

signals:
    // The handler sets accepted to true when the organization was stored.
    void orgEditFinished(OstrelOrga &orga, bool &accepted);

public slots:
    void on_pushButtonSave_clicked();
    void on_pushButtonSaveAndNew_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();
    void slotParentChanged(int index);

private:
    void initParentOrgaCombo();
    void fillOrga();
    bool handOver();

    OstrelGroup m_orga;
    bool m_isParentConnected = false;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelParentOrg = nullptr;
    QLabel *m_labelPhone = nullptr;
    QLabel *m_labelContact = nullptr;
    QLabel *m_labelAddress = nullptr;
    QLineEdit *m_lineEditName = nullptr;
    QComboBox *m_comboBoxOrag = nullptr;
    QLineEdit *m_lineEditPhone = nullptr;
    QHash<QLineEdit *, QLabel *> m_fieldErrors; // each field's error label
    QLineEdit *m_lineEditContact = nullptr;
    QLineEdit *m_lineEditAddress = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonSaveAndNew = nullptr;
    QPushButton *m_pushButtonSave = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};
