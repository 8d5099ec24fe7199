/*
 * Builds and fills a dialog that shows one diagnosis larger than its card does. The constructor
 * gives the labels object names, and the later steps fetch them with findChild(), so a name must
 * stay the same in both places. showDynamic() fills in the values, keeps a copy of the diagnosis
 * and brings the dialog up; initTranslation() writes the captions and uses that copy to put the
 * illness text into the current language.
 */
#include "HealthDynamicDlg.h"

#include "HealthDynamicPic.h"
#include "HealthTexts.h"
#include "StyleType.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HealthDynamicDlg::HealthDynamicDlg(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("HealthDynamicDlg"));
    resize(410, 221);
    auto *outer = new QVBoxLayout(this);
    auto *column = new QVBoxLayout;
    outer->addLayout(column);
    auto *titleRow = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_buttonClose = new QPushButton(this);
    m_buttonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_buttonClose->setIcon(QIcon(QStringLiteral(":/images/default/servermanager/delete_16.png")));
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_buttonClose);
    column->addLayout(titleRow);
    auto *row = new QHBoxLayout;
    row->setSpacing(18);
    m_labelImg = new QLabel(this);
    m_labelImg->setObjectName(QStringLiteral("labelImg"));
    row->addWidget(m_labelImg);
    auto *grid = new QGridLayout;
    // Captions stand in column 0 and their values in column 1; the time has no caption and takes
    // column 0 of the last row.
    const struct {
        const char *name;
        int row;
        int column;
    } cells[] = { { "labelTemp", 0, 0 }, { "labelTempValue", 0, 1 }, { "labelIllnessReason", 1, 0 },
        { "labelIllnessReasonValue", 1, 1 }, { "labelProcess", 2, 0 }, { "labelProcessValue", 2, 1 },
        { "labelTimeValue", 3, 0 } };
    for (const auto &cell : cells) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(cell.name));
        grid->addWidget(label, cell.row, cell.column);
    }
    row->addLayout(grid);
    column->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_buttonOk = new QPushButton(this);
    m_buttonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_buttonOk->setMinimumWidth(80);
    buttons->addWidget(m_buttonOk);
    column->addLayout(buttons);
    connect(m_buttonOk, &QPushButton::clicked, this, &HealthDynamicDlg::on_pushButtonOk_clicked);
    connect(m_buttonClose, &QPushButton::clicked, this, &HealthDynamicDlg::on_pushButtonClose_clicked);
    setWidgetStyle(m_buttonOk, ButtonDefault);
    // Comes last because it writes to the labels and buttons without a null check, so they must
    // exist by now.
    initTranslation();
}

void HealthDynamicDlg::initForm()
{
    setWidgetStyle(m_buttonOk, ButtonDefault);
    initTranslation();
}

void HealthDynamicDlg::initTranslation()
{
    m_buttonOk->setText(QObject::tr("TK_Ok"));
    findChild<QLabel *>(QStringLiteral("labelTemp"))->setText(QObject::tr("TK_Temperature"));
    findChild<QLabel *>(QStringLiteral("labelIllnessReason"))->setText(QObject::tr("TK_IllnessReason"));
    findChild<QLabel *>(QStringLiteral("labelProcess"))->setText(QObject::tr("TK_HandlerPerson"));
    m_labelTitle->setText(QObject::tr("TK_AlarmConfirm: "));
    // Before the first showDynamic() the copy holds neither key nor text, so this leaves the label
    // empty.
    findChild<QLabel *>(QStringLiteral("labelIllnessReasonValue"))->setText(m_info.illnessText());
    setWindowTitle(QStringLiteral("Form"));
    m_buttonClose->setText(QString());
}

void HealthDynamicDlg::showDynamic(const HealthDynamicInfo &info)
{
    m_labelImg->setPixmap(HealthDynamicPic::cardPicture(info.picturePath));
    // Up to six significant digits without trailing zeros: 38.0 shows as 38 and 37.25 as 37.25,
    // whereas the card rounds to one decimal.
    findChild<QLabel *>(QStringLiteral("labelTempValue"))->setText(QString::number(info.temperature, 'g', 6));
    // Kept for initTranslation(), which runs without an argument and needs the key to translate
    // the illness again.
    m_info = info;
    findChild<QLabel *>(QStringLiteral("labelIllnessReasonValue"))->setText(info.illnessText());
    HealthTexts::setPlainText(findChild<QLabel *>(QStringLiteral("labelProcessValue")), info.handler);
    findChild<QLabel *>(QStringLiteral("labelTimeValue"))->setText(info.time);
    showInCenter();
}

void HealthDynamicDlg::on_pushButtonOk_clicked()
{
    closeDialog();
}

void HealthDynamicDlg::on_pushButtonClose_clicked()
{
    closeDialog();
}
