/*
 * Builds a small dialog in code: a row with picture, title and close button, then a summary, a
 * version and a legal line. The constructor calls buildForm first, because initForm styles, fills
 * and connects the labels and the button created there. The texts are set in fillTexts alone, so a
 * language change can repeat that step without building or connecting anything again.
 */
#include "About.h"

#include "AppConfigHelper.h"
#include "StyleType.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kSummaryPointSize = 18;

// Returns a new item at each call, because the layout it is added to takes ownership and deletes
// it.
QSpacerItem *fixedHeightSpacer()
{
    return new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace

About::About(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
}

void About::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("About"));
    resize(466, 194);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // Only the bottom margin keeps the style's value.
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(5, 5, 5, margins.bottom());
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QMargins gridMargins = grid->contentsMargins();
    grid->setContentsMargins(15, gridMargins.top(), gridMargins.right(), gridMargins.bottom());

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("label"));
    m_pictureLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pictureLabel->setPixmap(QPixmap(QStringLiteral(":/images/default/sys/drop_about.png")));
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Titlelab"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/images/default/main/window_close.png")));

    // The vendor line asks for the application font's family: fontconfig
    // serves it from the installed CJK font, so Chinese names draw too.
    QFont summaryFont(QApplication::font().family(), kSummaryPointSize, QFont::Normal);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summarylab"));
    m_summaryLabel->setAlignment(Qt::AlignCenter);
    // The style sheet below overrides this font where it names family and size, so both are built
    // from the same values to agree.
    m_summaryLabel->setFont(summaryFont);
    m_summaryLabel->setStyleSheet(
        QStringLiteral("color: rgb(44, 172, 206); font-family: \"%1\"; font-size: %2pt;")
            .arg(summaryFont.family())
            .arg(kSummaryPointSize));
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("versionlab"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_legalLabel = new QLabel(this);
    m_legalLabel->setObjectName(QStringLiteral("legalLabel"));
    m_legalLabel->setAlignment(Qt::AlignCenter);

    grid->addWidget(m_pictureLabel, 0, 0);
    grid->addWidget(m_titleLabel, 0, 1);
    // Spans columns 2 and 3 and takes the spare width, which pushes the close button to the right
    // edge.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2, 1, 2);
    grid->addItem(fixedHeightSpacer(), 0, 4);
    grid->addWidget(m_closeButton, 0, 5, Qt::AlignRight);
    grid->addItem(fixedHeightSpacer(), 1, 0, 1, 6);
    grid->addWidget(m_summaryLabel, 2, 0, 1, 6);
    grid->addItem(fixedHeightSpacer(), 3, 1);
    grid->addWidget(m_versionLabel, 4, 0, 1, 6);
    grid->addWidget(m_legalLabel, 5, 0, 1, 6);
    // The stretches add up to 8 (five rows of 1 and row 2 with 3), so the summary row gets the
    // largest share of the spare height.
    for (int row = 0; row <= 5; ++row)
        grid->setRowStretch(row, row == 2 ? 3 : 1);
    column->addLayout(grid);
}

void About::initForm()
{
    setWidgetStyle(m_versionLabel, LabelContent);
    setWidgetStyle(m_legalLabel, LabelContent);
    fillTexts();
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void About::initTranslation()
{
    fillTexts();
}

void About::fillTexts()
{
    // Taken once as a copy, so the version, vendor and legal lines come from one reading.
    const AppConfigGlobal global = AppConfigHelper::getInstance()->getGlobalConfig();
    m_titleLabel->setText(QObject::tr("TK_AboutSoftware"));
    m_versionLabel->setText(QObject::tr("TK_version") + global.Version);
    m_summaryLabel->setText(global.Vender);
    m_legalLabel->setText(QObject::tr("TK_Copyright") + QLatin1Char(' ')
        + QString::number(QDate::currentDate().year()) + QLatin1Char(' ') + global.Manufactor
        + QLatin1Char('.'));
}

void About::doEnterKeyPress()
{
    close();
}

void About::doEscKeyPress()
{
    close();
}
