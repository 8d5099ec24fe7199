#pragma once

#include "FaceDetectionParamForm.h"
#include "ScheduleTimeParam.h"
#include "ScheduleTimeWidget.h"

#include <OstrelMessages.h>

#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;


// The face-detection parameters of a camera channel: detected targets, trace
// information, confidence, face sizes, head angles, snapshot mode, matting
// quality, upload interval and FTP uploads, the arming schedule, and the
// detection areas drawn as rectangles on the preview's overlay. The
// configuration area loads and writes the record; this page converts it to
// and from its controls, and keeps every field it does not show as read.
// GUI thread only.
class FaceDetectionParamWidget : public FaceDetectionParamForm
{
    Q_OBJECT

public:
    explicit FaceDetectionParamWidget(QWidget *parent = nullptr);
    ~FaceDetectionParamWidget() override;

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    void setExtraParamVisible(bool isVisible) override;
    void clearForm() override;
    bool isInputValid() override;
    // Writes the controls, the schedule and the drawn areas over the record
    // as last read (or kept), so that the fields the page does not show go
    // back unchanged; a fresh record when nothing was read yet.
    void getParam(ST_FaceDetectParam &param) override;
    void keepParam(ST_FaceDetectParam &param) override;
    void setVideoWin(ConfigVideoWin *window) override;
    void setParam(const OstrelGetFaceDetectParamsResponseMessage &answer) override;

    const ST_FaceDetectParam &keptParam() const { return m_kept; }
    const ScheduleTimeParam &schedule() const { return m_schedule; }
    ScheduleTimeWidget *scheduleDialog() const { return m_scheduleDialog; }

public slots:
    void scheduleTimeSlot(bool checked = false);
    void slot_SaveTime(ScheduleTimeParam schedule);
    void slot_SnapshotMode(int index);
    void slot_ClearArea(bool checked = false);

private:
    void buildForm();

    QGridLayout *m_grid = nullptr;
    QCheckBox *m_faceDetectionBox = nullptr;
    QCheckBox *m_upbodyBox = nullptr;
    QCheckBox *m_fullbodyBox = nullptr;
    QCheckBox *m_traceInfoBox = nullptr;
    QLabel *m_confidenceText = nullptr;
    QComboBox *m_confidenceBox = nullptr;
    QLabel *m_minPixelText = nullptr;
    QLineEdit *m_minPixelEdit = nullptr;
    QLabel *m_maxPixelText = nullptr;
    QLineEdit *m_maxPixelEdit = nullptr;
    QLabel *m_mattingQualityText = nullptr;
    QComboBox *m_mattingQualityBox = nullptr;
    QLabel *m_snapshotModeText = nullptr;
    QComboBox *m_snapshotModeBox = nullptr;
    QLabel *m_intervalText = nullptr;
    QLineEdit *m_intervalEdit = nullptr;
    QLabel *m_yawText = nullptr;
    QLineEdit *m_yawEdit = nullptr;
    QLabel *m_tiltText = nullptr;
    QLineEdit *m_tiltEdit = nullptr;
    QCheckBox *m_ftpImageBox = nullptr;
    QCheckBox *m_ftpWholeImageBox = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_clearAreaButton = nullptr;
    QPushButton *m_bfTimeButton = nullptr;

    QPointer<ConfigVideoWin> m_videoWin;
    QPointer<ScheduleTimeWidget> m_scheduleDialog;
    ScheduleTimeParam m_schedule;
    bool m_isMaxPixelUsed = false;
    // The record as the device last gave or took it.
    ST_FaceDetectParam m_kept;
};
