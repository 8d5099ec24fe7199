#include "HealthDynamicPic.h"

#include "HealthDynamicDlg.h"
#include "HealthTexts.h"
#include "StyleType.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

QPixmap HealthDynamicPic::cardPicture(const QString &path)
{
    QPixmap picture(path);
    if (picture.isNull())
        picture.load(QStringLiteral(":/images/default/ai/image_nodate.png"));
    return picture.scaled(100, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

HealthDynamicPic::HealthDynamicPic(const HealthDynamicInfo &info, QWidget *parent)
    : QWidget(parent)
    , m_info(info)
{
    setObjectName(QStringLiteral("HealthDynamicPic"));
    resize(429, 230);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(18);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("labelImg"));
    row->addWidget(image);
    auto *grid = new QGridLayout;
    const struct {
        const char *name;
        int row;
        int column;
    } cells[] = { // one caption and its value a row: four columns cut the captions on a card
        { "labelTemp", 0, 0 }, { "labelTempValue", 0, 1 }, { "labelIllnessReason", 1, 0 },
        { "labelIllnessReasonValue", 1, 1 }, { "labelProcess", 2, 0 }, { "labelProcessValue", 2, 1 },
        { "labelTimeValue", 3, 0 }
    };
    for (const auto &cell : cells) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(cell.name));
        grid->addWidget(label, cell.row, cell.column);
    }
    row->addLayout(grid);
    row->addStretch();
    m_buttonNext = new QPushButton(this);
    m_buttonNext->setObjectName(QStringLiteral("pushButtonNext"));
    m_buttonNext->setIcon(QIcon(QStringLiteral(":/images/default/charts/right.svg")));
    row->addWidget(m_buttonNext);
    outer->addLayout(row);
    connect(m_buttonNext, &QPushButton::clicked, this, &HealthDynamicPic::on_pushButtonNext_clicked);
    initForm();
}

void HealthDynamicPic::initForm()
{
    findChild<QLabel *>(QStringLiteral("labelImg"))->setPixmap(cardPicture(m_info.picturePath));
    findChild<QLabel *>(QStringLiteral("labelTempValue"))->setText(QString::number(m_info.temperature, 'f', 1));
    findChild<QLabel *>(QStringLiteral("labelIllnessReasonValue"))->setText(m_info.illnessReason);
    HealthTexts::setPlainText(findChild<QLabel *>(QStringLiteral("labelProcessValue")), m_info.handler);
    findChild<QLabel *>(QStringLiteral("labelTimeValue"))->setText(m_info.time);
    setWidgetStyle(m_buttonNext, ButtonLight);
    m_dialog = new HealthDynamicDlg(this);
    initTranslation();
}

void HealthDynamicPic::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTemp"))->setText(QObject::tr("TK_Temperature"));
    findChild<QLabel *>(QStringLiteral("labelIllnessReason"))->setText(QObject::tr("TK_IllnessReason"));
    findChild<QLabel *>(QStringLiteral("labelProcess"))->setText(QObject::tr("TK_HandlerPerson"));
    setWindowTitle(QStringLiteral("Form"));
    m_buttonNext->setText(QString());
}

void HealthDynamicPic::on_pushButtonNext_clicked()
{
    m_dialog->showDynamic(m_info);
}
