#pragma once

#include "ZqDialog.h"

#include <OstrelPersonGroup.h>

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqLoaddingWidget;
class ZqTreeView;

// The dialog that adds a face library under a chosen parent, or edits the
// name and remark of one. It sends the add or modify request itself and
// reports success by signalAddLib or signalModifyLib; the owner reloads its
// tree then. One instance per page, reused: each opening goes through
// setLibInfo (after setData for an edit).
//
// The record handed to setData is copied: the tree's list it comes from
// is replaced by every reload. A built-in library's name is a translation
// key; while the name field still shows that key's translation, the key is
// what is sent back.
class AddLibWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit AddLibWidget(QWidget *parent = nullptr);

    // id -1 (or 0) adds a child of parentId; otherwise edits library id.
    void setLibInfo(int id, int parentId, const QString &code);
    void setData(const OstrelPersonGroup *group);
    // No parent chosen: none offered may take the new library.
    static constexpr int kNoParent = -1;
    // The chooser's current library id; 1 when no library is listed at all,
    // kNoParent when none is chosen.
    int chosenParentId() const;
    // Fills the parent chooser from a fresh load of the libraries: while
    // adding, only libraries the operator may add to can be chosen.
    void fillParentChooser();

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;
    void doEnterKeyPress() override { on_savePushButton_clicked(); }
    void doEscKeyPress() override { on_cancelPushButton_clicked(); }

signals:
    void signalAddLib();
    void signalModifyLib();

public slots:
    void on_cancelPushButton_clicked();
    void on_savePushButton_clicked();
    void on_saveNewPushButton_clicked();
    bool isPersonGroupChanged(OstrelPersonGroup &group);
    void setButtonEnable(bool isEnabled);

private:
    void buildForm();
    void save();
    void finish();
    bool isAddMode() const { return m_libId <= 0; }

    QLabel *m_logoLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_libNameLabel = nullptr;
    QLineEdit *m_lineEditLibName = nullptr;
    QLabel *m_tagLabel = nullptr;
    QComboBox *m_comboBox = nullptr;
    QLabel *m_remarkLabel = nullptr;
    QLineEdit *m_lineEditRemark = nullptr;
    QLabel *m_labelLibId = nullptr;
    QLineEdit *m_lineEditLibId = nullptr;
    QPushButton *m_saveNewPushButton = nullptr;
    QPushButton *m_savePushButton = nullptr;
    QPushButton *m_cancelPushButton = nullptr;

    int m_libId = -1;
    int m_parentId = -1;
    bool m_isCloseAfterSave = true;
    QString m_libCode;
    ZqTreeView *m_chooserTree = nullptr;
    bool m_hasStoredGroup = false;
    OstrelPersonGroup m_storedGroup; // a copy, see above
    QList<OstrelPersonGroup> m_personGroups;
};
