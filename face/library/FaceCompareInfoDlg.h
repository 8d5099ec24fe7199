#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ScheduleTimeParam.h"

#include <OstrelMessages.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QVector>

class CellWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class ScheduleTimeWidget;
class ZqTreeViewSimplify;

// One face-comparison strategy as a page of the strategy editor: the person
// groups it compares with, the similarity, what a match does (show, alarm,
// app push, mail by a mail strategy, alarm outputs for a time) and the
// weekly arming sections. The stranger page (kind 1) alarms on faces found
// in no group; a library page (kind 0) on faces of the checked groups.
//
// What a page does not show is sent back as it was loaded: while the
// device's output count is 0 a loaded strategy keeps its outputs, and until
// a mail list has arrived it keeps its mail strategy. Only the id and name
// of a mail strategy reach the page.
class FaceCompareInfoDlg : public BaseWidget
{
    Q_OBJECT

public:
    enum StrategyKind { LibraryStrategy = 0, StrangerStrategy = 1 };
    // A mail strategy as offered: id and name.
    using MailChoices = QList<QPair<int, QString>>;
    static constexpr int kMaxOutputs = 16;
    static constexpr int kDefaultDurationMs = 5000;
    // Whether the outputs a form shows say what the stored ones say: the same
    // port (none for an unset one), each stored output as stored and every
    // other one unchosen at its first duration. The face and plate strategy
    // forms then send the stored choice back as it was.
    static bool isStoredOutputChoice(int port, const std::vector<OstrelCompareIoOutput> &shown, int storedPort,
        const std::vector<OstrelCompareIoOutput> &stored, int firstDuration);

    explicit FaceCompareInfoDlg(QWidget *parent = nullptr);

    void setStrategyKind(int kind);
    int strategyKind() const { return m_strategyKind; }
    int strategyId() const { return m_strategyId; }
    bool isNew() const { return m_isNew; }
    // After a successful add: the page stands for the stored strategy id.
    void markStored(int id);

    void setAlarmOutputCount(int count);
    int alarmOutputCount() const { return m_alarmOutputCount; }
    void setMailStrategies(const MailChoices &strategies);
    // Empties the mail choice when the device gave no answer; a loaded
    // strategy keeps its own until a list arrives.
    void resetMailStrategies();
    void setParam(const OstrelArchiveCompareParam &param);
    // False when the shown duration is not 1..999999.
    bool getParam(bool &isNew, OstrelArchiveCompareParam &param);

    void getCheckedGroupIds(QList<int> &ids) const;
    // The groups a save sends: the checked ones and a stored strategy's
    // groups the tree does not show, except that a stored stranger strategy
    // keeps its own while the operator checked no more than those and the
    // ones the camera's other strategies hold.
    QList<int> groupIdsToSave() const;
    void getFreeGroupIds(QList<int> &ids) const;
    void getGroupNodes(QVector<Node> &nodes) const;
    void updateGroupStates(QVector<Node> nodes, const QList<int> &usedIds, const QList<int> &freeIds);

    // The cells and the duration of one output, for the editor and tests.
    CellWidget *cell(int output) const { return m_cells.value(output - 1); }
    ScheduleTimeWidget *scheduleEditor() const { return m_scheduleEditor; }
    QMap<int, QString> durations() const { return m_durations; }

    bool eventFilter(QObject *watched, QEvent *event) override { return QObject::eventFilter(watched, event); }
    void initForm() override;
    void initTranslation() override;

public slots:
    // The arming button opens the weekly editor; what it saves becomes the
    // strategy's arming sections.
    void on_pushButtonDefenceTime_clicked();
    void slot_SaveTime(ScheduleTimeParam schedule);
    void slot_similarySliderChanged(int value);
    void slot_lineEditSimilaryEditingFinished();
    void slot_ioDurationComboxChanged(const QString &text);
    void slot_ioDurationLineEditFinished();

private:
    void buildForm();
    void buildGroupTree();
    void selectLoadedOutputs();
    void selectLoadedMail();
    void setDurationSignals(bool isConnected);
    // Shows the arming sections in the weekly editor.
    void loadScheduleEditor();

    // Form.
    QLabel *m_labelGroupPerson = nullptr;
    ZqTreeViewSimplify *m_treeViewPersonGroup = nullptr;
    QLabel *m_labelTip = nullptr;
    QLabel *m_labelSimilary = nullptr;
    QSlider *m_horizontalSlider = nullptr;
    QLineEdit *m_lineEditSimilary = nullptr;
    QLabel *m_labelLinkage = nullptr;
    QCheckBox *m_checkBoxLibCompareResult = nullptr;
    QCheckBox *m_checkBoxStrAlarmDlg = nullptr;
    QCheckBox *m_checkBoxAppSubscribe = nullptr;
    QCheckBox *m_checkBoxMail = nullptr;
    QComboBox *m_comboBoxMail = nullptr;
    QCheckBox *m_checkBoxIOOutput = nullptr;
    QWidget *m_secondRowSpacer = nullptr;
    QLabel *m_labelDuration = nullptr;
    QComboBox *m_comboBoxDuration = nullptr;
    QLineEdit *m_lineEditDuration = nullptr;
    QLabel *m_labelMillisecond = nullptr;
    QLabel *m_labelDefenceTime = nullptr;
    QPushButton *m_pushButtonDefenceTime = nullptr;
    ScheduleTimeWidget *m_scheduleEditor = nullptr;

    bool m_isNew = true;
    QList<int> m_groupIds;
    // A stranger page's groups held by the other strategies, shown checked.
    QSet<int> m_heldGroupIds;
    // The weekly arming sections (0 = Sunday); a whole week by default.
    std::vector<OstrelCompareTimeSection> m_schedule;
    int m_strategyId = 0;
    QList<CellWidget *> m_cells;
    int m_strategyKind = LibraryStrategy;
    bool m_hasLoadedStrategy = false;
    OstrelAiCompareStrategy m_loadedStrategy;
    std::vector<OstrelCompareIoOutput> m_loadedOutputs;
    bool m_hasMailList = false;
    QMap<int, QString> m_durations;
    int m_alarmOutputCount = 0;
};
