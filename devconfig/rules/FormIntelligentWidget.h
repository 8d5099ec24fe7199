#pragma once

#include "BaseWidget.h"
#include "IntelligentAnalysisRecords.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqSwitchControl;

// The parameter form of one rule kind on the intelligent-analysis page: the
// rule's opening, its target-type, size and people limits, durations, path
// judgment, upload switch and crossing time, and the control row (line
// direction, clear, arming schedule). The camera's ability decides which
// rows show and the bounds of every number; the form shows the first rule
// and reads itself into a rule with one shape. The subclasses only change
// which rows show first and the time row's label. GUI thread only.
class FormIntelligentWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormIntelligentWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    // Shows the ability and the first rule; an empty list changes nothing.
    void setParam(const IntelligentAnalysisAbility &ability, const QVector<IntelligentAnalysisParam> &rules);
    // Reads the form into the rule (upload flag, opening, one shape). A bad
    // or missing number is cleared and shows its range as placeholder, with
    // the error text left empty; a minimum above its maximum gives the error
    // text. False on either.
    bool getParam(IntelligentAnalysisParam &rule, QString &error);
    // The direction list: shown or not, with "both ways" or not; index 0,
    // disabled until a line is selected.
    void setDirectionOptions(bool isShown, bool hasBothWays);
    void setDirectionEnabled(bool isEnabled);
    // Only an index within the list; emits nothing.
    void setDirectionIndex(int index);
    int directionIndex() const;
    void setClearButtonVisible(bool isVisible);
    void setClearButtonText(const QString &text);
    void setSeparatorsVisible(bool isVisible);

    static QString targetTypeText(int value);

signals:
    // The direction the operator chose (never a programmatic change).
    void currentIndexChanged(int index);
    void clearRegion();
    void deployed();

public slots:
    void slot_switchLimitType();
    void slot_switchLimitSize();
    void slot_switchLimitPeoples();
    void slot_activated(int index);

protected:
    void refillTargetTypes();
    // Checks one number field against its range; see getParam.
    bool checkNumber(QLineEdit *edit, int minimum, int maximum, qint32 &value);

    QWidget *m_widgetOpen;
    QLabel *m_labelOpening;
    QCheckBox *m_checkBox;
    QFrame *m_line;
    QWidget *m_widget;
    QWidget *m_widgetType;
    QLabel *m_labelLimitType;
    ZqSwitchControl *m_widgetLimitType;
    QWidget *m_widgetTargetType;
    QLabel *m_label5;
    QComboBox *m_comboBoxLimitTargetType;
    QWidget *m_widgetSize;
    QLabel *m_labelLimitSize;
    ZqSwitchControl *m_widgetLimitSize;
    QWidget *m_widgetMinSize;
    QLabel *m_label3;
    QLineEdit *m_lineEditMinSize;
    QWidget *m_widgetMaxSize;
    QLabel *m_label4;
    QLineEdit *m_lineEditMaxSize;
    QWidget *m_widgetPeoples;
    QLabel *m_labelLimitPeoples;
    ZqSwitchControl *m_widgetLimitPeoples;
    QWidget *m_widgetMinPeople;
    QLabel *m_label;
    QLineEdit *m_lineEditMinPeoples;
    QWidget *m_widgetMaxPeople;
    QLabel *m_label2;
    QLineEdit *m_lineEditMaxPeoples;
    QWidget *m_widgetTime;
    QLabel *m_labelTime;
    QLineEdit *m_lineEditTime;
    QWidget *m_widgetPath;
    QLabel *m_labelPathJudgment;
    ZqSwitchControl *m_widgetPathJudgment;
    QWidget *m_widgetUpLoadInfo;
    QLabel *m_labelUploadInfo;
    ZqSwitchControl *m_widgetUploadInfo;
    QWidget *m_widgetCrossingTime;
    QLabel *m_labelCrossingTime;
    QLineEdit *m_lineEditCrossingTime;
    QFrame *m_line2;
    QWidget *m_widgetCtrl;
    QComboBox *m_comboBox;
    QPushButton *m_pushButtonClearRegion;
    QPushButton *m_pushButtonDeployed;

private:
    bool m_isLimitSizeSupported = true;
    AbilityRange m_minSize;
    AbilityRange m_maxSize;
    AbilityRange m_minPeoples;
    AbilityRange m_maxPeoples;
    AbilityRange m_time;
    AbilityRange m_crossingTime;
    AbilityRange m_targetType;
};
