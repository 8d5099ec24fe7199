#pragma once

#include "BaseWidget.h"

#include <OstrelGetPersonRequestMessage.h>

#include <QMetaType>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The filter form of a person list: name, certificate number, gender,
// person type and picture state. OK checks the two texts, hides the form
// and hands the owner a person query holding only the filled criteria; the
// owner adds the libraries and the paging and runs it. The type list is
// filled once, 500 ms after the first show (and on a language change).
class PersonSearchDlg : public BaseWidget
{
    Q_OBJECT

public:
    explicit PersonSearchDlg(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    // Fills the three boxes; the type box from a type query.
    void fillComboBoxes();

signals:
    void startFilterSearch(OstrelGetPersonRequestMessage request);

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonReset_clicked();

private:
    void buildForm();
    // Refuses a text with a special character or over 20 characters: the
    // field is emptied and shows the error as placeholder.
    bool checkText(QLineEdit *lineEdit);

    QLabel *m_labelName = nullptr;
    QLabel *m_labelGender = nullptr;
    QLabel *m_labelPersonType = nullptr;
    QLabel *m_labelCerNo = nullptr;
    QLabel *m_labelImgValid = nullptr;
    QLineEdit *m_lineEditName = nullptr;
    QComboBox *m_comboBoxGender = nullptr;
    QComboBox *m_comboBoxPersonType = nullptr;
    QLineEdit *m_lineEditCerNo = nullptr;
    QComboBox *m_comboBoxImgValid = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
};

// The filter's request travels by value in signals.
Q_DECLARE_METATYPE(OstrelGetPersonRequestMessage)
