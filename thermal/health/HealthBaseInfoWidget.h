#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

class FileTransStateChangedEvent;
class HealthHistoryWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// One person's health base record: identity (face picture, name,
// birthday, group, gender, ID card number, creation date) and the latest
// body exam, shown, edited and saved as a new exam entry; History lists
// every entry. The report dialog embeds it read-only.
//
// The face picture is downloaded; only the download of the person shown
// last may change the picture. GUI thread only.
class HealthBaseInfoWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr const char *kNoDataPicture = ":/images/default/ai/image_nodate.png";

    explicit HealthBaseInfoWidget(QWidget *parent = nullptr);
    ~HealthBaseInfoWidget() override;

    void queryHealthArchive(int personId);
    void clearShowData();
    void setShowData(const PersonHealthRecord &record);
    void setEditMode(bool isEdit);
    void setReadOnlyMode();
    void getShowData(QString &picturePath, PersonHealthRecord &record) const;
    void startDownloadPic(const QString &address);
    void processTransEvent(FileTransStateChangedEvent *event);
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    bool checkInput();

    bool isEditMode() const { return m_isEditMode; }
    int personId() const { return m_personId; }
    // A sight text as saved: the slash stands for the decimal point.
    static float sightValue(const QString &text);

protected:
    bool event(QEvent *event) override;
    void initForm() override;
    void initTranslation() override;

private slots:
    void on_pushButtonUpdateRecords_clicked();
    void on_pushButtonHistory_clicked();
    void on_pushButtonSave_clicked();
    void on_pushButtonCancel_clicked();

private:
    void buildForm();
    void applyButtonRule(bool hasExamData);
    void showPicture(const QString &path);

    bool m_isEditMode = false;
    bool m_isReadOnly = false;
    int m_personId = -1;
    // The download of the person shown; any other task's result is dropped.
    int m_pictureTaskId = -1;
    QString m_picturePath;
    QString m_pendingPicturePath;
    PersonHealthRecord m_record;
    HealthHistoryWidget *m_history = nullptr;

    QLabel *m_labelTitle = nullptr;
    QFrame *m_line2 = nullptr;
    QPushButton *m_buttonSave = nullptr;
    QPushButton *m_buttonCancel = nullptr;
    QPushButton *m_buttonHistory = nullptr;
    QPushButton *m_buttonUpdate = nullptr;
    QLabel *m_labelPersonImg = nullptr;
    QLabel *m_labelCm = nullptr;
    QLabel *m_labelKg = nullptr;
    QLabel *m_labelSightShowValue = nullptr;
    QLineEdit *m_editHeight = nullptr;
    QLineEdit *m_editWeight = nullptr;
    QLineEdit *m_editSightLeft = nullptr;
    QLineEdit *m_editSightRight = nullptr;
    QLineEdit *m_editImportantIllness = nullptr;
    QLineEdit *m_editFamilyIllness = nullptr;
};
