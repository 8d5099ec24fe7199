#pragma once

#include "AnalysisConfigFrame.h"
#include "IntelligentAnalysisRecords.h"
#include "ScheduleTimeParam.h"
#include "ScheduleTimeWidget.h"

#include <QMap>
#include <QPointer>

class FormIntelligentWidget;
class OstrelChannel;
class QHBoxLayout;
class QListWidget;
class QStackedWidget;
class QVBoxLayout;

class SensorVideoWin;

// The intelligent-analysis tab of the channel configuration area: the list of
// the eight rule kinds, the channel's live picture with the rule-drawing
// overlay, and the chosen kind's parameter form. Choosing a kind asks the
// camera what it offers for it and for its rules (synchronous requests on
// the GUI thread, only once a channel is given); the frame's Apply merges
// the form and the drawn figures into the first rule and writes the kind's
// rules back whole. Outcomes go out through showMessageInfo. A kind whose
// load failed holds no rules and is not written.
class IntelligentAnalysis : public AnalysisConfigFrame
{
    Q_OBJECT

public:
    explicit IntelligentAnalysis(QWidget *parent = nullptr);
    ~IntelligentAnalysis() override;

    void initForm() override;
    void initTranslation() override;

    void saveConfig() override;
    void refreshVideoOverlay() override;

    int currentKind() const { return m_nCurrentKind; }
    int selectedLine() const { return m_nSelectedLine; }
    bool isKindLoaded() const { return m_isKindLoaded; }
    const IntelligentAnalysisAbility &ability() const { return m_ability; }
    const IntelligentAnalysisParamInfo &paramInfo() const { return m_paramInfo; }
    const ScheduleTimeParam &schedule() const { return m_schedule; }
    FormIntelligentWidget *form(int kind) const { return m_forms.value(kind); }
    SensorVideoWin *videoWidget() const { return m_videoWidget; }
    QListWidget *listWidget() const { return m_listWidget; }
    ScheduleTimeWidget *scheduleDialog() const { return m_scheduleDialog; }

public slots:
    void setConfigParm(OstrelChannel *channel) override;
    void setIpcId(int channelId);
    bool getAbility(IntelligentAnalysisAbility &ability, int &errorCode);
    bool getParam(int &errorCode);
    bool updateParam(IntelligentAnalysisParam &rule, QString &error);
    bool setParam(IntelligentAnalysisParam &rule, int &errorCode, QString &error);
    void slotItemsChange();
    void slot_SaveTime(ScheduleTimeParam schedule);
    void slot_deployed();
    void videoStretchingSlot();
    void slot_bidirection(int index);
    void slot_clearRegion();
    void slot_selectLine(int id);

private:
    void buildForm();
    void loadCurrentKind();
    // After a failed load: no rules of this kind, and Apply refuses with the
    // load's text.
    void markNotLoaded(const QString &text);
    void showLoadedFigures(int kind);
    QString clearButtonText(int kind) const;

    QVBoxLayout *m_verticalLayout2 = nullptr;
    QHBoxLayout *m_horizontalLayout3 = nullptr;
    QListWidget *m_listWidget = nullptr;
    SensorVideoWin *m_videoWidget = nullptr;
    QHBoxLayout *m_horizontalLayout2 = nullptr;
    QVBoxLayout *m_verticalLayout = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QPointer<ScheduleTimeWidget> m_scheduleDialog;
    ScheduleTimeParam m_schedule;
    QByteArray m_channelUid;
    QByteArray m_cmuId;
    int m_nDeviceId = 0;
    int m_nChannelId = 0;
    int m_nCurrentKind = 0;
    int m_nSelectedLine = 0;
    QMap<int, FormIntelligentWidget *> m_forms;
    IntelligentAnalysisAbility m_ability;
    IntelligentAnalysisParamInfo m_paramInfo;
    bool m_isKindLoaded = false;
    QString m_loadError;
};
