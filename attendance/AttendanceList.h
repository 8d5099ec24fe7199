#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QMap>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ZqMessageDialog;

// The attendance libraries: every person group on the left, the attendance
// groups (those carrying capability 1) on the right. Ticked groups move
// right with the add arrow and back with the remove arrow, unless an
// attendance point still uses them; Apply stores the result and makes every
// attendance person tree reload. The lists load once, at first show. GUI
// thread only; the requests are synchronous.
class AttendanceList : public BaseWidget
{
    Q_OBJECT

public:
    explicit AttendanceList(QWidget *parent = nullptr);
    ~AttendanceList() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void loadPersonGroups();
    void initAttendanceGroupHeader();
    void updatePersonCheckAllText();
    void updateAttendanceCheckAllText();

    // The capability lists Apply sends: each group's loaded list with the
    // attendance capability added when it sits on the right, removed when
    // not; every other code stays.
    std::map<int32_t, std::vector<int32_t>> capabilitiesToSave() const;

    QCheckBox *personCheckAll() const { return personCheckAllBox; }
    QCheckBox *attendanceCheckAll() const { return attendanceCheckAllBox; }
    QCheckBox *personBox(int groupId) const { return personGroupBoxes.value(groupId); }
    QCheckBox *attendanceBox(int groupId) const { return attendanceGroupBoxes.value(groupId); }
    ZqMessageDialog *messageDialog() const { return m_dialog; }

signals:
    void signal_gotoFunctionCard(FunctionWidget functionId, ParamMap params);

public slots:
    void slot_JumpFaceManage(bool bFlag);
    void slot_addAttendance(bool bFlag);
    void slot_subAttendance(bool bFlag);
    void slot_personGroupOperation(bool bFlag);
    void slot_attendanceGroupOperation(bool bFlag);
    void slot_save(bool bFlag);
    void slot_checkAllPersonGroup(bool bFlag);
    void slot_checkAllAttendanceGroup(bool bFlag);

private:
    void buildForm();
    QCheckBox *addBox(QWidget *list, QVBoxLayout *layout, const QString &text);
    const OstrelPersonGroup *groupById(int id) const;

    std::vector<OstrelPersonGroup> personGroups;
    QMap<int, QCheckBox *> personGroupBoxes;
    QMap<int, QCheckBox *> attendanceGroupBoxes;
    QMap<int, QCheckBox *> checkedPersonGroups;
    QMap<int, QCheckBox *> checkedAttendanceGroups;
    int personGroupCount = 0;
    int checkedPersonCount = 0;
    QString itemWord;
    QCheckBox *personCheckAllBox = nullptr;
    QCheckBox *attendanceCheckAllBox = nullptr;
    QVBoxLayout *m_personLayout = nullptr;
    QVBoxLayout *m_attendanceLayout = nullptr;
    ZqMessageDialog *m_dialog = nullptr;

    QLabel *m_title = nullptr;
    QLabel *m_faceLibLabel = nullptr;
    QLabel *m_attendanceLibLabel = nullptr;
    QPushButton *m_faceManage = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_sub = nullptr;
    QPushButton *m_null = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_personList = nullptr;
    QWidget *m_attendanceList = nullptr;
};
