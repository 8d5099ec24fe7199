/*
 * Shows one person's health record with picture and exam values, and lets the operator edit the
 * exam values and send them as an archive entry. queryHealthArchive() clears the page, fetches the
 * record and passes it to setShowData(), which fills the widgets and starts the picture download.
 * The download ends later, when event() hands a FileTransStateChangedEvent to processTransEvent(),
 * which accepts it only if its id equals m_pictureTaskId. m_isEditMode and m_isReadOnly together
 * decide which buttons are visible, so setEditMode() has to run before applyButtonRule(). Most
 * value labels have no member and are found by the object names given in buildForm().
 */
#include "HealthBaseInfoWidget.h"

#include "FileTransStateChangedEvent.h"
#include "HealthHistoryWidget.h"
#include "HealthTexts.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KPTClientHealthRecords.h"
#include "KptClient.h"
#include "StyleType.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// One pair of limits serves both height in cm and weight in kg.
constexpr double kMinBodySize = 1.0;
constexpr double kMaxBodySize = 300.0;

// The labels clearShowData() empties. It uses the lookup result without a null check, so each name
// must belong to a label made in buildForm().
const char *const kValueLabels[] = { "labelNameValue", "labelGenderValue", "labelBirthdayValue", "labelNumValue",
    "labelCreatTimeValue", "labelClassValue", "labelSightShowValue" };

// Key and label of the identity and exam captions.
const struct {
    const char *label;
    // QT_TRANSLATE_NOOP leaves the key as it is and marks it for the translation tools. The lookup
    // is done in initTranslation(), so the table does not depend on the language at program start.
    const char *key;
} kCaptions[] = { { "labelName", QT_TRANSLATE_NOOP("QObject", "TK_Name") },
    { "labelBirthday", QT_TRANSLATE_NOOP("QObject", "TK_Birthday") },
    { "labelClass", QT_TRANSLATE_NOOP("QObject", "TK_Class") },
    { "labelGender", QT_TRANSLATE_NOOP("QObject", "TK_Gender") },
    { "labelNum", QT_TRANSLATE_NOOP("QObject", "TK_IDcard") },
    { "labelCreatTime", QT_TRANSLATE_NOOP("QObject", "TK_CreatTime") },
    { "labelHeight", QT_TRANSLATE_NOOP("QObject", "TK_Height") },
    { "labelWeight", QT_TRANSLATE_NOOP("QObject", "TK_Weight") },
    { "labelSight", QT_TRANSLATE_NOOP("QObject", "TK_Sight") },
    { "labelImportantIllness", QT_TRANSLATE_NOOP("QObject", "TK_ImportantIllness") },
    { "labelFamilyIllness", QT_TRANSLATE_NOOP("QObject", "TK_FamilyIllness") } };

// The object name is what findChild() looks for later, and the parent takes ownership of the
// label.
QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLineEdit *namedEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *namedButton(const char *name, const char *icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

// A file that is missing or can't be decoded gives a null pixmap and is replaced by the no-data
// picture. The result fits into 100 x 200 with its proportions kept: 400 x 400 becomes 100 x 100.
QPixmap scaledPicture(const QString &path)
{
    QPixmap picture(path);
    if (picture.isNull())
        picture.load(QLatin1String(HealthBaseInfoWidget::kNoDataPicture));
    return picture.scaled(100, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// buildForm() has to come first, because initForm() styles and translates the widgets it creates.
HealthBaseInfoWidget::HealthBaseInfoWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

HealthBaseInfoWidget::~HealthBaseInfoWidget()
{
    // The task was started with this widget as the target of its events, so one still running is
    // cancelled before the widget is gone. A negative id means no task.
    if (m_pictureTaskId >= 0)
        KPTClientFileTranser::getInstance()->cancelTransTask({ m_pictureTaskId });
}

// Creates the widgets and layouts but sets no captions apart from the units; those follow in
// initTranslation(), so that a change of language can set them again.
void HealthBaseInfoWidget::buildForm()
{
    setObjectName(QStringLiteral("HealthBaseInfoWidget"));
    resize(1021, 410);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(4);
    outer->setContentsMargins(9, 9, 9, 9);

    auto *titleRow = new QHBoxLayout;
    m_labelTitle = namedLabel("labelTitle", this);
    m_buttonSave = namedButton("pushButtonSave", ":images/default/servermanager/save.svg", this);
    m_buttonCancel = namedButton("pushButtonCancel", ":images/default/servermanager/cancel.svg", this);
    m_buttonHistory = namedButton("pushButtonHistory", ":images/default/playback/time.png", this);
    m_buttonUpdate = namedButton("pushButtonUpdateRecords", ":images/default/servermanager/edit_16.png", this);
    m_buttonSave->setMinimumWidth(80);
    m_buttonCancel->setMinimumWidth(80);
    for (QPushButton *button : { m_buttonHistory, m_buttonUpdate }) {
        button->setMinimumWidth(80);
        button->setMaximumWidth(100);
    }
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    for (QPushButton *button : { m_buttonSave, m_buttonCancel, m_buttonHistory, m_buttonUpdate })
        titleRow->addWidget(button);
    outer->addLayout(titleRow);

    m_line2 = new QFrame(this);
    m_line2->setObjectName(QStringLiteral("line_2"));
    m_line2->setFrameShape(QFrame::HLine);
    outer->addWidget(m_line2);

    auto *identity = new QHBoxLayout;
    identity->setSpacing(4);
    m_labelPersonImg = namedLabel("labelPersonImg", this);
    m_labelPersonImg->setFixedSize(110, 140);
    m_labelPersonImg->setAlignment(Qt::AlignCenter);
    m_labelPersonImg->setPixmap(scaledPicture(QLatin1String(kNoDataPicture)));
    identity->addWidget(m_labelPersonImg);
    // Indexed by block, row, then caption or value. The captions must match kCaptions and the
    // values kValueLabels; a caption missing there stays without text.
    const char *const grids[2][3][2] = { { { "labelName", "labelNameValue" }, { "labelBirthday", "labelBirthdayValue" },
                                             { "labelClass", "labelClassValue" } },
        { { "labelGender", "labelGenderValue" }, { "labelNum", "labelNumValue" },
            { "labelCreatTime", "labelCreatTimeValue" } } };
    for (int g = 0; g < 2; ++g) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(9);
        for (int row = 0; row < 3; ++row) {
            grid->addWidget(namedLabel(grids[g][row][0], this), row, 0);
            grid->addWidget(namedLabel(grids[g][row][1], this), row, 1);
        }
        identity->addSpacing(20);
        identity->addLayout(grid);
    }
    identity->addStretch();
    outer->addLayout(identity);

    auto *exam = new QVBoxLayout;
    auto *examTitle = new QHBoxLayout;
    examTitle->addWidget(namedLabel("labelExamTitle", this));
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    // The stretch lets the line fill the row beside the title.
    examTitle->addWidget(line, 1);
    exam->addLayout(examTitle);

    auto *values = new QHBoxLayout;
    m_editHeight = namedEdit("lineEditHeight", this);
    m_editWeight = namedEdit("lineEditWeight", this);
    m_editSightLeft = namedEdit("lineEditSightLeft", this);
    m_editSightRight = namedEdit("lineEditSightRight", this);
    m_editImportantIllness = namedEdit("lineEditImportantIllness", this);
    m_editFamilyIllness = namedEdit("lineEditFamilyIllness", this);
    m_editHeight->setAlignment(Qt::AlignRight);
    m_editWeight->setAlignment(Qt::AlignRight);
    m_editSightLeft->setAlignment(Qt::AlignCenter);
    m_editSightRight->setAlignment(Qt::AlignCenter);
    m_labelCm = namedLabel("labelCm", this);
    m_labelCm->setText(QStringLiteral("cm"));
    m_labelKg = namedLabel("labelKg", this);
    m_labelKg->setText(QStringLiteral("kg"));
    // Shares its place with the two eyesight edits: setEditMode() shows either this label or the
    // edits.
    m_labelSightShowValue = namedLabel("labelSightShowValue", this);
    values->addWidget(namedLabel("labelHeight", this));
    values->addWidget(m_editHeight);
    values->addWidget(m_labelCm);
    values->addSpacing(20);
    values->addWidget(namedLabel("labelWeight", this));
    values->addWidget(m_editWeight);
    values->addWidget(m_labelKg);
    values->addSpacing(20);
    values->addWidget(namedLabel("labelSight", this));
    values->addWidget(m_editSightLeft);
    values->addWidget(m_editSightRight);
    values->addWidget(m_labelSightShowValue);
    values->addStretch();
    exam->addLayout(values);
    auto *important = new QHBoxLayout;
    important->addWidget(namedLabel("labelImportantIllness", this));
    important->addWidget(m_editImportantIllness, 1);
    exam->addLayout(important);
    auto *family = new QHBoxLayout;
    family->addWidget(namedLabel("labelFamilyIllness", this));
    family->addWidget(m_editFamilyIllness, 1);
    exam->addLayout(family);
    outer->addLayout(exam);
    outer->addStretch();

    // The slots are connected by hand. Their names also fit the pattern of
    // QMetaObject::connectSlotsByName(), so adding that call could make one click run a slot
    // twice.
    connect(m_buttonSave, &QPushButton::clicked, this, &HealthBaseInfoWidget::on_pushButtonSave_clicked);
    connect(m_buttonCancel, &QPushButton::clicked, this, &HealthBaseInfoWidget::on_pushButtonCancel_clicked);
    connect(m_buttonHistory, &QPushButton::clicked, this, &HealthBaseInfoWidget::on_pushButtonHistory_clicked);
    connect(
        m_buttonUpdate, &QPushButton::clicked, this, &HealthBaseInfoWidget::on_pushButtonUpdateRecords_clicked);
}

void HealthBaseInfoWidget::initForm()
{
    for (QPushButton *button : { m_buttonSave, m_buttonCancel, m_buttonHistory, m_buttonUpdate })
        setWidgetStyle(button, ButtonLight);
    // This line has no member and is found by the name buildForm() gave it.
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(m_line2, FrameCutLine);
    setWidgetStyle(m_labelTitle, LabelTitleLevel1);
    for (QLineEdit *edit : { m_editHeight, m_editWeight, m_editSightLeft, m_editSightRight, m_editImportantIllness,
             m_editFamilyIllness })
        setWidgetStyle(edit, LineEditDisable);
    // Sets m_isEditMode before initTranslation() reads it to choose the title.
    setEditMode(false);
    // One history widget is made here and used again for each click on History; as a child it is
    // deleted with the form.
    m_history = new HealthHistoryWidget(this);
    initTranslation();
}

// Can run again at any time: it rewrites captions and the two values that depend on the language,
// and leaves the edits and the other record values alone.
void HealthBaseInfoWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_labelPersonImg->setText(QString());
    m_labelTitle->setText(QObject::tr("TK_HealthRecords"));
    for (const auto &caption : kCaptions) {
        if (auto *label = findChild<QLabel *>(QLatin1String(caption.label)))
            label->setText(QObject::tr(caption.key) + QLatin1Char(':'));
    }
    m_buttonHistory->setText(QObject::tr("TK_History"));
    m_buttonUpdate->setText(QObject::tr("TK_UpdateRecords"));
    m_buttonSave->setText(QObject::tr("TK_Save"));
    m_buttonCancel->setText(QObject::tr("TK_Cancel"));
    findChild<QLabel *>(QStringLiteral("labelExamTitle"))->setText(QObject::tr("TK_BodyExamData"));
    // Must build the same title as setEditMode(), or a change of language during editing would
    // alter it.
    if (m_isEditMode)
        m_labelTitle->setText(QObject::tr("TK_HealthRecords") + QStringLiteral(" > ") + QObject::tr("TK_UpdateRecords"));
    // The shown record's gender and library in the new language.
    auto *gender = findChild<QLabel *>(QStringLiteral("labelGenderValue"));
    // An empty gender label means no record is shown. Without this check the default values in
    // m_record would appear on a cleared page.
    if (gender && !gender->text().isEmpty()) {
        gender->setText(HealthTexts::genderText(m_record.gender));
        HealthTexts::setPlainText(findChild<QLabel *>(QStringLiteral("labelClassValue")),
            HealthTexts::groupText(m_record.person_group_id));
    }
}

// Swaps Save and Cancel for History and Update and opens or locks the six edits. The texts in the
// edits are not touched, so entering edit mode starts from the values shown.
void HealthBaseInfoWidget::setEditMode(bool isEdit)
{
    m_isEditMode = isEdit;
    for (QLineEdit *edit : { m_editHeight, m_editWeight, m_editSightLeft, m_editSightRight, m_editFamilyIllness,
             m_editImportantIllness })
        edit->setEnabled(isEdit);
    m_labelTitle->setText(isEdit
            ? QObject::tr("TK_HealthRecords") + QStringLiteral(" > ") + QObject::tr("TK_UpdateRecords")
            : QObject::tr("TK_HealthRecords"));
    m_buttonCancel->setVisible(isEdit);
    m_buttonSave->setVisible(isEdit);
    // Exam data is not considered here, so History may appear for a person without any.
    // applyButtonRule() corrects that after a save, and queryHealthArchive() does so after a
    // cancel.
    m_buttonHistory->setVisible(!isEdit && !m_isReadOnly);
    m_buttonUpdate->setVisible(!isEdit && !m_isReadOnly);
    m_labelSightShowValue->setVisible(!isEdit);
    m_editSightLeft->setVisible(isEdit);
    m_editSightRight->setVisible(isEdit);
}

// Hiding the buttons alone would not last, since setEditMode() and applyButtonRule() show them
// again; both ask the flag set here. Nothing in this class clears the flag, so the mode stays for
// the life of the widget.
void HealthBaseInfoWidget::setReadOnlyMode()
{
    m_isReadOnly = true;
    m_labelTitle->hide();
    m_line2->hide();
    m_buttonHistory->hide();
    m_buttonUpdate->hide();
    updateGeometry();
}

// Without exam data History and the units are hidden, but Update stays visible so that first
// values can be entered. The edit mode is tested last and overrides the rest, which is why callers
// leave edit mode before they call this.
void HealthBaseInfoWidget::applyButtonRule(bool hasExamData)
{
    m_buttonHistory->setVisible(hasExamData && !m_isReadOnly);
    m_labelCm->setVisible(hasExamData);
    m_labelKg->setVisible(hasExamData);
    m_buttonUpdate->setVisible(!m_isReadOnly);
    if (m_isEditMode) {
        m_buttonHistory->hide();
        m_buttonUpdate->hide();
    }
}

void HealthBaseInfoWidget::showPicture(const QString &path)
{
    m_labelPersonImg->setPixmap(scaledPicture(path));
}

// Brings the page to the state without a record. The placeholders are cleared too, so no hint from
// the previous person remains in an empty edit.
void HealthBaseInfoWidget::clearShowData()
{
    for (const char *name : kValueLabels)
        findChild<QLabel *>(QLatin1String(name))->clear();
    for (QLineEdit *edit : { m_editHeight, m_editWeight, m_editSightLeft, m_editSightRight, m_editImportantIllness,
             m_editFamilyIllness }) {
        edit->clear();
        edit->setPlaceholderText(QString());
    }
    showPicture(QLatin1String(kNoDataPicture));
    m_labelCm->hide();
    m_labelKg->hide();
    // Both buttons stay hidden until setShowData() applies the button rule, so a failed or empty
    // query offers neither of them.
    m_buttonHistory->hide();
    m_buttonUpdate->hide();
}

// Everything from the previous person is dropped before the request is sent. If the query fails or
// finds nothing, the page is therefore blank and does not show old data under the new id.
void HealthBaseInfoWidget::queryHealthArchive(int personId)
{
    // Kept even if the query fails, since Cancel, History and Save work with this id.
    m_personId = personId;
    clearShowData();
    // A download still running for the previous person shows nothing.
    if (m_pictureTaskId >= 0)
        KPTClientFileTranser::getInstance()->cancelTransTask({ m_pictureTaskId });
    // Events of the cancelled task that are still queued no longer match and are ignored by
    // processTransEvent().
    m_pictureTaskId = -1;
    m_picturePath = QLatin1String(kNoDataPicture);
    // Otherwise getShowData() would return the previous person's record after a failed query.
    m_record = PersonHealthRecord();

    OstrelGetHealthArchiveRequestMessage request;
    // Asks for the first page of up to 20 records, although only the front one is shown.
    request.person_id = personId;
    request.page_num = 1;
    request.page_size = 20;
    request.all_info = 1;
    OstrelGetHealthArchiveResponseMessage response;
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    if (!manager->queryHealthRecords(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // A call that succeeds without a record is reported as a data error; front() on the empty list
    // would be undefined behaviour.
    if (response.records.empty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_DataError"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    m_record = response.records.front();
    setShowData(m_record);
}

// Expects a cleared page: without an exam entry the exam edits are not written at all and keep
// what they held.
void HealthBaseInfoWidget::setShowData(const PersonHealthRecord &record)
{
    auto label = [this](const char *name) { return findChild<QLabel *>(QLatin1String(name)); };
    HealthTexts::setPlainText(label("labelNameValue"), QString::fromStdString(record.name));
    label("labelGenderValue")->setText(HealthTexts::genderText(record.gender));
    HealthTexts::setPlainText(label("labelBirthdayValue"), HealthTexts::datePart(QString::fromStdString(record.birthday)));
    HealthTexts::setPlainText(label("labelNumValue"), QString::fromStdString(record.certificate_no));
    HealthTexts::setPlainText(
        label("labelCreatTimeValue"), HealthTexts::datePart(QString::fromStdString(record.create_time)));
    HealthTexts::setPlainText(label("labelClassValue"), HealthTexts::groupText(record.person_group_id));

    const bool hasExamData = !record.exam_entries.empty();
    // Runs before the values are filled in and relies on m_isEditMode being up to date.
    applyButtonRule(hasExamData);
    if (hasExamData) {
        // The front entry is the one shown; further entries are not read here.
        const HealthExamEntry &entry = record.exam_entries.front();
        m_editHeight->setText(HealthTexts::examNumber(entry.height));
        m_editWeight->setText(HealthTexts::examNumber(entry.weight));
        // One decimal gives the form checkLineEdit() asks for: 1 is shown as 1.0, so a value the
        // operator leaves alone passes the check on Save.
        m_editSightLeft->setText(QString::number(entry.left_eyesight, 'f', 1));
        m_editSightRight->setText(QString::number(entry.right_eyesight, 'f', 1));
        HealthTexts::setPlainText(
            m_labelSightShowValue, HealthTexts::sightText(entry.left_eyesight, entry.right_eyesight));
        m_editImportantIllness->setText(QString::fromStdString(entry.past_medical));
        m_editFamilyIllness->setText(QString::fromStdString(entry.family_medical));
    }
    // Only the first address is used. The download runs in the background, so until it ends the
    // page keeps the picture it has.
    if (!record.face_urls.empty()) {
        startDownloadPic(QString::fromStdString(record.face_urls.front()));
    } else {
        qDebug() << "HealthBaseInfoWidget::setShowData no face url";
        showPicture(QLatin1String(kNoDataPicture));
    }
}

// After a query m_picturePath names the no-data picture until the download is complete, so a
// caller that asks early gets that path and not a half-written file.
void HealthBaseInfoWidget::getShowData(QString &picturePath, PersonHealthRecord &record) const
{
    picturePath = m_picturePath.isEmpty() ? QLatin1String(kNoDataPicture) : m_picturePath;
    record = m_record;
}

// Returns without starting a task if there is no address or no local path for it; the picture
// already shown then stays.
void HealthBaseInfoWidget::startDownloadPic(const QString &address)
{
    if (address.isEmpty()) {
        qDebug() << "HealthBaseInfoWidget::startDownloadPic null url";
        return;
    }
    const QString localPath = KPTClientAIManager::getLocalPicPath(address);
    if (localPath.isEmpty())
        return;
    // Creates missing parent folders of the target file and does nothing if they exist.
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    TransTaskInfo task;
    // The pair names the local file first, then the address. Passing this widget is what brings
    // the progress events to event().
    task.init(KptClient::getInstance()->getLoginHandle(), { { localPath, address } }, 0, this, nullptr);
    task.retryTimes = 3;
    task.timeout = 3;
    // Kept apart from m_picturePath until the transfer is complete, because getShowData() hands
    // that one out.
    m_pendingPicturePath = localPath;
    // An event handled before this assignment would not match the id and would be dropped.
    m_pictureTaskId = KPTClientFileTranser::getInstance()->addTransTask(task);
}

// Handles the two ends of a transfer, failure (-1) and completion, and ignores progress in
// between. Both ends reset the task id, so neither the destructor nor the next query cancels a
// finished task.
void HealthBaseInfoWidget::processTransEvent(FileTransStateChangedEvent *event)
{
    if (event->m_nTaskId != m_pictureTaskId)
        return; // a download of a person no longer shown
    // The no-data picture set by clearShowData() stays on the page and in m_picturePath.
    if (event->m_nProgress == -1) {
        qDebug() << "HealthBaseInfoWidget::processTransEvent() download  fail" << event->m_nTaskId;
        m_pictureTaskId = -1;
        return;
    }
    // 100 alone does not count as the end: the file index must have reached the file count as
    // well.
    if (event->m_nProgress == 100 && event->m_nFileIndex == event->m_nFileCount) {
        showPicture(m_pendingPicturePath);
        m_picturePath = m_pendingPicturePath;
        m_pictureTaskId = -1;
    }
}

// The type is compared before the cast, which makes the static_cast valid. Other events must reach
// BaseWidget, or painting, layout and input would stop working.
bool HealthBaseInfoWidget::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(static_cast<FileTransStateChangedEvent *>(event));
        return true;
    }
    return BaseWidget::event(event);
}

// Adds its own rules for height, weight and eyesight, told apart by comparing pointers; the
// illness edits fall through to the BaseWidget check. Messages are appended to error, so text
// already in it is kept.
bool HealthBaseInfoWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const bool isSize = lineEdit == m_editHeight || lineEdit == m_editWeight;
    const bool isSight = lineEdit == m_editSightLeft || lineEdit == m_editSightRight;
    if (!isSize && !isSight)
        return BaseWidget::checkLineEdit(lineEdit, error);
    const QString text = lineEdit->text();
    if (text.isEmpty()) {
        error += QObject::tr("TK_StrCanNotEmpty");
        return false;
    }
    if (isSize) {
        QString range;
        if (!checkFloatRange(kMinBodySize, kMaxBodySize, text.toDouble(), range)) {
            error += range;
            return false;
        }
        return true;
    }
    // One digit, a slash or point, one digit: 1.0 and 0/8 pass, while 1, 10.0 and 1.25 are
    // refused. Being static, the expression is built once.
    static const QRegularExpression sight(QStringLiteral("^[0-9][/.][0-9]$"));
    if (!sight.match(text).hasMatch()) {
        error += tr("TK_InvalidSightFormat");
        return false;
    }
    return true;
}

// verifyLineEdit() stands to the left of && so that it also runs after an earlier failure and each
// wrong edit gets marked in one go. The illness edits are not checked and may be empty.
bool HealthBaseInfoWidget::checkInput()
{
    bool isValid = true;
    for (QLineEdit *edit : { m_editHeight, m_editWeight, m_editSightLeft, m_editSightRight })
        isValid = verifyLineEdit(edit) && isValid;
    return isValid;
}

// The slash is another way to write the decimal point, not a division: 0/8 becomes 0.8. toFloat()
// would return 0 for other text, so the format has to be checked first.
float HealthBaseInfoWidget::sightValue(const QString &text)
{
    QString decimal = text;
    decimal.replace(QLatin1Char('/'), QLatin1Char('.'));
    return decimal.toFloat();
}

// With no exam entry the edits start empty, and Save is refused until height, weight and both
// eyesight values are filled in.
void HealthBaseInfoWidget::on_pushButtonUpdateRecords_clicked()
{
    setEditMode(true);
}

void HealthBaseInfoWidget::on_pushButtonCancel_clicked()
{
    // Edit mode must end before the query: applyButtonRule() runs inside it and would otherwise
    // keep History and Update hidden. The query then replaces the typed values with the stored
    // ones.
    setEditMode(false);
    queryHealthArchive(m_personId);
}

void HealthBaseInfoWidget::on_pushButtonHistory_clicked()
{
    m_history->showHistory(m_personId);
}

// Leaves edit mode only after the server call has succeeded. If the check or the call fails, the
// typed values stay in the edits and can be corrected and sent again.
void HealthBaseInfoWidget::on_pushButtonSave_clicked()
{
    if (!checkInput())
        return;
    OstrelHealthArchive archive;
    archive.set_obj_id(m_personId);
    // checkInput() has passed by now, so these texts are numbers within the limits and toFloat()
    // does not fall back to 0.
    archive.set_height(m_editHeight->text().toFloat());
    archive.set_weight(m_editWeight->text().toFloat());
    archive.set_left_eyesight(sightValue(m_editSightLeft->text()));
    archive.set_right_eyesight(sightValue(m_editSightRight->text()));
    archive.set_past_medical(m_editImportantIllness->text().toStdString());
    archive.set_family_medical(m_editFamilyIllness->text().toStdString());
    OstrelAddHealthArchiveRequestMessage request;
    request.setHealthArchiveInfo(archive);
    OstrelAddHealthArchiveResponseMessage response;
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    if (!manager->addHealthArchive(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // The record is not fetched again, so the label hidden during editing is set from the typed
    // texts: 1.0 and 0.8 give 1.0/0.8.
    HealthTexts::setPlainText(
        m_labelSightShowValue, m_editSightLeft->text() + QLatin1Char('/') + m_editSightRight->text());
    setEditMode(false);
    // Exam data exists after the save, hence true, which also shows the units for a person who had
    // none. It follows setEditMode(false), since in edit mode the rule would hide both buttons.
    applyButtonRule(true);
    ZqMessageBoxFlowDownWidget::showMessage(
        QObject::tr("TK_SaveSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
}
