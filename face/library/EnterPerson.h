#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QPointer>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqLoaddingWidget;
class ZqTreeView;
class ZqTreeViewComboBox;

// The person editor: adds a person with one face picture to a face library,
// or edits one. The picture is copied into the local registration folder,
// shrunk, uploaded to the platform's store through the transfer service,
// and then the add or modify request is sent.
//
// Calling order of the pages: setPersonInfo and setPicture (when at hand)
// and setPersonId, which shows the dialog; the library tree and the type
// list are loaded after the show, so the fill calls may come before or
// after setPersonId, and whichever of setPersonInfo and setPersonId comes
// last sets the person id (0 or less: add mode).
//
// A move to another library adds the person to the new library before the
// old record is deleted, and an enrolment from the temporary library adds
// before it deletes the temporary entry, so a failed add loses nobody.
// GUI thread only.
class EnterPerson : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kNewPersonId = -99999;

    explicit EnterPerson(QWidget *parent = nullptr);

    void setPersonId(int id, const QString &libraryKey);
    void setPersonInfo(OstrelPerson *person, const std::vector<std::string> &faceUrls, bool isDeleteBeforeAdd);
    void setPicture(const QString &path);

    int personId() const { return m_personId; }
    QString picturePath() const { return m_picturePath; }
    QString facePath() const { return m_facePath; }
    bool isAddMode() const { return m_personId <= 0; }

    // The second check of a save: name and number present, number made of
    // letters, digits and underscores. The key of the failure, empty when
    // they pass.
    static QString validateInputs(const QString &name, const QString &number);

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;
    void doEnterKeyPress() override;
    void doEscKeyPress() override;

public slots:
    void on_choicePushButton_clicked();
    void on_saveNewPushButton_clicked();
    void on_savePushButton_clicked();
    void on_cancelPushButton_clicked();
    void slotAddPerson(OstrelPerson &person);
    void slotModifyPerson(OstrelPerson &person);
    void slotPersonType();
    bool isPersonFaceChanged(const QString &path);
    void getPersonType();
    void setButtonEnable(bool isEnabled);

signals:
    void signalClose();
    void signalAddPerson();
    void signalModifyPerson();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void fillChoiceLists();
    void save(bool isCloseAfterSave);
    void uploadPic(const QString &path);
    void queueDownload(const QString &localPath, const QString &remotePath);
    void processTransEvent(int transType, int fileCount, int fileIndex, int progress);
    void showPicture(const QString &path);
    void finishRequest();
    void afterSave();
    void clearPersonFields();
    // The chosen library; 1 when no library is listed at all, kNoLibrary
    // when none is chosen (none offered may take the person).
    static constexpr int kNoLibrary = -1;
    int chosenLibraryId() const;
    bool sendAdd(OstrelPerson &person);
    void deletePerson(int id, const char *failureLog);

    int m_personId = kNewPersonId;
    QString m_libraryKey;
    QString m_picturePath;
    QString m_facePath;
    bool m_hasGivenPerson = false;
    OstrelPerson m_givenPerson;
    // The birthday shown for the given person: while it is shown still, he
    // keeps his stored one (which may be empty or of another form).
    QDate m_shownBirthday;
    std::vector<std::string> m_faceUrls;
    OstrelPerson m_person;
    bool m_isCloseAfterSave = true;
    bool m_isDeleteBeforeAdd = false;

    QLabel *m_logoLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameLineEdit = nullptr;
    QLabel *m_genderLabel = nullptr;
    QComboBox *m_genderComboBox = nullptr;
    QLabel *m_birthdayLabel = nullptr;
    QDateEdit *m_dateEdit = nullptr;
    QLabel *m_cardIdLabel = nullptr;
    QLineEdit *m_idcardLineEdit = nullptr;
    QLabel *m_idcardLabel = nullptr;
    QComboBox *m_cardComboBox = nullptr;
    QLabel *m_labelType = nullptr;
    QComboBox *m_comboBoxType = nullptr;
    QPushButton *m_pushButtonType = nullptr;
    QLabel *m_libLabel = nullptr;
    ZqTreeViewComboBox *m_libComboBox = nullptr;
    QLabel *m_censusLabel = nullptr;
    QLineEdit *m_censusLineEdit = nullptr;
    QLabel *m_picLabel = nullptr;
    QLabel *m_picshowLabel = nullptr;
    QPushButton *m_choicePushButton = nullptr;
    QPushButton *m_saveNewPushButton = nullptr;
    QPushButton *m_savePushButton = nullptr;
    QPushButton *m_cancelPushButton = nullptr;
    ZqLoaddingWidget *m_loading = nullptr;
    QPointer<ZqTreeView> m_libTree;
    QPointer<QWidget> m_personTypeEditor;
};
