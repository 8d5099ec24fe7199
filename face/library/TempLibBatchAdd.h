#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QPair>

class DevProgressDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqTabsComboWidget;
class ZqTreeView;
class ZqTreeViewComboBox;

// Enrols chosen strangers into a face library in one go: each face picture
// is copied and scaled under "register/defaultPackage/", uploaded, the
// person added with it under the next certificate number (in the order the
// uploads finish), and only then the stranger deleted. Every person is
// counted, as a success or a failure (no face, no local copy, a failed
// upload or add); when all are counted both dialogs close and
// batchAddFinished tells the page the counts. Uploads carry no pointer: a
// result of an earlier batch is dropped. GUI thread only.
class TempLibBatchAdd : public ZqDialog
{
    Q_OBJECT

public:
    explicit TempLibBatchAdd(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Shows the dialog with the page's selection.
    void setPersons(const QList<ST_TempGroupPerson> &persons);
    void initPersonTypes();
    void initPersonGroups();
    void uploadPic(const QString &localPath, int index);
    void addPerson(int index);

    QLineEdit *startNumberEdit() const { return m_lineEditStartNum; }
    QComboBox *personTypeBox() const { return m_comboBoxPersonType; }
    QPushButton *saveButton() const { return m_pushButtonOk; }
    DevProgressDialog *progressDialog() const { return m_progress; }
    ZqTabsComboWidget *typeEditor() const { return m_typeEditor; }
    int personGroupId() const { return m_personGroupId; }

signals:
    void batchAddFinished(int total, int failed, int succeeded);

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonAddType_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtonCancel_clicked();

protected:
    bool event(QEvent *event) override;

private:
    void buildForm();
    void countFailure();
    void countUp();

    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelStartNum = nullptr;
    QLabel *m_labelType = nullptr;
    QLabel *m_labelPersonGroup = nullptr;
    QLabel *m_labelSelectNumber = nullptr;
    QLineEdit *m_lineEditStartNum = nullptr;
    QComboBox *m_comboBoxPersonType = nullptr;
    ZqTreeViewComboBox *m_comboBoxPersonGroup = nullptr;
    QPushButton *m_pushButtonAddType = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonOk = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;

    ZqTabsComboWidget *m_typeEditor = nullptr;
    ZqTreeView *m_groupTree = nullptr;
    QList<ST_TempGroupPerson> m_persons;
    int m_startNumber = 0;
    int m_personGroupId = 1;
    int m_successes = 0;
    int m_failures = 0;
    int m_total = 0;
    int m_batch = 0;
    // Uploads of the running batch: task id -> (batch, index into m_persons).
    QHash<int, QPair<int, int>> m_tasks;
    DevProgressDialog *m_progress = nullptr;
};
