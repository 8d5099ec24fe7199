/*
 * Lays out one diagnosis card and opens the same diagnosis in a dialog on request. The constructor
 * builds the widgets and then runs initForm(), which fills in the values, creates the dialog and
 * leaves the translated texts to initTranslation(). The card's own copy of the data feeds these
 * steps and is handed to the dialog at each click.
 */
#include "HealthDynamicPic.h"

#include "HealthDynamicDlg.h"
#include "HealthTexts.h"
#include "StyleType.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Scales up as well as down and keeps the proportions: a 640 x 480 snapshot becomes 80 x 60 within
// 80 x 140. A missing or unreadable file leaves the pixmap null, which is what selects the
// substitute picture.
QPixmap HealthDynamicPic::cardPicture(const QString &path, const QSize &bound)
{
    QPixmap picture(path);
    if (picture.isNull())
        picture.load(QStringLiteral(":/images/default/ai/image_nodate.png"));
    return picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
    row->setSpacing(10);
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
        // Values (a diagnosis, a handler's name) wrap onto a second line
        // rather than being cut; captions stay whole on one.
        if (cell.column == 1) {
            label->setWordWrap(true);
            // With its width hint ignored, a long value does not widen the card; it takes the
            // width the grid gives it and wraps there. The time sits in column 0 and so is laid
            // out like a caption.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        grid->addWidget(label, cell.row, cell.column);
    }
    grid->setColumnStretch(1, 1);
    row->addLayout(grid, 1);
    m_buttonNext = new QPushButton(this);
    m_buttonNext->setObjectName(QStringLiteral("pushButtonNext"));
    m_buttonNext->setIcon(QIcon(QStringLiteral(":/images/default/charts/right.svg")));
    row->addWidget(m_buttonNext);
    outer->addLayout(row);
    connect(m_buttonNext, &QPushButton::clicked, this, &HealthDynamicPic::on_pushButtonNext_clicked);
    // Needs the named labels and the button in place. Called from a constructor, it runs this
    // class's version even for a derived card.
    initForm();
}

void HealthDynamicPic::initForm()
{
    // Narrow enough to leave the captions and values their room in the
    // dynamics column of a 1280 pixel wide window.
    findChild<QLabel *>(QStringLiteral("labelImg"))->setPixmap(cardPicture(m_info.picturePath, QSize(80, 140)));
    // One decimal throughout: 38 shows as 38.0 and 37.46 as 37.5.
    findChild<QLabel *>(QStringLiteral("labelTempValue"))->setText(QString::number(m_info.temperature, 'f', 1));
    HealthTexts::setPlainText(findChild<QLabel *>(QStringLiteral("labelProcessValue")), m_info.handler);
    findChild<QLabel *>(QStringLiteral("labelTimeValue"))->setText(m_info.time);
    setWidgetStyle(m_buttonNext, ButtonLight);
    // A child of the card, so it is destroyed with it; later clicks reuse this dialog.
    m_dialog = new HealthDynamicDlg(this);
    initTranslation();
}

void HealthDynamicPic::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTemp"))->setText(QObject::tr("TK_Temperature"));
    findChild<QLabel *>(QStringLiteral("labelIllnessReason"))->setText(QObject::tr("TK_IllnessReason"));
    findChild<QLabel *>(QStringLiteral("labelProcess"))->setText(QObject::tr("TK_HandlerPerson"));
    findChild<QLabel *>(QStringLiteral("labelIllnessReasonValue"))->setText(m_info.illnessText());
    setWindowTitle(QStringLiteral("Form"));
    m_buttonNext->setText(QString());
}

void HealthDynamicPic::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    QWidget::changeEvent(event);
}

void HealthDynamicPic::on_pushButtonNext_clicked()
{
    m_dialog->showDynamic(m_info);
}
