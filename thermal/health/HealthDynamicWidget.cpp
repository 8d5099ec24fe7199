/*
 * Shows a person's diagnoses as a list of cards that appear as their snapshots arrive.
 * queryDynamics() reads up to 50 diagnoses and starts a transfer for each that has a picture
 * address, a local path and a server handle. The reports come back through event() to
 * processTransEvent(), which turns a finished transfer into a card. m_downloads ties the two
 * halves together by task id: a report without an entry there is ignored, so cancelling must empty
 * it. Cards therefore stand in order of completion, not in the order of the answer.
 */
#include "HealthDynamicWidget.h"

#include "FileTransStateChangedEvent.h"
#include "HealthDynamicPic.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KPTClientHealthRecords.h"
#include "StyleType.h"
#include "ZizariSdk.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

HealthDynamicWidget::HealthDynamicWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("HealthDynamicWidget"));
    resize(400, 374);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(outer->contentsMargins().left(), 18, outer->contentsMargins().right(),
        outer->contentsMargins().bottom());
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("labelTitle"));
    outer->addWidget(title);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidgetDynamic"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_list, 1);
    initForm();
}

// The transfer tasks were given this widget, so they are cancelled before it goes.
HealthDynamicWidget::~HealthDynamicWidget()
{
    cancelDownloads();
}

void HealthDynamicWidget::initForm()
{
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("labelTitle")), LabelTitleLevel1);
    connect(m_list, &QListWidget::itemClicked, this, &HealthDynamicWidget::itemClicked);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget::item:hover{background-color:rgb(34,34,34)} QListWidget{background-color:transparent} "
        "QListWidget::item:selected{background-color:rgb(39, 97, 162)}"));
    initTranslation();
}

void HealthDynamicWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_Dynamic"));
}

void HealthDynamicWidget::cancelDownloads()
{
    if (m_downloads.empty())
        return;
    QList<int> ids;
    for (const auto &download : m_downloads)
        ids.append(download.first);
    // A report already on its way finds no entry once the map is emptied below, and is dropped.
    KPTClientFileTranser::getInstance()->cancelTransTask(ids);
    m_downloads.clear();
}

// Cancelling comes first, so that no transfer of the previous person can add a card to the emptied
// list.
void HealthDynamicWidget::clearDynamics()
{
    cancelDownloads();
    m_list->clear();
}

void HealthDynamicWidget::queryDynamics(int personId)
{
    // Done before the request, so a failed one leaves an empty list rather than another person's
    // cards.
    clearDynamics();
    OstrelGetOvertempDiagnosisRequestMessage request;
    request.person_id = personId;
    request.page_num = 1;
    request.page_size = kMaxCards;
    OstrelGetOvertempDiagnosisResponseMessage response;
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    if (!manager->getOvertempDiagnosis(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    m_diagnoses = response.diagnoses;
    for (const OvertempDiagnosis &diagnosis : m_diagnoses)
        startDownloadPic(diagnosis);
}

void HealthDynamicWidget::startDownloadPic(const OvertempDiagnosis &diagnosis)
{
    const QString address = QString::fromStdString(diagnosis.picture_url);
    if (address.isEmpty()) {
        qDebug() << "HealthDynamicWidget::startDownloadPic() url null";
        return;
    }
    const QString localPath = KPTClientAIManager::getUniqueLocalPicPath(address, false);
    if (localPath.isEmpty())
        return; // a name that would leave the picture folder
    // The folder has to exist before the task starts writing the picture into it.
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    const QString serverUid = QString::fromStdString(diagnosis.server_uid);
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(serverUid);
    if (handle <= 0) {
        qDebug() << "HealthDynamicWidget::startDownloadPic() getYXAServerHandle Error";
        setTips(QObject::tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    auto copy = std::make_unique<OvertempDiagnosis>(diagnosis);
    // In this copy picture_url changes its meaning from server address to local file;
    // processTransEvent() reads it as the card's picture path.
    copy->picture_url = localPath.toStdString();
    TransTaskInfo task;
    task.init(handle, { { localPath, address } }, 0, this, nullptr);
    task.retryTimes = 3;
    task.timeout = 3;
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    m_downloads[taskId] = std::move(copy);
}

HealthDynamicInfo HealthDynamicWidget::infoOf(const OvertempDiagnosis &diagnosis, const QString &localPath)
{
    HealthDynamicInfo info;
    // Any nonzero illness counts as serious. The key points to a string literal, so it outlives
    // the diagnosis and can be stored in the card.
    info.illnessKey = diagnosis.illness != 0 ? QT_TRANSLATE_NOOP("QObject", "TK_SeriousCold")
                                              : QT_TRANSLATE_NOOP("QObject", "TK_CommonCold");
    info.illnessReason = info.illnessText();
    info.handler = QString::fromStdString(KPT_TransDecrypt(diagnosis.handler));
    info.temperature = float(diagnosis.temperature);
    // Cuts out month and day by position: YYYY-MM-DD hh:mm gives MM-DD. A text of five characters
    // or fewer gives an empty one.
    info.time = QString::fromStdString(diagnosis.time).mid(5, 5);
    info.picturePath = localPath;
    return info;
}

void HealthDynamicWidget::processTransEvent(FileTransStateChangedEvent *event)
{
    const auto found = m_downloads.find(event->m_nTaskId);
    if (found == m_downloads.end())
        return; // cancelled: a query or a clear came after it
    if (event->m_nProgress == -1) {
        qDebug() << " HealthDynamicWidget::processTransEvent() download fail" << event->m_nTaskId;
        m_downloads.erase(found);
        return;
    }
    if (event->m_nProgress == 100 && event->m_nFileIndex == event->m_nFileCount) {
        // Taken out of the map first, because erase() would destroy the diagnosis that the card is
        // still to be made from.
        const std::unique_ptr<OvertempDiagnosis> diagnosis = std::move(found->second);
        m_downloads.erase(found);
        addDynamicItem(infoOf(*diagnosis, QString::fromStdString(diagnosis->picture_url)));
    }
}

void HealthDynamicWidget::addDynamicItem(const HealthDynamicInfo &info)
{
    // With 50 cards the last row, 49, goes and the new card brings the count back to 50.
    // takeItem() hands the item over without deleting it, hence the delete.
    if (m_list->count() >= kMaxCards) {
        QListWidgetItem *last = m_list->item(m_list->count() - 1);
        if (QWidget *card = m_list->itemWidget(last))
            card->deleteLater();
        delete m_list->takeItem(m_list->count() - 1);
    }
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(m_list->width() - 5, 150));
    m_list->insertItem(0, item);
    // The item must already be in the list, since the view attaches the widget to the item's row.
    m_list->setItemWidget(item, new HealthDynamicPic(info, this));
}

bool HealthDynamicWidget::event(QEvent *event)
{
    // The type number is what makes the cast valid.
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(static_cast<FileTransStateChangedEvent *>(event));
        return true;
    }
    return BaseWidget::event(event);
}

// Size hints are fixed numbers and have to follow the list's width. Qt holds back the resize event
// of a hidden widget until it is shown, so the resize() in the constructor does not lead here
// before m_list exists.
void HealthDynamicWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(m_list->width(), 150));
}

void HealthDynamicWidget::itemClicked(QListWidgetItem *item)
{
    m_list->setCurrentItem(item);
}
