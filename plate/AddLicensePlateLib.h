#pragma once

#include "ZqDialog.h"

#include <OstrelArchiveGroup.h>

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqTreeView;

// The dialog that adds a plate library under a chosen parent with the next
// free code, or changes a library's name and note. It sends the request
// itself and reports success by signalAddLib or signalModifyLib; the page
// reloads its tree then. The page keeps one instance and opens it through
// showDialog (after setData for an edit).
//
// setData copies the record: the tree's list it comes from is replaced by
// every reload. A library whose stored name is a translation key keeps the
// key while the name field still shows its translation. Refusals show as
// errors and leave the dialog open with its input. GUI thread only.
class AddLicensePlateLib : public ZqDialog
{
    Q_OBJECT

public:
    explicit AddLicensePlateLib(QWidget *parent = nullptr);

    // libId <= 0 adds a child of parentId; otherwise edits libId.
    void showDialog(int libId, int parentId, const QString &code);
    void setData(const OstrelArchiveGroup *group);
    // Reloads the libraries and the parent chooser.
    void reloadParentCombo();

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;
    void doEnterKeyPress() override { on_savePushButton_clicked(); }
    void doEscKeyPress() override { on_cancelPushButton_clicked(); }

signals:
    void signalAddLib();
    void signalModifyLib();
    void signal_closeDlg();

public slots:
    void on_cancelPushButton_clicked();
    void on_savePushButton_clicked();
    void on_saveNewPushButton_clicked();
    void setButtonEnable(bool isEnabled);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void save();
    // The chooser's library; 1 when no library is listed at all, kNoParent
    // when none is chosen (none offered may take the new library).
    static constexpr int kNoParent = -1;
    int chosenParentId() const;
    bool isAddMode() const { return m_libId <= 0; }

    QLabel *m_logoLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_libNameLabel = nullptr;
    QLineEdit *m_lineEditLibName = nullptr;
    QLabel *m_tagLabel = nullptr;
    QComboBox *m_comboBox = nullptr;
    QLabel *m_displayLabel = nullptr;
    QLabel *m_labelNote = nullptr;
    QLineEdit *m_lineEditNote = nullptr;
    QPushButton *m_saveNewPushButton = nullptr;
    QPushButton *m_savePushButton = nullptr;
    QPushButton *m_cancelPushButton = nullptr;

    int m_libId = -1;
    int m_parentId = -1;
    bool m_isCloseAfterSave = true;
    QString m_code;
    ZqTreeView *m_popupTree = nullptr; // owned by the combo box as its view
    bool m_hasEditedRecord = false;
    OstrelArchiveGroup m_editedRecord; // a copy, see above
    QList<OstrelArchiveGroup> m_libraries;
};
