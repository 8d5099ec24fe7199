/*
 * Builds and runs the settings form for face detection: check boxes, number fields, choice boxes,
 * detection areas and a time schedule. The constructor creates the widgets and then fills and
 * connects them. setParam loads a device reply into the form, the video window and the stored
 * schedule, and getParam gathers the same places back into one parameter struct. The last struct
 * received is kept as the base of the next one, so values with no widget here survive a round
 * trip. Areas live in the video window between the two calls, so setVideoWin has to come before
 * setParam for them to be drawn.
 */
#include "FaceDetectionParamWidget.h"

#include "ConfigVideoWin.h"
#include "InputValidators.h"
#include "RuleConversion.h"
#include "ScheduleTimeText.h"
#include "ScheduleTimeWidget.h"
#include "StyleType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Goes into area_id for areas built from the window's polygons, because a polygon carries only its
// corners and no id.
constexpr int kUnset = -99999;

// The checked fields: their length in characters and their value range.
struct FieldRule {
    const char *objectName;
    int minLength;
    int maxLength;
    int minimum;
    int maximum;
};

// Rows are matched to fields by object name, so a name here must equal the one given in buildForm;
// a field without a row accepts any text that is not empty. The length is tested before the value:
// for the minimum pixel field "5" fails on length, while "25" has two characters but fails the
// lower limit of 30.
const FieldRule kFieldRules[] = {
    { "FaceRecognitionMinPixelEdit", 2, 3, 30, 300 },
    { "FaceRecognitionMaxPixelEdit", 3, 4, 300, 3000 },
    { "YawDegreeEdit", 1, 2, 0, 90 },
    { "TiltDegreeEdit", 1, 2, 0, 90 },
    { "UploadImageMattingIntervalEdit", 1, 2, 0, 10 },
};

// Selects the item that carries this value as its data, not its text. When no item carries it,
// findData gives -1 and the current selection stays as it was.
void selectByData(QComboBox *box, int value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

FaceDetectionParamWidget::FaceDetectionParamWidget(QWidget *parent)
    : FaceDetectionParamForm(parent)
{
    // The widgets must exist first, since initForm uses their pointers without a check.
    buildForm();
    initForm();
}

FaceDetectionParamWidget::~FaceDetectionParamWidget()
{
    // The dialog is created without a parent, so Qt does not free it along with this form.
    delete m_scheduleDialog;
}

// Creates the widgets as children of this form, which therefore frees them. Labels and check boxes
// go in grid column 0 and inputs in column 1, so a label and its input are paired by passing the
// same row number to both helpers.
void FaceDetectionParamWidget::buildForm()
{
    resize(868, 783);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setVerticalSpacing(18);
    m_grid->setContentsMargins(20, 0, 0, 0);
    auto check = [this](const char *name, int row) {
        auto *box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        m_grid->addWidget(box, row, 0);
        return box;
    };
    auto label = [this](const char *name, int row) {
        auto *text = new QLabel(this);
        text->setObjectName(QLatin1String(name));
        m_grid->addWidget(text, row, 0);
        return text;
    };
    auto combo = [this](const char *name, int row) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        m_grid->addWidget(box, row, 1);
        return box;
    };
    auto edit = [this](const char *name, int row) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QLatin1String(name));
        m_grid->addWidget(field, row, 1);
        return field;
    };
    m_faceDetectionBox = check("FaceDetectionBox", 0);
    m_upbodyBox = check("UpbodyBox", 1);
    m_fullbodyBox = check("FullbodyBox", 2);
    m_traceInfoBox = check("TraceInfoBox", 3);
    m_confidenceText = label("ConfidenceCoefficientText", 4);
    m_confidenceBox = combo("ConfidenceCoefficientBox", 4);
    m_minPixelText = label("FaceRecognitionMinPixelText", 5);
    m_minPixelEdit = edit("FaceRecognitionMinPixelEdit", 5);
    m_maxPixelText = label("FaceRecognitionMaxPixelText", 6);
    m_maxPixelEdit = edit("FaceRecognitionMaxPixelEdit", 6);
    m_mattingQualityText = label("ImageMattingQualityText", 7);
    m_mattingQualityBox = combo("ImageMattingQualityBox", 7);
    m_snapshotModeText = label("SnapshotModeText", 8);
    m_snapshotModeBox = combo("SnapshotModeBox", 8);
    m_intervalText = label("UploadImageMattingIntervalText", 9);
    m_intervalEdit = edit("UploadImageMattingIntervalEdit", 9);
    m_yawText = label("YawDegreeText", 10);
    m_yawEdit = edit("YawDegreeEdit", 10);
    m_tiltText = label("TiltDegreeText", 11);
    m_tiltEdit = edit("TiltDegreeEdit", 11);
    m_ftpImageBox = check("FTPUploadImageBox", 12);
    m_ftpWholeImageBox = check("FTPUploadWholeImageBox", 13);
    layout->addLayout(m_grid);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFixedHeight(1);
    m_line->setStyleSheet(QStringLiteral("color: rgb(39, 42, 51);"));
    layout->addWidget(m_line);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 0, 0);
    m_clearAreaButton = new QPushButton(this);
    m_clearAreaButton->setObjectName(QStringLiteral("ClearAreaButton"));
    m_bfTimeButton = new QPushButton(this);
    m_bfTimeButton->setObjectName(QStringLiteral("BFTimeButton"));
    buttons->addWidget(m_clearAreaButton);
    buttons->addWidget(m_bfTimeButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void FaceDetectionParamWidget::initForm()
{
    initTranslation();
    setWidgetStyle(m_bfTimeButton, ButtonDefault);
    setWidgetStyle(m_clearAreaButton, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
    const int confidence[] = { 30, 60, 90 };
    const int quality[] = { 30, 60, 80 };
    // Both boxes share the three level texts by index, but the data differs: the third item means
    // 90 for confidence and 80 for matting quality. The items start without text because
    // initTranslation writes it by index.
    for (int i = 0; i < 3; ++i) {
        m_confidenceBox->addItem(QString(), confidence[i]);
        m_mattingQualityBox->addItem(QString(), quality[i]);
    }
    // Index and data are equal here, and that must stay so: slot_SnapshotMode decides by index,
    // while setParam and getParam work with the data.
    m_snapshotModeBox->addItem(QString(), 0);
    m_snapshotModeBox->addItem(QString(), 1);
    // A second pass is needed because the items did not exist during the first one, which could
    // only set the fixed texts.
    initTranslation();
    connect(m_bfTimeButton, &QPushButton::clicked, this, &FaceDetectionParamWidget::scheduleTimeSlot);
    connect(m_clearAreaButton, &QPushButton::clicked, this, &FaceDetectionParamWidget::slot_ClearArea);
    // Connected after the items are added, since the first addItem moves the index from -1 to 0
    // and would otherwise run the slot during setup.
    connect(m_snapshotModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &FaceDetectionParamWidget::slot_SnapshotMode);
}

void FaceDetectionParamWidget::initTranslation()
{
    m_faceDetectionBox->setText(tr("TK_FaceDetection"));
    m_upbodyBox->setText(tr("TK_Upbody"));
    m_fullbodyBox->setText(tr("TK_Fullbody"));
    m_traceInfoBox->setText(tr("TK_TraceInfo"));
    m_confidenceText->setText(tr("TK_ConfidenceCoefficient"));
    m_minPixelText->setText(tr("TK_FaceRecognitionMinPixel"));
    m_maxPixelText->setText(tr("TK_FaceRecognitionMaxPixel"));
    m_mattingQualityText->setText(tr("TK_ImageMattingQuality"));
    m_snapshotModeText->setText(tr("TK_SnapshotMode"));
    m_intervalText->setText(tr("TK_UploadImageMattingInterval"));
    m_yawText->setText(tr("TK_YawDegree"));
    m_tiltText->setText(tr("TK_TiltDegree"));
    m_ftpImageBox->setText(tr("TK_FTPUploadImage"));
    m_ftpWholeImageBox->setText(tr("TK_FTPUploadWholeImage"));
    m_clearAreaButton->setText(tr("TK_ClearArea"));
    m_bfTimeButton->setText(tr("TK_BFTime"));
    const QString levels[] = { tr("TK_Low"), tr("TK_Mid"), tr("TK_High") };
    for (int i = 0; i < 3; ++i) {
        // The count checks let this method run while the boxes are still empty, as on the first
        // call from initForm.
        if (i < m_confidenceBox->count())
            m_confidenceBox->setItemText(i, levels[i]);
        if (i < m_mattingQualityBox->count())
            m_mattingQualityBox->setItemText(i, levels[i]);
    }
    if (m_snapshotModeBox->count() == 2) {
        m_snapshotModeBox->setItemText(0, tr("TK_ZqSTiming"));
        m_snapshotModeBox->setItemText(1, tr("TK_Optimal"));
    }
}

// Looks up the rule by object name and appends the reason for a failure to error, keeping what is
// already there. Empty text returns false in every case, but adds a message only when the field is
// subject to a rule.
bool FaceDetectionParamWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const FieldRule *rule = nullptr;
    for (const FieldRule &candidate : kFieldRules) {
        if (lineEdit->objectName() == QLatin1String(candidate.objectName))
            rule = &candidate;
    }
    // The interval field is exempt from its rule while disabled, so a leftover value such as 50,
    // above its limit of 10, does not count as an error then.
    const bool isChecked = rule && (lineEdit != m_intervalEdit || lineEdit->isEnabled());
    const QString text = lineEdit->text();
    if (text.isEmpty()) {
        if (isChecked)
            error += tr("TK_Empty");
        return false;
    }
    if (!isChecked)
        return true;
    QString message;
    // The range test runs only if the length test passed, so message describes the first failure.
    if (!checkStringLength(text, message, rule->minLength, rule->maxLength)
        || !checkIntRange(rule->minimum, rule->maximum, text.toInt(), message)) {
        error += message;
        return false;
    }
    return true;
}

bool FaceDetectionParamWidget::isInputValid()
{
    bool isValid = verifyLineEdit(m_minPixelEdit);
    // verifyLineEdit stands left of && on purpose: the other way round, one bad field would stop
    // the later ones from being verified.
    if (m_isMaxPixelUsed)
        isValid = verifyLineEdit(m_maxPixelEdit) && isValid;
    isValid = verifyLineEdit(m_yawEdit) && isValid;
    isValid = verifyLineEdit(m_tiltEdit) && isValid;
    if (m_intervalEdit->isEnabled())
        isValid = verifyLineEdit(m_intervalEdit) && isValid;
    // An index of -1 means nothing is selected, in which case getParam would read 0 from that box.
    return isValid && m_confidenceBox->currentIndex() != -1 && m_mattingQualityBox->currentIndex() != -1
        && m_snapshotModeBox->currentIndex() != -1;
}

void FaceDetectionParamWidget::setExtraParamVisible(bool isVisible)
{
    // Remembered so that isInputValid does not reject the form over a field the user cannot see.
    // The hidden field still keeps its text, and getParam still reads it.
    m_isMaxPixelUsed = isVisible;
    m_maxPixelText->setVisible(isVisible);
    m_maxPixelEdit->setVisible(isVisible);
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Resets check boxes and text fields only; the choice boxes, areas, schedule and kept struct stay
// untouched.
void FaceDetectionParamWidget::clearForm()
{
    for (QCheckBox *box :
        { m_faceDetectionBox, m_upbodyBox, m_fullbodyBox, m_traceInfoBox, m_ftpImageBox, m_ftpWholeImageBox })
        box->setChecked(false);
    for (QLineEdit *edit : { m_minPixelEdit, m_maxPixelEdit, m_intervalEdit, m_yawEdit, m_tiltEdit })
        edit->clear();
}

void FaceDetectionParamWidget::setVideoWin(ConfigVideoWin *window)
{
    // The window is only borrowed: this class never deletes it, and it must outlive its use here.
    // Null is accepted and turns the area steps off.
    m_videoWin = window;
}

// Fills param from the form without validating. toInt turns empty text into 0, so callers need a
// successful isInputValid first.
void FaceDetectionParamWidget::getParam(ST_FaceDetectParam &param)
{
    // Must come first, as it overwrites the whole struct; the lines below then replace the parts
    // that the form edits.
    param = m_kept;
    param.face_detect = m_faceDetectionBox->isChecked();
    param.upper_body = m_upbodyBox->isChecked();
    param.full_body = m_fullbodyBox->isChecked();
    param.trace_info = m_traceInfoBox->isChecked();
    param.ftp_upload_face = m_ftpImageBox->isChecked();
    param.ftp_upload_whole = m_ftpWholeImageBox->isChecked();
    param.yaw_degree = m_yawEdit->text().toInt();
    param.tilt_degree = m_tiltEdit->text().toInt();
    param.min_face_pixel = m_minPixelEdit->text().toInt();
    param.max_face_pixel = m_maxPixelEdit->text().toInt();
    param.upload_interval = m_intervalEdit->text().toInt();
    param.snapshot_mode = m_snapshotModeBox->currentData().toInt();
    param.confidence = m_confidenceBox->currentData().toInt();
    param.matting_quality = m_mattingQualityBox->currentData().toInt();
    // The copy above brought the kept areas along, and without this the window's polygons would be
    // added after them as duplicates.
    param.areas.clear();
    if (m_videoWin) {
        QVector<QPolygonF> polygons;
        m_videoWin->getPolygons(polygons);
        for (const QPolygonF &polygon : qAsConst(polygons)) {
            ST_FaceDetectArea area;
            area.area_id = kUnset;
            for (const QPointF &corner : polygon) {
                ST_FaceDetectPoint point;
                point.x = float(corner.x());
                point.y = float(corner.y());
                area.points.push_back(point);
            }
            param.areas.push_back(area);
        }
    }
    const QVector<RuleScheduleEntry> entries = RuleConversion::entriesOf(m_schedule);
    param.schedule.assign(entries.begin(), entries.end());
}

// Replaces only the base that getParam starts from. The widgets are not updated, so their values
// still win over those in param.
void FaceDetectionParamWidget::keepParam(ST_FaceDetectParam &param)
{
    m_kept = param;
}

void FaceDetectionParamWidget::setParam(const OstrelGetFaceDetectParamsResponseMessage &answer)
{
    const ST_FaceDetectParam &param = answer.getFaceDetectParam();
    m_kept = param;
    clearForm();
    m_faceDetectionBox->setChecked(param.face_detect);
    m_upbodyBox->setChecked(param.upper_body);
    m_fullbodyBox->setChecked(param.full_body);
    m_traceInfoBox->setChecked(param.trace_info);
    m_ftpImageBox->setChecked(param.ftp_upload_face);
    m_ftpWholeImageBox->setChecked(param.ftp_upload_whole);
    m_yawEdit->setText(QString::number(param.yaw_degree));
    m_tiltEdit->setText(QString::number(param.tilt_degree));
    m_minPixelEdit->setText(QString::number(param.min_face_pixel));
    m_maxPixelEdit->setText(QString::number(param.max_face_pixel));
    m_intervalEdit->setText(QString::number(param.upload_interval));
    selectByData(m_snapshotModeBox, param.snapshot_mode);
    selectByData(m_confidenceBox, param.confidence);
    selectByData(m_mattingQualityBox, param.matting_quality);
    // The slot runs only when the selected index changes, so mode 1 disables the interval here in
    // any case. For mode 0, going from item 1 to item 0 triggers the slot, which enables it again.
    if (param.snapshot_mode == 1) {
        m_intervalText->setEnabled(false);
        m_intervalEdit->setEnabled(false);
    }
    if (m_videoWin) {
        // Old polygons are removed first so that the window shows just the areas of this reply.
        m_videoWin->clearArea(true);
        QVector<QPolygonF> polygons;
        for (const ST_FaceDetectArea &area : param.areas) {
            QPolygonF polygon;
            for (const ST_FaceDetectPoint &point : area.points)
                polygon.append(QPointF(double(point.x), double(point.y)));
            polygons.append(polygon);
        }
        m_videoWin->setPolygons(polygons);
    }
    // Only stored here; a schedule dialog that is already open is not updated and shows this value
    // the next time the button is clicked.
    m_schedule = RuleConversion::scheduleOf(QVector<RuleScheduleEntry>(param.schedule.begin(), param.schedule.end()));
}

void FaceDetectionParamWidget::slot_SnapshotMode(int index)
{
    // Ignores other indexes, such as the -1 sent when a box loses its selection.
    if (index != 0 && index != 1)
        return;
    m_intervalText->setEnabled(index == 0);
    m_intervalEdit->setEnabled(index == 0);
}

// Each click replaces the previous dialog with a new one. show returns at once, so the edited
// schedule arrives later through slot_SaveTime.
void FaceDetectionParamWidget::scheduleTimeSlot(bool)
{
    if (m_scheduleDialog) {
        // Cut before the delete so that the old dialog can no longer reach this form's slots.
        disconnect(m_scheduleDialog, nullptr, this, nullptr);
        delete m_scheduleDialog;
    }
    m_scheduleDialog = new ScheduleTimeWidget(nullptr);
    connect(m_scheduleDialog, &ScheduleTimeWidget::signal_SaveTime, this, &FaceDetectionParamWidget::slot_SaveTime);
    m_scheduleDialog->setScheduleTime(m_schedule);
    m_scheduleDialog->show();
}

void FaceDetectionParamWidget::slot_SaveTime(ScheduleTimeParam schedule)
{
    // Held in the form until getParam converts it to entries; nothing is sent from here.
    m_schedule = schedule;
}

void FaceDetectionParamWidget::slot_ClearArea(bool)
{
    // getParam reads areas from the window alone, so clearing there is enough to leave them out of
    // the next struct.
    if (m_videoWin)
        m_videoWin->clearArea(true);
}
