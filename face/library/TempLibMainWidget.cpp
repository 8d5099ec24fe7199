/*
 * Shows one page of the temporary library as table rows and as picture cards, and keeps it current
 * with a timer. Page requests pass through slotGoToPage, which lets one loadPage run at a time and
 * parks the latest other request. loadPage asks the platform, fills the rows, makes or reuses the
 * cards and queues missing pictures, whose results arrive in event() and are matched through
 * m_tasks and m_loadSerial. m_cards, m_cardFaces and m_cardOrder describe the same cards and must
 * change together. Enrolment, settings, filter and the switch lead back to reloadFirstPage once
 * they succeed.
 */
#include "TempLibMainWidget.h"

#include "EnterPerson.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "Piclab.h"
#include "StyleType.h"
#include "TempLibBatchAdd.h"
#include "TempLibFilterDlg.h"
#include "TempLibSetDialog.h"
#include "TransTaskInfo.h"
#include "ZqFlowView.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqSwitchControl.h"
#include "ZqTableView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kTempLibKind = 3;
// The privilege bit that permits changing the settings; kAllRights is the sum of the four bits 1,
// 2, 4 and 8.
constexpr int kEditRight = 4;
constexpr int kAllRights = 15;
// A page size under 10 is replaced by kFallbackPageSize and not raised to 10: a request for 5
// becomes 50.
constexpr int kMinPageSize = 10;
constexpr int kFallbackPageSize = 50;
constexpr qint64 kEventSliceMs = 10;
} // namespace

TempLibMainWidget::TempLibMainWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void TempLibMainWidget::buildForm()
{
    setObjectName(QStringLiteral("TempLibMainWidget"));
    resize(888, 481);
    auto *outer = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelEnableAutoAdd = new QLabel(this);
    m_labelEnableAutoAdd->setObjectName(QStringLiteral("labelEnableAutoAdd"));
    m_switch = new ZqSwitchControl(this);
    m_switch->setObjectName(QStringLiteral("widgetSwitchAutoAdd"));
    m_switch->setMinimumWidth(45);
    m_switch->setMaximumSize(45, 25);
    header->addWidget(m_labelTitle);
    header->addStretch();
    header->addWidget(m_labelEnableAutoAdd);
    header->addWidget(m_switch);
    outer->addLayout(header);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    setWidgetStyle(line, FrameCutLine);
    outer->addWidget(line);

    auto *tools = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls, with the stretch
    // between the two groups, is the order on screen.
    auto toolButton = [this, tools](const char *name, const char *icon) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(QIcon(QLatin1String(icon)));
        button->setMinimumSize(80, 30);
        setWidgetStyle(button, ButtonLight);
        tools->addWidget(button);
        return button;
    };
    m_pushButtonBatchEnroll = toolButton("pushButtonBatchEnroll", ":/images/default/ai/move_16.png");
    m_pushButtonTempLibSet = toolButton("pushButtonTempLibSet", ":/images/black/main/set.png");
    m_pushButtonFilter = toolButton("pushButtonFilter", ":/images/default/devmanage/sheet_filter.png");
    tools->addStretch();
    auto modeButton = [this, tools](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(30, 30);
        tools->addWidget(button);
        return button;
    };
    m_listPushButton = modeButton("listPushButton");
    m_listPushButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/list_mode.png")));
    m_marginPushButton = modeButton("marginPushButton");
    m_marginPushButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/picture_mode.png")));
    outer->addLayout(tools);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_table = new ZqTableView(m_stackedWidget);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    m_flowView = new ZqFlowView(m_stackedWidget, QMargins(60, 30, 60, 10), 20, 20, 20);
    m_flowView->setObjectName(QStringLiteral("widgetPicMode"));
    m_stackedWidget->addWidget(m_table);
    m_stackedWidget->addWidget(m_flowView);
    outer->addWidget(m_stackedWidget, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    outer->addWidget(m_pageTool);

    connect(m_pushButtonBatchEnroll, &QPushButton::clicked, this,
        &TempLibMainWidget::on_pushButtonBatchEnroll_clicked);
    connect(m_pushButtonTempLibSet, &QPushButton::clicked, this,
        &TempLibMainWidget::on_pushButtonTempLibSet_clicked);
    connect(m_pushButtonFilter, &QPushButton::clicked, this, &TempLibMainWidget::on_pushButtonFilter_clicked);
    connect(m_listPushButton, &QPushButton::clicked, this, &TempLibMainWidget::on_listPushButton_clicked);
    connect(m_marginPushButton, &QPushButton::clicked, this, &TempLibMainWidget::on_marginPushButton_clicked);
}

void TempLibMainWidget::initForm()
{
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this,
        &TempLibMainWidget::slotOperatorButtonClicked);
    m_enterPerson = new EnterPerson(this);
    connect(m_enterPerson, &EnterPerson::signalAddPerson, this, &TempLibMainWidget::slotAddPersonFinished);
    {
        // Blocked signals keep this starting state from being taken for a user's choice.
        const QSignalBlocker blocker(m_switch);
        m_switch->setToggled(false);
    }
    m_labelEnableAutoAdd->setText(tr("TK_NoUse"));
    connect(m_switch, &ZqSwitchControl::toggled, this, &TempLibMainWidget::slot_autoAddLibEnabled);
    m_filterDlg = new TempLibFilterDlg(this);
    connect(m_filterDlg, &TempLibFilterDlg::startFilterSearch, this, &TempLibMainWidget::slotStartFilterSearch);
    m_stackedWidget->setCurrentWidget(m_flowView);
    m_loading = new ZqLoaddingWidget(this);
    m_refreshTimer = new QTimer(this);
    // The timer is only prepared here; loadTempLib and doAfterWidgetShow start it.
    m_refreshTimer->setInterval(kRefreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &TempLibMainWidget::slot_refreshUI);
    // The headers have to exist before initTranslation, which updates their texts.
    m_table->initHeaders(columns(), true, OperatorAdd, true);
    initTranslation();
}

// The order must match the cells loadPage puts into a row: number, name, device, occurrences, last
// time. The sixth column holds the operator button and has no cell there. Numbers are sorted as
// integers, since as text 10 would come before 9.
QList<ZqTableColumn> TempLibMainWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_Name"), 0.25, SortText }, { tr("TK_Device"), 0.25, SortText },
        { tr("TK_Occurs"), 0.25, SortInt }, { tr("TK_LastOccurTime"), 0.25, SortDateTime },
        { tr("TK_Operator"), 0.1, SortText } };
}

void TempLibMainWidget::initTranslation()
{
    m_table->updateHeaders(columns());
    m_labelTitle->setText(tr("TK_TempLib"));
    m_pushButtonTempLibSet->setText(tr("TK_Set"));
    m_pushButtonBatchEnroll->setText(tr("TK_BatchEnroll"));
    m_pushButtonFilter->setText(tr("TK_Filter"));
    // This text depends on the switch, so it is chosen again from the current state.
    m_labelEnableAutoAdd->setText(m_switch->isToggled() ? tr("TK_Use") : tr("TK_NoUse"));
    m_pageTool->initTranslation();
}

void TempLibMainWidget::loadTempLib()
{
    // start() also restarts a running timer, so the next refresh comes a full interval after this
    // load.
    m_refreshTimer->start();
    reloadFirstPage();
}

void TempLibMainWidget::reloadFirstPage()
{
    slotGoToPage(1, m_pageTool->getPageSize());
}

void TempLibMainWidget::doAfterWidgetShow()
{
    // A running timer is left alone, because start() would begin its interval again.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void TempLibMainWidget::doAfterWidgetHide()
{
    // A hidden page sends no refresh requests; the next show starts the timer again.
    if (m_refreshTimer->isActive())
        m_refreshTimer->stop();
    setFirstShowFlag(true);
}

void TempLibMainWidget::slot_refreshUI()
{
    // The page tool counts from 0 and the requests from 1: index 2 asks for page 3.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}

// A person's faces are grouped by server uid, and the first path of the first group is taken.
// Without faces the result is empty and serverUid stays as the caller set it. A group with no path
// sets serverUid but still returns an empty text, so a caller that needs both has to test both.
QString TempLibMainWidget::firstFace(const ST_TempGroupPerson &person, QString *serverUid)
{
    if (person.faces.empty())
        return QString();
    const auto &first = *person.faces.begin();
    if (serverUid)
        *serverUid = QString::fromStdString(first.first);
    return first.second.empty() ? QString() : QString::fromStdString(first.second.front());
}

void TempLibMainWidget::slotGoToPage(int page, int pageSize)
{
    if (m_isLoading) {
        // The load in progress lets events through; a second one would pull
        // its persons and cards away. The latest request waits for it.
        m_hasPendingLoad = true;
        m_pendingPage = page;
        m_pendingSize = pageSize;
        return;
    }
    m_isLoading = true;
    loadPage(page, pageSize);
    m_isLoading = false;
    // Of several requests made during a load the last one wins: asked for page 3 and then 4, it
    // goes to 4. The call is queued, so this one returns first and loads do not nest. With this as
    // its context it is dropped if the widget is destroyed meanwhile.
    if (m_hasPendingLoad) {
        m_hasPendingLoad = false;
        QMetaObject::invokeMethod(
            this, [this, page = m_pendingPage, size = m_pendingSize] { slotGoToPage(page, size); },
            Qt::QueuedConnection);
    }
}

void TempLibMainWidget::loadPage(int page, int pageSize)
{
    ++m_loadCount;
    // The serial is stored with each download, so a picture that arrives after the next load has
    // begun can be told from a current one.
    const int load = ++m_loadSerial;
    m_loading->startLoadding(0);
    checkSetPrivilege();
    if (page < 1)
        page = 1;
    if (pageSize < kMinPageSize)
        pageSize = kFallbackPageSize;
    ST_TempGroupRetrievalParam retrieval;
    retrieval.threshold = m_filter.occurs < 0 ? 0 : m_filter.occurs;
    retrieval.query_kind = 1;
    retrieval.channel_uids = m_filter.channelUids;
    // Kind 2 goes with a time range, kind 1 without. The start time alone decides, because the
    // filter window sets both times or neither.
    if (!m_filter.startTime.isEmpty()) {
        retrieval.start_time = m_filter.startTime.toStdString();
        retrieval.end_time = m_filter.endTime.toStdString();
        retrieval.query_kind = 2;
    }
    // A reload of the page shown (the refresh every minute) keeps the rows
    // and cards on screen until the answer is known: when it lists the same
    // strangers, rows and cards stay and are only reset as new ones would
    // be. Any other load empties the page first.
    const bool isReload = m_hasLoaded && page == m_lastPage && pageSize == m_lastSize
        && retrieval.threshold == m_lastRetrieval.threshold && retrieval.query_kind == m_lastRetrieval.query_kind
        && retrieval.start_time == m_lastRetrieval.start_time && retrieval.end_time == m_lastRetrieval.end_time
        && retrieval.channel_uids == m_lastRetrieval.channel_uids;
    // From here on these values describe this load; the comparison above needed those of the one
    // before.
    m_hasLoaded = true;
    m_lastPage = page;
    m_lastSize = pageSize;
    m_persons.clear();
    // Cleared on a reload too, so event() ignores pictures still coming for the last load. Such a
    // card has no picture path yet, or no local file, and keepCards refuses it; the full pass
    // below then shows the picture or queues it again.
    m_tasks.clear();
    if (!isReload) {
        spareCards();
        clearRows();
    }
    m_lastRetrieval = retrieval;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetTemporaryGroupInfoRequestMessage request;
    request.setRetrievalParam(retrieval);
    request.page_num = page;
    request.page_size = pageSize;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetTemporaryGroupInfoResponseMessage response;
    if (!manager->getTemporaryGroupInfo(request, response)) {
        setTips(tr("TK_GetPersonFailed :") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        // After a failed request both views are empty and so are m_shownRows and m_cardOrder. The
        // next refresh compares against nothing and builds whatever it lists.
        clearRows();
        // spareCards takes the cards out of the view and dropSpareCards deletes them; together
        // they empty the card page.
        spareCards();
        dropSpareCards();
        m_loading->stopLoadding();
        return;
    }
    // Disconnected while the page information is set, so that a signal from the tool itself does
    // not come back as another page request. The connect below is also the one that first links
    // the tool to this page.
    disconnect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &TempLibMainWidget::slotGoToPage);
    const auto &paging = manager->m_objPageInfo;
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &TempLibMainWidget::slotGoToPage);

    const bool isOn = response.auto_add == 1;
    setAutoAddState(isOn);
    // With automatic adding off the page stays empty, whatever persons the answer holds.
    if (!isOn) {
        clearRows();
        spareCards();
        dropSpareCards();
        m_loading->stopLoadding();
        return;
    }
    QList<ZqTableDataList> rows;
    // Row numbers run on across pages: page 3 with 50 a page starts at (3 - 1) * 50 + 1 = 101.
    // rows.size() is read before the row is appended, so the first row gets 101 and the second
    // 102.
    const int first = (page - 1) * pageSize + 1;
    for (const ST_TempGroupPerson &person : response.persons) {
        m_persons.append(person);
        QStringList devices;
        for (const std::string &uid : person.channel_uids) {
            // A channel the client does not know, perhaps since removed, is shown by its uid.
            const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
            devices << (channel ? QString::fromStdString(channel->get_channel_name()) : QString::fromStdString(uid));
        }
        ZqTableData number;
        number.checkable = true;
        number.text = QString::number(first + rows.size());
        // The id is the row's key: the operator button and the batch selection find the person in
        // m_persons by it.
        number.key = QString::number(person.id);
        ZqTableData name;
        name.text = QString::fromStdString(person.name);
        ZqTableData device;
        device.text = devices.join(QLatin1Char(','));
        ZqTableData occurs;
        occurs.text = QString::number(person.occurrence_count);
        ZqTableData last;
        last.text = QString::fromStdString(person.last_occur_time);
        rows.append({ number, name, device, occurs, last });
    }
    if (isReload && rowsOf(rows) == m_shownRows) {
        // As the same rows built anew: none ticked, at the top.
        m_table->uncheckAll();
        m_table->tableWidget()->clearSelection();
        m_table->setVerticalScrollValue(0);
    } else {
        // m_shownRows is renewed together with the table, because the next reload compares against
        // it to decide whether the rows can stay.
        m_table->setTableData(rows);
        m_shownRows = rowsOf(rows);
    }

    // Paging is locked while pictures are on their way; finishPaging unlocks it once
    // m_isLastQueued is set and m_tasks is empty.
    m_pageTool->setPageEnabled(false);
    m_isLastQueued = false;
    const QList<ST_TempGroupPerson> persons = m_persons;
    // When the cards can stay, nothing has been queued in this load and m_tasks is still empty, so
    // finishPaging unlocks the paging at once.
    if (isReload && keepCards(persons)) {
        m_isLastQueued = true;
        finishPaging();
        m_loading->stopLoadding();
        return;
    }
    // On a reload the cards are still in view up to here. Now they go spare, and addPicCard takes
    // back those whose face is unchanged.
    spareCards();
    // The load lets pending events through as it goes: after the first
    // person, then whenever kEventSliceMs have passed (each pass lays out
    // and paints the growing card view, so once a person is too often).
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // m_loadSerial moves when another load starts, and this one then stops adding cards.
    for (int i = 0; i < persons.size() && load == m_loadSerial; ++i) {
        // Every stranger of the page has his card, in the table's order; a
        // face still to be fetched comes in when it arrives, and one that
        // cannot be fetched leaves the card's empty picture.
        const ST_TempGroupPerson &person = persons.at(i);
        // The card comes before the download, because event() looks for it by person id when the
        // picture arrives.
        addPicCard(person);
        const QString face = firstFace(person);
        if (!face.isEmpty() && !hasLocalCopy(person))
            downloadPic(face, person, false);
        if (i == 0 || sinceEvents.elapsed() >= kEventSliceMs) {
            // Clicks and the refresh timer can run in here. Their page requests are parked by
            // slotGoToPage, since m_isLoading is still set.
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    if (load == m_loadSerial) {
        dropSpareCards();
        // Every picture of the page is queued: the paging comes back when the
        // last of them ends, or now when none is outstanding.
        m_isLastQueued = true;
        finishPaging();
    }
    m_loading->stopLoadding();
}

// Table and m_shownRows must be emptied together: with the old texts left, a reload with the same
// persons would keep rows that are gone.
void TempLibMainWidget::clearRows()
{
    m_table->clearTable();
    m_shownRows.clear();
}

// Makes one text of each row, keys included, so two fills can be compared. A count that goes from
// 4 to 5 changes the text, and the reload then sets the table again.
QStringList TempLibMainWidget::rowsOf(const QList<ZqTableDataList> &rows)
{
    QStringList texts;
    for (const ZqTableDataList &row : rows) {
        QStringList cells;
        for (const ZqTableData &cell : row)
            cells << cell.key << cell.text;
        // The separator keeps cell borders visible in the text: 1 and 23 would otherwise read the
        // same as 12 and 3.
        texts << cells.join(QChar(0x1f));
    }
    return texts;
}

bool TempLibMainWidget::keepCards(const QList<ST_TempGroupPerson> &persons)
{
    // The cards a fresh load would make, in its order, must be the cards
    // shown, for the same faces, each face that can be fetched already
    // shown; a face still to be fetched means a new load.
    QList<QPair<Piclab *, ST_TempGroupPerson>> kept;
    QSet<int> carded;
    for (const ST_TempGroupPerson &person : persons) {
        if (carded.contains(person.id))
            continue; // one card a person
        if (kept.size() >= m_cardOrder.size())
            return false;
        // Cards are compared by position. If the page shows persons 7, 8 and 9 and the answer
        // lists 7 and 9, then 9 meets the card of 8 and the reload makes the cards again.
        Piclab *card = m_cardOrder.at(kept.size());
        if (m_cards.value(card).id != person.id || m_cardFaces.value(person.id) != firstFace(person))
            return false;
        // An empty path means that the face cannot be fetched, so the card is accepted with its
        // empty picture.
        const QString path = localFacePath(person);
        if (!path.isEmpty() && (!hasLocalCopy(person) || card->getPicPath() != path))
            return false;
        carded.insert(person.id);
        kept.append({ card, person });
    }
    // Cards left over mean that somebody has gone from the page.
    if (kept.size() != m_cardOrder.size())
        return false;
    // Cards are touched only after the whole list has passed, so a refusal halfway leaves them as
    // they were.
    for (const auto &pair : kept)
        resetCard(pair.first, pair.second);
    return true;
}

void TempLibMainWidget::resetCard(Piclab *card, const ST_TempGroupPerson &person)
{
    if (card->formCheckBox())
        card->formCheckBox()->setChecked(false);
    card->setFirstLabelText(QString::fromStdString(person.name));
    card->setSnapCountText(QString::number(person.occurrence_count));
    // Replaces the stored person as well, so that enrolling from a kept card uses the data of the
    // latest answer.
    m_cards.insert(card, person);
}

void TempLibMainWidget::spareCards()
{
    // The cards leave the view but are kept, hidden, for this load: a
    // person whose card shows the same face gets that card back (a reload
    // every minute would otherwise build every card anew, which costs far
    // more than the page's request).
    dropSpareCards();
    // Removed from the end, so the positions of the cards still in the view do not shift.
    while (m_flowView->count() > 0)
        m_flowView->removeWidgetAt(m_flowView->count() - 1);
    m_flowView->updateSize();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        it.key()->hide();
        // The face goes along with the card, because m_cardFaces is cleared below and addPicCard
        // has to compare it.
        m_spareCards.insert(it.value().id, qMakePair(it.key(), m_cardFaces.value(it.value().id)));
    }
    m_cards.clear();
    m_cardFaces.clear();
    m_cardOrder.clear();
}

void TempLibMainWidget::dropSpareCards()
{
    // deleteLater waits for the event loop, so a card whose signal is still being handled is not
    // destroyed under it.
    for (const auto &spare : qAsConst(m_spareCards))
        spare.first->deleteLater();
    m_spareCards.clear();
}

void TempLibMainWidget::checkSetPrivilege()
{
    OstrelGetArchiveGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.group_kind = kTempLibKind;
    OstrelGetArchiveGroupResponseMessage response;
    // Starts from no right, so a failed request or an empty list hides the settings button.
    m_hasSetPrivilege = false;
    if (KPTClientAIManager::getInstance()->getPersonGroupNew(request, response)
        && !response.getArchiveGroupList().empty()) {
        const int privilege = response.getArchiveGroupList().front().get_archive_group_privilege();
        // Values outside 1 to 15 grant nothing. Within the range bit 4 decides: 6 is 4 + 2 and
        // shows the button, 3 is 2 + 1 and does not, and 20 contains the bit but lies above 15.
        m_hasSetPrivilege = privilege >= 1 && privilege <= kAllRights && (privilege & kEditRight);
    }
    m_pushButtonTempLibSet->setVisible(m_hasSetPrivilege);
}

void TempLibMainWidget::setAutoAddState(bool isOn)
{
    {
        // Without the blocker this would call slot_autoAddLibEnabled, which sends the state back
        // to the platform and reloads, and the reload would come here again.
        const QSignalBlocker blocker(m_switch);
        m_switch->setToggled(isOn);
    }
    m_labelEnableAutoAdd->setText(isOn ? tr("TK_Use") : tr("TK_NoUse"));
    // The switch is not in this list and stays usable, since it is the way to turn the feature on
    // again.
    for (QPushButton *button : { m_pushButtonBatchEnroll, m_pushButtonTempLibSet, m_listPushButton,
             m_marginPushButton, m_pushButtonFilter })
        button->setEnabled(isOn);
}

// Queues one picture; the result arrives in event(). An early return adds no task, so a picture
// that cannot be fetched does not hold up finishPaging.
void TempLibMainWidget::downloadPic(const QString &serverPath, const ST_TempGroupPerson &person, bool isLast)
{
    if (serverPath.isEmpty()) {
        qDebug() << "TempLibMainWidget::downloadPic() picPath empty";
        setTips(tr("TK_downloadPicFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // A name that would leave the picture folder has no local copy.
    const QString localPath = KPTClientAIManager::getLocalPicPath(serverPath);
    QString serverUid;
    const QString face = firstFace(person, &serverUid);
    if (localPath.isEmpty() || face.isEmpty() || serverUid.isEmpty())
        return;
    // The transfer runs over the connection that belongs to the face's server uid; 0 or less is
    // treated as no connection.
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(serverUid);
    if (handle <= 0) {
        qDebug() << "AICompareSearchWidget::startDownloadPic() getYXAServerHandle Error";
        setTips(tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The folders of the local path are created first, as the picture may be the first one stored
    // there.
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    TransTaskInfo task;
    // Kind 0 is what event() compares m_nTransType with; the batch dialog uses 1 for its uploads.
    task.init(handle, { qMakePair(localPath, serverPath) }, 0, this, nullptr);
    task.retryTimes = 3;
    task.timeout = 3;
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    // The serial and the person id are stored and not the card, which may be deleted before the
    // picture arrives.
    m_tasks.insert(taskId, qMakePair(m_loadSerial, person.id));
    if (isLast)
        m_isLastQueued = true;
}

bool TempLibMainWidget::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return BaseWidget::event(event);
    const auto *state = static_cast<FileTransStateChangedEvent *>(event);
    // Results of tasks that are no longer listed are consumed here, so they neither touch a card
    // nor unlock the paging.
    if (state->m_nTransType != 0 || !m_tasks.contains(state->m_nTaskId))
        return true;
    // A failed download leaves the card with its placeholder, and the task is still removed so
    // that paging can come back.
    if (state->m_nProgress == -1) {
        qDebug() << " TempLibMainWidget::download fail" << state->m_nTaskId;
        removeTaskFromTaskid(state->m_nTaskId);
    } else if (state->m_nProgress == 100 && state->m_nFileIndex == state->m_nFileCount) {
        const QPair<int, int> owner = m_tasks.value(state->m_nTaskId);
        if (owner.first == m_loadSerial) {
            // m_cards is keyed by card, so the person has to be searched for. The first match is
            // enough, as addPicCard makes one card a person.
            for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
                if (it.value().id == owner.second) {
                    showFace(it.key(), it.value());
                    break;
                }
            }
        }
        removeTaskFromTaskid(state->m_nTaskId);
    }
    return true;
}

void TempLibMainWidget::removeTaskFromTaskid(int taskId)
{
    m_tasks.remove(taskId);
    qDebug() << "AICompareSearchWidget::removeTaskFromTaskid() m_objTasks Size=" << m_tasks.size();
    finishPaging();
}

void TempLibMainWidget::finishPaging()
{
    // Both conditions are needed: while loadPage is still going through the persons, m_tasks can
    // run empty between two pictures, and paging would come back too early.
    if (m_tasks.isEmpty() && m_isLastQueued) {
        m_pageTool->setPageEnabled(true);
        qDebug() << "AICompareSearchWidget::removeTaskFromTaskid() Already Empty";
    }
}

// An empty result stands for a face that cannot be fetched: no path, no server uid, or a path the
// picture folder does not accept. downloadPic gives up in the same cases.
QString TempLibMainWidget::localFacePath(const ST_TempGroupPerson &person)
{
    QString serverUid;
    const QString face = firstFace(person, &serverUid);
    if (face.isEmpty() || serverUid.isEmpty())
        return QString();
    return KPTClientAIManager::getLocalPicPath(face);
}

bool TempLibMainWidget::hasLocalCopy(const ST_TempGroupPerson &person)
{
    // The transfer service would find the same copy and fetch nothing.
    const QString localPath = localFacePath(person);
    if (localPath.isEmpty())
        return false;
    // A file of zero length counts as no copy, so the picture is fetched again.
    const QFileInfo info(localPath);
    return info.isFile() && info.size() > 0;
}

void TempLibMainWidget::addPicCard(const ST_TempGroupPerson &person)
{
    // A person listed twice gets one card, the first; keepCards counts the same way.
    if (m_cardFaces.contains(person.id))
        return;
    const QString face = firstFace(person);
    m_cardFaces.insert(person.id, face);
    // take() removes the card from the spares, so dropSpareCards deletes only those nobody
    // claimed. For an id without a spare it gives a null card.
    const auto spare = m_spareCards.take(person.id);
    Piclab *card = spare.first;
    if (card && spare.second == face) {
        // The previous load's card of this person and face, as a new card
        // would be: unchecked, with this load's name and count (below).
        if (card->formCheckBox())
            card->formCheckBox()->setChecked(false);
    } else {
        // The same person with another face gets a new card, so the old picture cannot stay on it.
        if (card)
            card->deleteLater();
        card = new Piclab(this);
        card->setType(13);
        // A search needs the face.
        card->setSearchButtonEnabled(!face.isEmpty());
        // Connected for new cards only: a reused card still has both connections, and a second
        // pair would run each slot twice.
        connect(card, &Piclab::signalTopAdd, this, &TempLibMainWidget::slot_picLabAdd);
        connect(card, &Piclab::signalSearch, this, &TempLibMainWidget::slot_picLabSearch);
    }
    // A copy on disk is shown at once; otherwise event() calls showFace when the download ends.
    if (hasLocalCopy(person))
        showFace(card, person);
    card->setFirstLabelText(QString::fromStdString(person.name));
    card->setSnapCountText(QString::number(person.occurrence_count));
    m_flowView->addWidget(card);
    card->show();
    m_cards.insert(card, person);
    // m_cards does not keep the order on screen, which keepCards needs for its comparison by
    // position.
    m_cardOrder.append(card);
}

void TempLibMainWidget::showFace(Piclab *card, const ST_TempGroupPerson &person)
{
    const QString localPath = localFacePath(person);
    // A card already on this path is left alone, so a reused one does not read its file again.
    if (localPath.isEmpty() || card->getPicPath() == localPath)
        return;
    // The card shows its placeholder until the picture, read and scaled off
    // the GUI thread, is ready.
    card->setPictureAsync(localPath);
}

void TempLibMainWidget::slot_picLabAdd()
{
    auto *card = qobject_cast<Piclab *>(sender());
    // A card that has gone spare is no longer in m_cards, so a late click on it does nothing.
    // value() returns a copy, which stays valid even if the map changes during the call.
    if (card && m_cards.contains(card))
        enrolPerson(m_cards.value(card));
}

void TempLibMainWidget::slot_picLabSearch()
{
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card)
        return;
    ParamMap params;
    // The search gets the path the card holds, not the path on the server.
    params.insert(QStringLiteral("url"), card->getPicPath());
    emit gotoFunctionCard(AISearch, params);
}

void TempLibMainWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    if (type != OperatorAdd)
        return;
    const int id = key.toInt();
    // The row's person is looked up in the current page; an id that is no longer there does
    // nothing.
    for (const ST_TempGroupPerson &person : qAsConst(m_persons)) {
        if (person.id == id) {
            enrolPerson(person);
            return;
        }
    }
}

void TempLibMainWidget::enrolPerson(const ST_TempGroupPerson &person)
{
    // A stranger without a face, or without a local path for it, cannot be enrolled, and the
    // editor is left alone.
    const QString face = firstFace(person);
    if (face.isEmpty())
        return;
    const QString localPath = KPTClientAIManager::getLocalPicPath(face);
    if (localPath.isEmpty())
        return;
    // record ends with this method, so its address is good only during the setPersonInfo call.
    OstrelPerson record;
    record.set_gender(1);
    record.set_name(person.name);
    record.set_id(person.id);
    // The editor adds the new person first and removes the stranger only
    // after that add succeeded.
    m_enterPerson->setPersonInfo(&record, {}, true);
    m_enterPerson->setPicture(localPath);
    m_enterPerson->setPersonId(-1, QString());
}

void TempLibMainWidget::slotAddPersonFinished()
{
    setTips(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    // The enrolled stranger leaves the list and the later ones move up, so the page is asked for
    // again from the start.
    reloadFirstPage();
}

void TempLibMainWidget::slotBatchAddFinished(int total, int failed, int succeeded)
{
    if (failed == 0) {
        setTips(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        setTips(tr("TK_Total:") + QString::number(total) + QLatin1Char(' ') + tr("TK_Fail:")
                + QString::number(failed) + QLatin1Char(' ') + tr("TK_Sucess:") + QString::number(succeeded),
            ZqMessageBoxFlowDownWidget::Warning);
    }
    reloadFirstPage();
}

void TempLibMainWidget::on_pushButtonBatchEnroll_clicked()
{
    // Created and connected at the first use. Connecting on each click would make one finished
    // batch show its tip and reload several times.
    if (!m_batchAdd) {
        m_batchAdd = new TempLibBatchAdd(this);
        connect(m_batchAdd, &TempLibBatchAdd::batchAddFinished, this, &TempLibMainWidget::slotBatchAddFinished);
    }
    QList<ST_TempGroupPerson> selected;
    // Ticks in the table and on the cards are separate, so the selection is read from the view on
    // screen and marks in the other one are ignored.
    if (m_stackedWidget->currentWidget() == m_table) {
        for (const QString &key : m_table->getCheckedRowKeys()) {
            for (const ST_TempGroupPerson &person : qAsConst(m_persons)) {
                if (person.id == key.toInt())
                    selected.append(person);
            }
        }
    } else {
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (it.key()->isChecked())
                selected.append(it.value());
        }
    }
    if (selected.isEmpty()) {
        setTips(tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    // The dialog gets copies of the persons, so a refresh behind it does not change the selection.
    m_batchAdd->setPersons(selected);
}

void TempLibMainWidget::on_pushButtonTempLibSet_clicked()
{
    if (!m_setDialog) {
        m_setDialog = new TempLibSetDialog(this);
        connect(m_setDialog, &TempLibSetDialog::tempSetFinished, this, &TempLibMainWidget::slotTempSetFinished);
    }
    m_setDialog->showSetting();
}

void TempLibMainWidget::slotTempSetFinished()
{
    setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    reloadFirstPage();
}

void TempLibMainWidget::slot_autoAddLibEnabled(bool isEnabled)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelSetTemporaryGroupInfoRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.enabled = isEnabled ? 1 : 0;
    OstrelSetTemporaryGroupInfoResponseMessage response;
    if (!manager->setTemporaryGroupInfo(request, response)) {
        // The switch already shows the new state, so it is turned back. With signals on, that
        // would call this slot again and send the opposite request.
        const QSignalBlocker blocker(m_switch);
        m_switch->setToggled(!isEnabled);
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_labelEnableAutoAdd->setText(isEnabled ? tr("TK_Use") : tr("TK_NoUse"));
    setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    // The reload asks for the state again, and setAutoAddState then enables or disables the
    // buttons by the platform's answer.
    reloadFirstPage();
}

void TempLibMainWidget::on_pushButtonFilter_clicked()
{
    // QRect::bottom() is the last row inside the button, so one is added: a button at y 40 with
    // height 30 has bottom 69, and the window opens at 70.
    const QPoint at = mapToGlobal(QPoint(m_pushButtonFilter->x(), m_pushButtonFilter->geometry().bottom() + 1));
    m_filterDlg->move(at);
    m_filterDlg->setVisible(m_filterDlg->isHidden());
}

void TempLibMainWidget::slotStartFilterSearch(TempLibFilterParam param)
{
    // Kept in m_filter, so refreshes and page changes use the same conditions until the filter
    // window sends new ones.
    m_filter = param;
    reloadFirstPage();
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_FilterFinished"), this, ZqMessageBoxFlowDownWidget::Success);
}

void TempLibMainWidget::on_listPushButton_clicked()
{
    // Loads fill both views, so changing the visible one needs no request, and the cards stay as
    // they are behind the table.
    m_stackedWidget->setCurrentWidget(m_table);
}

void TempLibMainWidget::on_marginPushButton_clicked()
{
    m_stackedWidget->setCurrentWidget(m_flowView);
}
