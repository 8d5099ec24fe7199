/*
 * Lets the user choose how attendance cards and strangers are presented, and stores the choice in
 * the application configuration. The constructor builds the controls in code and then sets their
 * texts; the values arrive later, when doAfterWidgetShow reads the configuration into m_parm and
 * the controls. OK takes the opposite way, from the controls into a new AttendancePreviewParm, to
 * the configuration, and then to listeners through ParmChanged. Box entries are stored by their
 * index, so the order in which they are filled is part of the stored format.
 */
#include "AttendancePreviewSettings.h"

#include <AppConfigHelper.h>
#include <AppTranslationHelper.h>
#include <StyleType.h>
#include <ZqSwitchControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The parent owns the widget. The tab pages are made with a null parent and get one when addTab
// takes them over.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Adds empty entries that initTranslation fills by index. setItemText does nothing for an index
// that does not exist, so items must cover all the indexes used there.
QComboBox *combo(QWidget *parent, const char *name, int items)
{
    auto *box = named<QComboBox>(parent, name);
    box->setMinimumHeight(30);
    for (int i = 0; i < items; ++i)
        box->addItem(QString());
    return box;
}

// Divides the width 2 to 3 between label and controls, the same factors buildForm uses for its own
// lines above the tabs.
QHBoxLayout *row(QWidget *left, QLayout *right)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(left, 2);
    layout->addLayout(right, 3);
    return layout;
}

} // namespace

// buildForm must come first, as the other two work on the widgets it creates.
AttendancePreviewSettings::AttendancePreviewSettings(QWidget *parent)
    : ZqDialog(parent)
{
    buildForm();
    initForm();
    initTranslation();
}

void AttendancePreviewSettings::buildForm()
{
    setObjectName(QStringLiteral("AttendancePreviewSettings"));
    setWindowTitle(QStringLiteral("Form"));
    resize(507, 598);
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout_4"));
    vertical->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_21"));
    top->setContentsMargins(15, -1, 5, -1);
    top->addStretch();
    m_pushButtonClose = named<QPushButton>(this, "pushButtonClose");
    m_pushButtonClose->setFixedSize(30, 30);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    top->addWidget(m_pushButtonClose);
    vertical->addLayout(top);

    auto *size = new QHBoxLayout;
    size->setObjectName(QStringLiteral("horizontalLayout_18"));
    size->setContentsMargins(15, -1, 15, -1);
    m_label = named<QLabel>(this, "label");
    m_comboBoxCardSize = combo(this, "comboBoxCardSize", 3);
    size->addWidget(m_label, 2);
    size->addWidget(m_comboBoxCardSize, 3);
    vertical->addLayout(size);

    auto *stranger = new QHBoxLayout;
    stranger->setObjectName(QStringLiteral("horizontalLayout_20"));
    stranger->setContentsMargins(15, -1, 15, -1);
    m_labelStranger = named<QLabel>(this, "labelStranger");
    m_widgetStranger = named<ZqSwitchControl>(this, "widgetStranger");
    m_widgetStranger->setFixedSize(50, 25);
    auto *strangerSwitch = new QHBoxLayout;
    strangerSwitch->addWidget(m_widgetStranger);
    strangerSwitch->addStretch();
    stranger->addWidget(m_labelStranger, 2);
    stranger->addLayout(strangerSwitch, 3);
    vertical->addLayout(stranger);

    m_tabWidget = named<QTabWidget>(this, "tabWidget");
    // The order is fixed by initTranslation, which names tab 0 as the library page and tab 1 as
    // the stranger page.
    m_tabWidget->addTab(buildLibraryTab(), QString());
    m_tabWidget->addTab(buildStrangerTab(), QString());
    m_tabWidget->setCurrentIndex(1);
    vertical->addWidget(m_tabWidget);

    auto *line = named<QFrame>(this, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    vertical->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_19"));
    buttons->addStretch();
    m_pushButtonOK = named<QPushButton>(this, "pushButtonOK");
    m_pushButtonCancel = named<QPushButton>(this, "pushButtonCancel");
    for (QPushButton *button : { m_pushButtonOK, m_pushButtonCancel }) {
        button->setMinimumSize(70, 30);
        buttons->addWidget(button);
    }
    vertical->addLayout(buttons);

    connect(m_pushButtonOK, &QPushButton::clicked, this, &AttendancePreviewSettings::on_pushButtonOK_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this,
        &AttendancePreviewSettings::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this,
        &AttendancePreviewSettings::on_pushButtonClose_clicked);
}

QWidget *AttendancePreviewSettings::buildLibraryTab()
{
    auto *tab = named<QWidget>(nullptr, "tab");
    auto *layout = new QVBoxLayout(tab);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_labelPeriod = named<QLabel>(tab, "label_7");
    m_comboBoxPeriod = combo(tab, "comboBoxPeriod", 3);
    auto *period = new QHBoxLayout;
    period->addWidget(m_comboBoxPeriod);
    layout->addLayout(row(m_labelPeriod, period));
    m_signIn = addTextRows(tab, layout, "label_4", "In");
    m_signOut = addTextRows(tab, layout, "label_5", "Out");
    m_other = addTextRows(tab, layout, "label_6", "Other");
    layout->addStretch();
    return tab;
}

// Builds two rows: the name and time boxes, then a check box with its text field. The suffix keeps
// object names apart: "In" gives checkBoxNameIn, checkBoxTimeIn, checkBoxIn and lineEditIn. The
// returned struct only points to the widgets; tab owns them.
AttendancePreviewSettings::TextControls AttendancePreviewSettings::addTextRows(
    QWidget *tab, QVBoxLayout *layout, const char *labelName, const char *suffix)
{
    const auto name = [suffix](const char *stem) { return QByteArray(stem) + suffix; };
    TextControls controls;
    controls.label = named<QLabel>(tab, labelName);
    controls.name = named<QCheckBox>(tab, name("checkBoxName").constData());
    controls.time = named<QCheckBox>(tab, name("checkBoxTime").constData());
    controls.suffix = named<QCheckBox>(tab, name("checkBox").constData());
    controls.text = named<QLineEdit>(tab, name("lineEdit").constData());
    controls.text->setMinimumHeight(30);
    auto *flags = new QHBoxLayout;
    flags->addWidget(controls.name);
    flags->addWidget(controls.time);
    flags->addStretch();
    layout->addLayout(row(controls.label, flags));
    auto *text = new QHBoxLayout;
    text->addWidget(controls.suffix);
    text->addWidget(controls.text, 1);
    // An empty widget stands in for the label, so the text row starts in the same column as the
    // boxes above it.
    layout->addLayout(row(new QWidget(tab), text));
    return controls;
}

QWidget *AttendancePreviewSettings::buildStrangerTab()
{
    auto *tab = named<QWidget>(nullptr, "tab_2");
    auto *outer = new QVBoxLayout(tab);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *layout = new QVBoxLayout;
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(20);
    outer->addLayout(layout);
    m_labelPeriodStranger = named<QLabel>(tab, "label_3");
    // One entry fewer than the library's period box, as there is no attendance time choice. That
    // shifts the indexes by one, which showPreviewParm and savePreviewParm make up for.
    m_comboBoxPeriodStranger = combo(tab, "comboBoxPeriodStranger", 2);
    auto *period = new QHBoxLayout;
    period->addWidget(m_comboBoxPeriodStranger);
    layout->addLayout(row(m_labelPeriodStranger, period));
    m_labelVoice = named<QLabel>(tab, "label_8");
    m_checkBoxVoiceStrange = named<QCheckBox>(tab, "checkBoxVoiceStrange");
    m_lineEditVoiceStranger = named<QLineEdit>(tab, "lineEditVoiceStranger");
    m_lineEditVoiceStranger->setMinimumHeight(30);
    auto *voice = new QHBoxLayout;
    voice->addWidget(m_checkBoxVoiceStrange);
    voice->addWidget(m_lineEditVoiceStranger, 1);
    layout->addLayout(row(m_labelVoice, voice));
    outer->addStretch();
    return tab;
}

void AttendancePreviewSettings::initForm()
{
    m_label->setVisible(true);
    m_comboBoxCardSize->setVisible(true);
    setWidgetStyle(m_pushButtonOK, ButtonDefault);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
}

// Entries are renamed in place, so a language change keeps the current choice. Reordering them
// would change what stored settings mean: card size 0 is medium, 1 small and 2 large.
void AttendancePreviewSettings::initTranslation()
{
    m_label->setText(tr("TK_CardSize"));
    m_labelStranger->setText(tr("TK_Stranger"));
    m_tabWidget->setTabText(0, tr("TK_AttendanceLibrary"));
    m_tabWidget->setTabText(1, tr("TK_Stranger"));
    m_labelPeriod->setText(tr("TK_Period"));
    m_comboBoxPeriod->setItemText(0, tr("TK_AttendanceTime"));
    m_comboBoxPeriod->setItemText(1, tr("TK_AllDay"));
    m_comboBoxPeriod->setItemText(2, tr("TK_No"));
    m_signIn.label->setText(tr("TK_SignIn"));
    m_signOut.label->setText(tr("TK_SignOut"));
    m_other.label->setText(tr("TK_Other"));
    for (const TextControls *controls : { &m_signIn, &m_signOut, &m_other }) {
        controls->name->setText(tr("TK_Name"));
        controls->time->setText(tr("TK_Time"));
    }
    m_labelPeriodStranger->setText(tr("TK_Period"));
    // All day is entry 0 and no is entry 1 here, but 1 and 2 in the library's box.
    m_comboBoxPeriodStranger->setItemText(0, tr("TK_AllDay"));
    m_comboBoxPeriodStranger->setItemText(1, tr("TK_No"));
    m_labelVoice->setText(tr("TK_Voice"));
    m_pushButtonOK->setText(tr("TK_OK"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_comboBoxCardSize->setItemText(0, tr("TK_Medium"));
    m_comboBoxCardSize->setItemText(1, tr("TK_Small"));
    m_comboBoxCardSize->setItemText(2, tr("TK_Large"));
}

// Reads the configuration again and overwrites the controls, so entries left over from a cancelled
// edit are replaced.
void AttendancePreviewSettings::doAfterWidgetShow()
{
    m_parm = AppConfigHelper::getInstance()->getAttendanceConfig();
    showPreviewParm(m_parm);
}

// Sets the flag again on hiding, so that the next show starts with it set.
void AttendancePreviewSettings::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

void AttendancePreviewSettings::showText(const TextControls &controls, const AttendanceTextSetting &setting)
{
    controls.name->setChecked(setting.showName);
    controls.time->setChecked(setting.showTime);
    controls.suffix->setChecked(setting.showSuffix);
    controls.text->setText(AppTranslationHelper::translate(setting.suffixText));
}

// Counterpart of showText. The values are given by position and must keep the field order of
// AttendanceTextSetting: name, time, suffix flag, text. Trimming turns a field of blanks into an
// empty text.
AttendanceTextSetting AttendancePreviewSettings::readText(const TextControls &controls)
{
    return AttendanceTextSetting { controls.name->isChecked(), controls.time->isChecked(),
        controls.suffix->isChecked(), controls.text->text().trimmed() };
}

void AttendancePreviewSettings::showPreviewParm(const AttendancePreviewParm &parm)
{
    m_comboBoxCardSize->setCurrentIndex(parm.cardSize);
    m_comboBoxPeriod->setCurrentIndex(parm.library.period);
    m_widgetStranger->setToggled(parm.showStranger);
    showText(m_signIn, parm.library.signIn);
    showText(m_signOut, parm.library.signOut);
    showText(m_other, parm.library.other);
    // Stored values follow the library's numbering: 1 selects entry 0, all day, and 2 selects
    // entry 1, no. A stored 0 gives -1, which leaves the box without a selection.
    m_comboBoxPeriodStranger->setCurrentIndex(parm.periodStranger - 1);
    m_checkBoxVoiceStrange->setChecked(parm.stranger.showSuffix);
    m_lineEditVoiceStranger->setText(AppTranslationHelper::translate(parm.stranger.suffixText));
}

// Starts from a new record, so a field that has no control here gets its default. m_parm takes the
// values before the write, but the OK handler passes it on only if the write succeeded.
bool AttendancePreviewSettings::savePreviewParm()
{
    qDebug() << " AttendancePreviewSettings::savePreviewParm";
    AttendancePreviewParm parm;
    parm.cardSize = m_comboBoxCardSize->currentIndex();
    parm.showStranger = m_widgetStranger->isToggled();
    parm.library.period = m_comboBoxPeriod->currentIndex();
    parm.library.signIn = readText(m_signIn);
    parm.library.signOut = readText(m_signOut);
    parm.library.other = readText(m_other);
    // Undoes the shift made for display: entry 1 is stored as 2, and no selection, -1, becomes 0.
    parm.periodStranger = m_comboBoxPeriodStranger->currentIndex() + 1;
    // The stranger page has no name or time box, so both flags are stored as false.
    parm.stranger = AttendanceTextSetting { false, false, m_checkBoxVoiceStrange->isChecked(),
        m_lineEditVoiceStranger->text().trimmed() };
    m_parm = parm;
    return AppConfigHelper::getInstance()->setAttendanceConfig(parm);
}

// The order matters: write, tell the listeners, show the message, close. A failed write stops
// before the signal and leaves the dialog open with its entries. Without a parent, or with one
// that is not a BaseWidget, the cast gives null and the message goes to this dialog.
void AttendancePreviewSettings::on_pushButtonOK_clicked()
{
    // The toast tells what happened to the file: a failed write is no
    // success, and the screen keeps its settings.
    if (!savePreviewParm()) {
        setTips(tr("TK_SaveFail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    emit ParmChanged(m_parm);
    // Kept: the dialog closes, and the screen it belongs to says so.
    auto *page = qobject_cast<BaseWidget *>(parentWidget());
    (page ? page : static_cast<BaseWidget *>(this))->setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    closeDialog();
}

// Closes without reading the controls, so m_parm and the configuration stay as they were and
// ParmChanged is not sent.
void AttendancePreviewSettings::on_pushButtonCancel_clicked()
{
    closeDialog();
}

// Has the same effect as cancel: the entries are not stored.
void AttendancePreviewSettings::on_pushButtonClose_clicked()
{
    closeDialog();
}
