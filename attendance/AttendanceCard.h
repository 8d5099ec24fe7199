#pragma once

#include "BaseWidget.h"
#include "CompareCardInfo.h"

class QLabel;

// What an attendance notification says the event was.
enum AttendanceKind { AttendanceOther = 1, AttendanceSignIn = 2, AttendanceSignOut = 3 };

// One attendance event in the card column of the live attendance screen:
// the snapshot, the person's name (or "stranger"), the time of day, the
// device that saw the person and the person's group. The comparison list
// builds it, fixes its size and puts it on top; 100 ms after construction
// the card reports the event once through attendanceSuccess, which the
// list forwards to the screen for the greeting. Platform names are shown
// as plain text; the stranger's name and the group path follow a language
// change. GUI thread only.
class AttendanceCard : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kReportDelayMs = 100;
    static constexpr int kStrangerId = -99999;

    // width and height: the size the builder will give the card; the height
    // sizes the picture.
    AttendanceCard(CompareCardInfo info, QWidget *parent, int width, int height);

    // "parent/group" of a person's group in the current language (the
    // group alone when it is named as its parent).
    static QString groupPath(int groupId);

    // Puts the picture into the image label; false when it does not load.
    bool setPicUrl(const QString &path);

    QString reportedName() const { return m_name; }
    QString reportedTime() const { return m_time; }
    int reportedKind() const { return m_kind; }

signals:
    void attendanceSuccess(QString name, QString time, int kind);

public slots:
    void slotSendAttendance();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void initTranslation() override;

private:
    void buildForm();

    CompareCardInfo m_info;
    QString m_name;
    QString m_time;
    int m_kind = 0;
    int m_height = 0;
    QLabel *m_labelImage = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelIP = nullptr;
    QLabel *m_labelGroup = nullptr;
};
