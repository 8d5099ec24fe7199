#pragma once

#include "ZqDialog.h"

#include <OstrelArchive.h>

#include <QDateTime>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqCalendarWidget;
class ZqTreeView;

// The dialog of one plate record: plate number, library (a drop-down tree),
// validity (permanent, or a custom period picked in a calendar) and note.
// It adds a record, changes one, or moves one to another library, sending
// the requests itself, and tells its opener by a signal. A move adds the
// record to the new library first and deletes the old one only after that
// add succeeded; a failed delete leaves the record in both libraries and
// says so. Flags: 2 view mode (read only, the validity as text), 4 no Save,
// 8 no Cancel; 14 leaves only the close button. The library combo box
// reloads the libraries from the platform at setCurrentLibId, setData and
// Save & New. GUI thread only; every request is synchronous.
class AddLicensePlateInfo : public ZqDialog
{
    Q_OBJECT

public:
    enum Flag { ViewMode = 2, NoSave = 4, NoCancel = 8 };
    // setCurrentLibId with it: no library chosen, the operator chooses one
    // (a recognised plate is added where he says, never silently).
    static constexpr int kNoLibrary = -1;

    AddLicensePlateInfo(QWidget *parent, int flags, bool isCustomRowShown);

    // recordId <= 0 adds, otherwise edits; libId and text are not used.
    void showDialog(int recordId, int libId, const QString &text);
    void setCurrentLibId(int libId);
    void setData(const OstrelArchive &record);
    void setLibNameText(const QString &text);
    void setTitleText(const QString &text);
    // What the last confirmed add stored where: the plate and its library,
    // for the opener's notice (the dialog itself has closed by then).
    QString addedText() const { return m_addedText; }
    // The dialog's clock, for tests; invalid: the current time.
    void setNowForTest(const QDateTime &now) { m_testNow = now; }

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doEnterKeyPress() override { on_savePushButton_clicked(); }
    void doEscKeyPress() override { on_cancelPushButton_clicked(); }

signals:
    void signalAddLicensePlateInfo();
    void signalModifyLicensePlateInfo();
    void signal_closeDlg();

public slots:
    void on_cancelPushButton_clicked();
    void on_savePushButton_clicked();
    void on_saveNewPushButton_clicked();
    void slot_ValidTimeIndexChanged(int index);
    void slot_ShowZqCalendarWidget(bool isChecked);
    void slot_CalendarChanged(const QDateTime &start, const QDateTime &end);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void applyFlags();
    void reloadCombos();
    void setCustomRowVisible(bool isVisible);
    // The chosen library; 1 when no library is listed at all, kNoLibrary
    // when none is chosen (none offered may take the plate).
    int chosenLibraryId() const;
    void save();
    // Whether a record built from the form holds what the loaded record
    // holds in every field the form shows (a permanent validity in any of
    // its stored forms): such a save sends nothing.
    bool isUnchanged(const OstrelArchive &record) const;
    void afterSave();
    QDateTime now() const { return m_testNow.isValid() ? m_testNow : QDateTime::currentDateTime(); }

    QLabel *m_logoLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QGridLayout *m_grid = nullptr;
    QLabel *m_libNameLabel = nullptr;
    QLineEdit *m_lineEditLibName = nullptr;
    QLabel *m_labelPlateLib = nullptr;
    QComboBox *m_comboBoxPlateLib = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_labelValidTime = nullptr;
    QComboBox *m_comboBox = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_lineEdit2 = nullptr;
    QLabel *m_customTimeLabel = nullptr;
    QLineEdit *m_lineEditCustomTime = nullptr;
    QLabel *m_labelValidState = nullptr;
    QLabel *m_labelValidStateText = nullptr;
    QLabel *m_labelLibId = nullptr;
    QLineEdit *m_lineEditNote = nullptr;
    QLabel *m_displayLabel = nullptr;
    QPushButton *m_saveNewPushButton = nullptr;
    QPushButton *m_savePushButton = nullptr;
    QPushButton *m_cancelPushButton = nullptr;
    ZqCalendarWidget *m_calendar = nullptr;

    int m_flags = 0;
    bool m_isCustomRowShown = false;
    int m_recordId = -1;
    int m_libId = 0;
    int m_archiveId = -1;
    int m_recordLibId = -1; // the library the loaded record is in
    // The record setData loaded: a change keeps what the form does not show.
    OstrelArchive m_storedRecord;
    bool m_hasStoredRecord = false;
    bool m_isCloseAfterSave = true;
    ZqTreeView *m_popupTree = nullptr; // owned by the combo box as its view
    QDateTime m_testNow;
    QString m_addedText;
};
