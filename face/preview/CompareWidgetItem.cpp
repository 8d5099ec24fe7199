/*
 * Shows one comparison result and reports it after a short delay. The form and the signal
 * connections are made once in the constructor; fill then writes m_info into the form, and setInfo
 * goes through the same fill to reuse the card. fill also stores the name, the temperature and the
 * limit state, and starts the single-shot timer whose timeout emits these stored values. Clicks on
 * the snapshot card lead to the add-person dialog or to a search signal with that card's picture
 * path.
 */
#include "CompareWidgetItem.h"

#include "EnterPerson.h"
#include "CuKPTClientUserManager.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "Piclab.h"

#include <AppTranslationHelper.h>
#include <CircleWidget.h>
#include <KPTClientAIManager.h>
#include <KptClient.h>

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the cards and read at each fill, so a change affects later fills and not a timer
// already running.
int s_recognitionDelayMs = CompareWidgetItem::kRecognitionDelayMs;
constexpr int kPersonCardKind = 1;

// Codes other than 1 and 2 give an empty text, so a caller that puts a slash in front tests the
// code first.
QString genderText(int gender)
{
    if (gender == 1)
        return QObject::tr("TK_Male");
    if (gender == 2)
        return QObject::tr("TK_female");
    return QString();
}

} // namespace

void CompareWidgetItem::setRecognitionDelayForTest(int delayMs)
{
    s_recognitionDelayMs = delayMs;
}

CompareWidgetItem::CompareWidgetItem(
    CompareCardInfo info, QWidget *parent, int snapCardKind, const Pictures &pictures)
    : BaseWidget(parent)
    , m_info(std::move(info))
{
    buildForm(snapCardKind);
    connect(m_widgetSrc, &Piclab::signalAdd, this, &CompareWidgetItem::slotPicLabClicked);
    connect(m_widgetSrc, &Piclab::signalSearch, this, &CompareWidgetItem::slotSearch);
    m_recognitionTimer = new QTimer(this);
    m_recognitionTimer->setSingleShot(true);
    connect(m_recognitionTimer, &QTimer::timeout, this, &CompareWidgetItem::slotSendFaceRecognition);
    // Comes last, because fill writes to the widgets and starts the timer made above.
    fill(pictures);
}

// The result is replaced first, since fill reads m_info. The snapshot card keeps the kind given to
// the constructor, so the pictures have to be scaled for that kind.
void CompareWidgetItem::setInfo(CompareCardInfo info, const Pictures &pictures)
{
    m_info = std::move(info);
    fill(pictures);
}

CompareWidgetItem::Pictures CompareWidgetItem::scalePictures(
    const QImage &snapshot, const QImage &person, int snapCardKind)
{
    const QSize size(kPictureWidth, kPictureHeight);
    // The snapshot is scaled for the kind given by the caller and the person for kind 1, matching
    // the kinds that buildForm sets.
    return { Piclab::scaledFor(snapshot, size, snapCardKind), Piclab::scaledFor(person, size, kPersonCardKind) };
}

void CompareWidgetItem::buildForm(int snapCardKind)
{
    setObjectName(QStringLiteral("CompareWidgetItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(325, 159);
    setMinimumSize(312, 122);
    setMaximumWidth(330);
    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(6, 11, 313, 144);
    auto *vertical = new QVBoxLayout(layoutWidget);
    vertical->setObjectName(QStringLiteral("verticalLayout_2"));
    vertical->setContentsMargins(0, 0, 10, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(4);
    vertical->addLayout(row);

    m_widgetSrc = new Piclab(layoutWidget);
    m_widgetSrc->setObjectName(QStringLiteral("widgetSrc"));
    m_widgetSrc->setMinimumSize(kPictureWidth, kPictureHeight);
    m_widgetSrc->setMaximumWidth(kPictureWidth);
    m_widgetSrc->setType(snapCardKind);
    row->addWidget(m_widgetSrc);

    auto *middle = new QVBoxLayout;
    middle->setObjectName(QStringLiteral("verticalLayout"));
    m_widgetCircle = new CircleWidget(layoutWidget);
    m_widgetCircle->setObjectName(QStringLiteral("widgetCircle"));
    m_widgetCircle->setMinimumSize(90, 90);
    m_widgetCircle->setMaximumWidth(90);
    middle->addWidget(m_widgetCircle);
    auto *temperature = new QHBoxLayout;
    temperature->setObjectName(QStringLiteral("horizontalLayout"));
    m_labelTemp = new QLabel(layoutWidget);
    m_labelTemp->setObjectName(QStringLiteral("labelTemp"));
    m_labelTemp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_labelTemp->setAlignment(Qt::AlignCenter);
    m_labelTemp->setTextFormat(Qt::RichText);
    temperature->addWidget(m_labelTemp, 0, Qt::AlignCenter);
    middle->addLayout(temperature);
    row->addLayout(middle);

    m_widgetDst = new Piclab(layoutWidget);
    m_widgetDst->setObjectName(QStringLiteral("widgetDst"));
    m_widgetDst->setMinimumSize(kPictureWidth, kPictureHeight);
    m_widgetDst->setMaximumWidth(kPictureWidth);
    m_widgetDst->setType(kPersonCardKind);
    row->addWidget(m_widgetDst);

    m_labelAnalyseRs = new QLabel(layoutWidget);
    m_labelAnalyseRs->setObjectName(QStringLiteral("labelAnalyseRs"));
    vertical->addWidget(m_labelAnalyseRs);
}

QString CompareWidgetItem::ageText(const QString &birthday, const QDate &today)
{
    const QDateTime born = QDateTime::fromString(birthday, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!born.isValid())
        return QString();
    // A birth in June 1990 with today in March 2024 gives 34 here, and the month test below takes
    // it to 33.
    int age = today.year() - born.date().year();
    if (today.month() < born.date().month())
        --age;
    return age >= 1 && age <= 100 ? QString::number(age) : QString();
}

// Runs for a new card and for a reused one, so each branch has to set or clear what an earlier
// result may have left behind. The references below point into m_info, which therefore must not be
// replaced during the call.
void CompareWidgetItem::fill(const Pictures &pictures)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const OstrelSnapTargetSource &source = m_info.snap.source;
    const std::string &channelUid = source.channel_uid;
    const OstrelCompareInfo &match = m_info.match;
    const QString snapshotPath = QString::fromStdString(source.snap_url);
    const QString personPath = QString::fromStdString(match.person_url);

    // The search button needs both a registered search page and the user's right to it. This is
    // tested at each fill, so a change of rights reaches a card with its next result.
    m_widgetSrc->setSearchButtonEnabled(FunctionPageRegistry::hasPage(AISearch)
        && CuKPTClientUserManager::getInstance()->hasMenuPrivilege(AISearch));
    // Both pictures are read and scaled off the GUI thread: beforehand, or
    // by the cards themselves.
    if (pictures.isComplete()) {
        m_widgetSrc->setScaledPicture(snapshotPath, pictures.snapshot);
        m_widgetDst->setScaledPicture(personPath, pictures.person);
    } else {
        m_widgetSrc->setPictureAsync(snapshotPath);
        m_widgetDst->setPictureAsync(personPath);
    }
    m_widgetSrc->setSecondLabelText(manager->getOrgaNameByChannelUid(channelUid));
    m_widgetSrc->setThirdLabelText(KptClient::getInstance()->getDisplayName(channelUid));

    // Cleared first, because the timer reports both values even when the source has no valid
    // temperature; a reused card would otherwise report the previous result's value.
    m_temperature.clear();
    m_isOverTemperature = false;
    if (source.temperature_valid == 1) {
        // The temperature is converted twice: this text is coloured for the label, the one made
        // with false is kept for the signal.
        const QString text = KPTClientAIManager::convertTemperature(float(source.temperature), true);
        const QColor colour = source.alarm_flag == 1 ? QColor(Qt::red) : QColor(0, 255, 0);
        m_labelTemp->setText(getColorText(text, colour));
        m_labelTemp->setVisible(true);
        m_temperature = KPTClientAIManager::convertTemperature(float(source.temperature), false);
        m_isOverTemperature = source.alarm_flag == 1;
    } else {
        m_labelTemp->setVisible(false);
    }

    // This id marks an unregistered person: the name stays empty, gender and age come from the
    // snapshot and not from the archive, and the gauge shows 0.
    const bool isStranger = match.person_id == -99999;
    m_widgetDst->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (isStranger) {
        m_widgetDst->setSecondLabelText(tr("TK_unregistered"));
        m_widgetDst->setSecondLabelToolTip(QString());
        m_widgetDst->setToolTip(QString());
        m_name.clear();
        QString third = genderText(m_info.snap.gender);
        const float age = m_info.snap.age;
        // An age outside this range is left out. A whole number is written without decimals: 35.0
        // becomes 35.
        if (age > 0 && age <= 100)
            third += QLatin1Char('/') + QString::number(double(age), 'g', 6);
        m_widgetDst->setThirdLabelText(third);
    } else {
        const OstrelPersonGroup group = manager->getPersonGroupById(match.group_id);
        const OstrelPersonGroup parentGroup = manager->getPersonGroupById(group.get_parent_id());
        const QString groupName = AppTranslationHelper::translate(QString::fromStdString(group.get_group_name()));
        const QString parentName
            = AppTranslationHelper::translate(QString::fromStdString(parentGroup.get_group_name()));
        // A group with the same name as its parent is shown once: Staff under Staff gives Staff,
        // while Staff under Office gives Office/Staff.
        const QString groupText = groupName == parentName ? groupName : parentName + QLatin1Char('/') + groupName;
        m_widgetDst->setSecondLabelText(groupText);
        m_widgetDst->setSecondLabelToolTip(manager->getPersonGroupFullName(match.group_id));
        // The paragraph tag makes the tool tip rich text, so the escaped characters show as
        // themselves.
        m_widgetDst->setToolTip(QStringLiteral("<p>%1</p>").arg(groupText.toHtmlEscaped()));
        const QString name = QString::fromStdString(match.archive.get_name());
        QString third = name;
        const int gender = match.archive.get_gender();
        if (gender == 1 || gender == 2)
            third += QLatin1Char('/') + genderText(gender);
        const QString age = ageText(QString::fromStdString(match.archive.get_birthday()), QDate::currentDate());
        if (!age.isEmpty())
            third += QLatin1Char('/') + age;
        m_widgetDst->setThirdLabelText(third);
        m_name = name;
    }

    // The fraction becomes a percentage and the remainder is cut off, not rounded: 0.875 gives 87.
    const int value = isStranger ? 0 : int(match.similarity * 100);
    m_widgetCircle->setCircleInfo(value, QString::fromStdString(source.snap_time).right(8), Qt::white,
        QColor(42, 43, 49), QColor(42, 43, 49), Qt::transparent, Qt::cyan);
    m_labelAnalyseRs->hide();
    // Starting a running timer restarts it, so a card filled again within the delay reports just
    // the newer result.
    m_recognitionTimer->start(s_recognitionDelayMs);
}

void CompareWidgetItem::slotSearch()
{
    if (auto *card = qobject_cast<Piclab *>(sender()))
        emit signalSearch(card->getPicPath());
}

void CompareWidgetItem::slotPicLabClicked()
{
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card)
        return;
    // The dialog is made at the first click and used again later. The QPointer turns null if the
    // dialog is deleted, and the next click then makes a new one.
    if (!m_enterPerson)
        m_enterPerson = new EnterPerson(this);
    m_enterPerson->setPicture(card->getPicPath());
    m_enterPerson->setPersonId(-1, QString());
}

void CompareWidgetItem::slotSendFaceRecognition()
{
    emit faceRecognitionSuccess(m_name, m_temperature, m_isOverTemperature);
}
