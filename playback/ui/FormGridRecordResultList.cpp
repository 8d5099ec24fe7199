/*
 * Draws a time axis with one record bar per channel beneath it and lets the user drag or
 * double-click to another time. m_nShownTime is the time at the blue centre line, and the axis
 * spans m_nSpan seconds to either side of it. Slots and mouse release go through moveShownTime,
 * which redraws with showAt and then either queries again or emits updateCurTime. Answers of the
 * query thread arrive queued and are handed to the bars. Between resets the bars are shifted in
 * pixels relative to m_nAnchorTime, so position, offsets and anchor must be reset together.
 */
#include "FormGridRecordResultList.h"

#include "CameraRecordInfoThread.h"
#include "GridRecordBar.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "PlaybackTime.h"
#include "RecordBarListView.h"
#include "TimeConvert.h"
#include "TimeScale.h"

#include <QDateTime>
#include <QDebug>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScrollBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kAxisHeight = 50;
constexpr int kBoxWidth = 30;
// As many lines as the finest grid needs (type 2 draws 59) and as many labels as type 0 uses;
// drawAxis refuses to draw if there are too few lines.
constexpr int kLineCount = 59;
constexpr int kRemarkCount = 12;
constexpr quint32 kEarliest = 915148800; // 1999-01-01 00:00:00
constexpr quint32 kLatest = 2082672000; // 2035-12-31 00:00:00
const QString kGrey = QStringLiteral("QLabel{border: 0; background-color: #77787a;}");
const QString kBlue = QStringLiteral("QLabel{border: 0; background-color: #29b6f6}");

// The clock time as TimeConvert sees it, so labels and slot_setDate use the same conversion.
QTime timeOfDay(quint32 seconds)
{
    QDateTime dateTime;
    TimeConvert::getInstance()->secondsToDateTime(seconds, dateTime);
    return dateTime.time();
}

// The lines of a grid type that carry a label, left to right.
QVector<int> labelledLines(int type)
{
    // Line numbers count from 1. writeLabels must produce its texts in the same number and order,
    // because drawAxis pairs them by position.
    switch (type) {
    case 0:
        return { 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23 };
    case 1:
        return { 6, 12, 18 };
    case 2:
        return { 10, 20, 30, 40, 50 };
    default:
        return {};
    }
}
} // namespace

// Seconds from the centre line to either end of the axis, so type 0 shows 48 hours, type 1 four
// hours and type 2 24 minutes. An unknown type gives 0, which applySpan takes as a reason to do
// nothing.
quint32 FormGridRecordResultList::spanOfType(int type)
{
    switch (type) {
    case 0:
        return 86400;
    case 1:
        return 7200;
    case 2:
        return 720;
    default:
        return 0;
    }
}

// The grid that drags and double clicks snap to: 7200, 600 and 60 seconds for types 0, 1 and 2. It
// is 0 for an unknown type, so callers test it before dividing.
quint32 FormGridRecordResultList::stepOfType(int type)
{
    return spanOfType(type) / 12;
}

// Builds the frame only: the return button beside the time scale, and an empty box below for the
// bars. initForm comes last because it looks up that box and uses the scale.
FormGridRecordResultList::FormGridRecordResultList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormGridRecordResultList"));
    resize(208, 206);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    top->setSpacing(0);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget"));
    box->setFixedSize(kBoxWidth, kAxisHeight);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(7, 0, 7, 0);
    boxLayout->addSpacerItem(new QSpacerItem(30, 34, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pReturn = new QPushButton(box);
    m_pReturn->setObjectName(QStringLiteral("returnButton"));
    m_pReturn->setFixedSize(16, 16);
    boxLayout->addWidget(m_pReturn);
    top->addWidget(box);
    m_pTimeScale = new TimeScale(this);
    m_pTimeScale->setObjectName(QStringLiteral("labelTimeScale"));
    m_pTimeScale->setFixedHeight(kAxisHeight);
    m_pTimeScale->setMinimumWidth(0);
    top->addWidget(m_pTimeScale, 1);
    outer->addLayout(top);
    auto *barBox = new QWidget(this);
    barBox->setObjectName(QStringLiteral("widgetRecordTime"));
    auto *barLayout = new QVBoxLayout(barBox);
    barLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    barLayout->setSpacing(0);
    // The same left margin as the box with the return button, so the bars start at the x where the
    // scale starts.
    barLayout->setContentsMargins(kBoxWidth, 0, 0, 0);
    outer->addWidget(barBox, 1);
    initForm();
}

FormGridRecordResultList::~FormGridRecordResultList()
{
    release();
}

// Other methods test the pointer for null, so they can still be called after a release. Deleting
// null does nothing, which lets the destructor repeat the call.
void FormGridRecordResultList::release()
{
    delete m_pQueryThread;
    m_pQueryThread = nullptr;
}

void FormGridRecordResultList::initForm()
{
    installEventFilter(this);
    // Starts one hour before now, kept within the range that dragging also respects.
    m_nShownTime = qBound(kEarliest, playbacktime::now() - 3600, kLatest);
    m_pTimeScale->setTime(m_nShownTime);
    m_nAnchorTime = m_nShownTime;
    m_nDragOffset = 0;
    m_pTimeScale->setRepaintAlways(1);
    m_pTimeScale->setAlignment(1);
    m_pTimeScale->setLabelMode(1);
    m_pTimeScale->setSpan(2 * m_nSpan);

    m_pScene = new QGraphicsScene(this);
    m_pView = new RecordBarListView(m_pScene, this);
    m_pView->setObjectName(QStringLiteral("RecordBarListView"));
    m_pView->setDragMode(QGraphicsView::NoDrag);
    m_pView->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_pView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pView->setOptimizationFlag(QGraphicsView::IndirectPainting);
    m_pView->setCacheMode(QGraphicsView::CacheBackground);
    m_pView->setTransformationAnchor(QGraphicsView::NoAnchor);
    m_pView->setFocusPolicy(Qt::NoFocus);
    m_pView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pView->setRowCount(m_nChannelLimit);
    m_pView->setFixedHeight(23);
    QPixmapCache::setCacheLimit(20480);
    // Finds the box by the name the constructor gave it, so the two strings must stay the same.
    findChild<QWidget *>(QStringLiteral("widgetRecordTime"))->layout()->addWidget(m_pView);

    m_pGroup = new QGraphicsItemGroup;
    m_pGroup->setPos(m_groupOrigin);
    m_pScene->addItem(m_pGroup);
    // All bars are made here and hidden. addChannel takes a hidden one and removal hides it again,
    // so no bar is created or destroyed while channels change.
    for (int i = 0; i < m_nChannelLimit; ++i) {
        auto *bar = new GridRecordBar(m_pScene);
        bar->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        bar->hide();
        m_pGroup->addToGroup(bar);
        m_barPool.append(bar);
    }
    for (int i = 0; i < kLineCount; ++i) {
        auto *line = new QLabel(this);
        // The labels lie over the scale and the bars; without this attribute they would catch the
        // clicks meant for what is below.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->hide();
        m_lines.append(line);
    }
    m_pTimeHLine = new QLabel(this);
    m_pTimeHLine->setObjectName(QStringLiteral("TimeHLine"));
    m_pTimeHLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pTimeHLine->setStyleSheet(QStringLiteral("QLabel{background-color: #a8a8a8;}"));
    for (int i = 0; i < kRemarkCount; ++i) {
        auto *remark = new QLabel(this);
        remark->setAttribute(Qt::WA_TransparentForMouseEvents);
        remark->setStyleSheet(QStringLiteral("QLabel{color: #a8a8a8;}"));
        remark->hide();
        m_remarks.append(remark);
    }
    writeLabels();

    // Has no parent object, so release is what deletes it.
    m_pQueryThread = new CameraRecordInfoThread;
    // Three spans centred on the shown time, which is as much as a bar one and a half axis widths
    // long covers.
    m_pQueryThread->setBeginTime(m_nShownTime - m_nSpan * 3 / 2);
    m_pQueryThread->setEndTime(m_nShownTime + m_nSpan * 3 / 2);
    m_pQueryThread->setSpan(86400);
    // Queued, so the slots run in this widget's thread and may touch the bars even if the signal
    // is emitted from the worker.
    connect(m_pQueryThread, &CameraRecordInfoThread::querySuccess, this,
        &FormGridRecordResultList::slot_queryRecordInfoSuccess, Qt::QueuedConnection);
    connect(m_pQueryThread, &CameraRecordInfoThread::queryFailed, this,
        &FormGridRecordResultList::slot_queryFailed, Qt::QueuedConnection);
    if (!m_pQueryThread->isRunning())
        m_pQueryThread->start(QThread::InheritPriority);

    m_pReturn->setToolTip(tr("TK_Return"));
    connect(m_pReturn, &QPushButton::clicked, this, &FormGridRecordResultList::slot_return);
}

int FormGridRecordResultList::axisWidth() const
{
    // At least 1, because the pixel and time conversions divide by it.
    return qMax(1, m_pTimeScale->width());
}

// Changes the lines and labels only. The time span of the scale and the queries follows when
// applySpan is called.
void FormGridRecordResultList::setGridType(int type)
{
    m_nGridType = type;
    // 23 lines make 24 columns: two hours each in type 0, ten minutes in type 1. Type 2 has 60
    // columns of 24 seconds.
    m_nVLineCount = type == 2 ? 59 : 23;
    drawAxis();
    writeLabels();
}

void FormGridRecordResultList::setAxisVisible(bool visible)
{
    // drawAxis reads this flag, so a resize while the axis is hidden doesn't bring it back.
    m_bAxisVisible = visible;
    if (visible) {
        drawAxis();
        return;
    }
    for (QLabel *label : qAsConst(m_lines))
        label->hide();
    for (QLabel *label : qAsConst(m_remarks))
        label->hide();
    m_pTimeHLine->hide();
}

void FormGridRecordResultList::setReturnEnabled(bool enabled)
{
    m_pReturn->setEnabled(enabled);
}

bool FormGridRecordResultList::isReturnEnabled() const
{
    return m_pReturn->isEnabled();
}

QStringList FormGridRecordResultList::labelTexts() const
{
    QStringList texts;
    // Remarks beyond the current type's labels are hidden and empty, so they are left out.
    const int count = labelledLines(m_nGridType).size();
    for (int i = 0; i < count && i < m_remarks.size(); ++i)
        texts.append(m_remarks.at(i)->text());
    return texts;
}

QList<RecordBar *> FormGridRecordResultList::shownBars() const
{
    QList<RecordBar *> bars;
    for (GridRecordBar *bar : m_shownBars)
        bars.append(bar);
    return bars;
}

// Lays out the lines and labels for the current width. Everything is hidden first, since a coarser
// grid uses fewer lines than the one before it.
void FormGridRecordResultList::drawAxis()
{
    if (m_remarks.size() >= m_lines.size() || m_lines.size() < m_nVLineCount) {
        qWarning() << "The count of remark is more than the count of line, RemarkSize =" << m_remarks.size()
                   << ", m_nVLineCount =" << m_nVLineCount << ", VLinesize =" << m_lines.size();
        return;
    }
    for (QLabel *label : qAsConst(m_lines))
        label->hide();
    for (QLabel *label : qAsConst(m_remarks))
        label->hide();
    m_pTimeHLine->hide();
    if (!m_bAxisVisible)
        return;
    const int n = m_nVLineCount;
    const double step = double(width() - kBoxWidth) / (n + 1);
    const int centre = int(std::trunc(n * 0.5 + 0.5));
    const QVector<int> labelled = labelledLines(m_nGridType);
    int nextRemark = 0;
    for (int i = 1; i <= n; ++i) {
        const int x = int(std::trunc(i * step + kBoxWidth));
        QLabel *line = m_lines.at(i - 1);
        if (i == centre) {
            line->setGeometry(x, kAxisHeight - 16, 1, height() - kAxisHeight + 16);
            line->setStyleSheet(kBlue);
        } else if (labelled.contains(i)) {
            line->setGeometry(x, kAxisHeight - 16, 1, 16);
            line->setStyleSheet(kGrey);
        } else {
            line->setGeometry(x, kAxisHeight - 8, 1, 8);
            line->setStyleSheet(kGrey);
        }
        line->show();
        line->raise();
        if (labelled.contains(i) && nextRemark < m_remarks.size()) {
            QLabel *remark = m_remarks.at(nextRemark++);
            const int textWidth = remark->fontMetrics().horizontalAdvance(remark->text());
            // Three times the text width leaves room when writeLabels later turns a two-digit
            // label into hours and minutes without a new layout.
            remark->setGeometry(x + 4, kAxisHeight - 18, 3 * textWidth, 16);
            remark->show();
            remark->raise();
        }
    }
    m_pTimeHLine->setGeometry(kBoxWidth, kAxisHeight, int((n + 1) * step), 1);
    m_pTimeHLine->show();
}

// Computes each text from the shown time and the distance of its line from the centre. It sets
// texts only and moves nothing.
void FormGridRecordResultList::writeLabels()
{
    QStringList texts;
    const quint32 t = m_nShownTime;
    switch (m_nGridType) {
    case 0:
        for (int i = 0; i < 12; ++i)
            texts.append(QString::asprintf("%02d", timeOfDay(t - 22 * 3600 + 4 * 3600 * i).hour()));
        break;
    case 1:
        for (int i = 0; i < 3; ++i)
            texts.append(QString::asprintf("%02d", timeOfDay(t - 3600 + 3600 * i).hour()));
        break;
    // At 10:04 the labels are 56, 10:00, 04, 08 and 12; the full hour is written out so the
    // minutes can be placed.
    case 2:
        // Each label names its own line: the lines of the 24-minute axis
        // stand four minutes apart.
        for (int i = 0; i < 5; ++i) {
            const QTime u = timeOfDay(t - 8 * 60 + 4 * 60 * i);
            texts.append(u.minute() == 0 ? QString::asprintf("%02d:%02d", u.hour(), u.minute())
                                         : QString::asprintf("%02d", u.minute()));
        }
        break;
    default:
        break;
    }
    // value returns an empty string past the end, which clears the labels this type doesn't use.
    for (int i = 0; i < m_remarks.size(); ++i)
        m_remarks.at(i)->setText(texts.value(i));
}

// Sets the time for scale and labels without moving the bars, querying or emitting; moveShownTime
// does those.
void FormGridRecordResultList::setShownTime(quint32 time)
{
    m_nShownTime = time;
    m_pTimeScale->setTime(time);
    writeLabels();
    if (isVisible())
        drawAxis();
}

// Ends a shift: group and bars go back to their origin, and the shown time becomes the point
// groupOffset measures from. Hidden bars are reset too, so one taken from the pool later starts
// without an old offset.
void FormGridRecordResultList::resetGroup()
{
    m_pGroup->setPos(m_groupOrigin);
    for (GridRecordBar *bar : qAsConst(m_barPool))
        bar->setOffset(0);
    m_nAnchorTime = m_nShownTime;
}

// Takes over the span of the current grid type, for example from 86400 to 7200 seconds when type 0
// becomes type 1. The bars' own span isn't set here; they are given m_nSpan with the next record
// answer or resize.
void FormGridRecordResultList::applySpan()
{
    const quint32 span = spanOfType(m_nGridType);
    if (span == 0 || span == m_nSpan)
        return;
    if (m_pQueryThread) {
        m_pQueryThread->setSpan(span);
        m_pQueryThread->setQueryWindow(m_nShownTime, span, qMin(3600, int(m_nSpan / 300 + 7)));
    }
    m_pTimeScale->setSpan(2 * span);
    resetGroup();
    m_nSpan = span;
}

// Registers the channel with the query thread and then gives it a bar. An empty or unknown uid
// does nothing, and once the channel limit is reached no further bar is shown.
void FormGridRecordResultList::addChannel(const QString &channelUid)
{
    if (!m_pQueryThread || channelUid.isEmpty()) {
        qWarning() << "m_pCameraRecordInfoManager or ChannelUID is null";
        return;
    }
    if (!KptClient::getInstance()->getChannelByUid(channelUid.toStdString()))
        return;
    m_pQueryThread->setBeginTime(m_nShownTime - m_nSpan * 3 / 2);
    m_pQueryThread->setEndTime(m_nShownTime + m_nSpan * 3 / 2);
    m_pQueryThread->addChannel(channelUid, 1, playbacktime::granularityOf(m_nSpan), { 0 }, { 0 });
    RecordInfoBySegment record;
    // Not a reason to stop: the bar starts with whatever the record holds and is updated when an
    // answer arrives.
    if (!m_pQueryThread->getChannelInfo(channelUid, record))
        qDebug() << "it can not find the camera info of" << channelUid;
    if (m_shownBars.size() >= m_nChannelLimit)
        return;
    const QPointF pos = m_pGroup->pos();
    // The new bar is centred on the shown time with no shift, so bars that have been moved must go
    // back to the origin first or the rows wouldn't line up.
    if (std::abs(pos.x() - m_groupOrigin.x()) > 1e-12 || std::abs(pos.y() - m_groupOrigin.y()) > 1e-12) {
        resetGroup();
        for (GridRecordBar *bar : qAsConst(m_shownBars))
            bar->refresh();
    }
    GridRecordBar *free = nullptr;
    for (GridRecordBar *bar : qAsConst(m_barPool)) {
        // Being hidden is the only mark of a free bar, so whoever gives one up has to hide it.
        if (!bar->isVisible()) {
            free = bar;
            break;
        }
    }
    if (!free)
        return;
    const int w = axisWidth();
    // Rows are 13 pixels high and 14 apart. With an axis of 1000 pixels the bar runs from -250 to
    // 1250, leaving half a span of records beyond each edge to show while dragging.
    free->setRect(-w / 4.0, m_shownBars.size() * 14, w * 3 / 2.0, 13);
    free->setSpan(m_nSpan);
    free->setCenterTime(m_nShownTime);
    free->setRecordInfo(record);
    free->updateRecordInfo(record);
    free->show();
    m_shownBars.append(free);
}

// Returns each shown bar to the pool with an empty record, then makes the query thread forget the
// channels.
void FormGridRecordResultList::emptyBars()
{
    for (GridRecordBar *bar : qAsConst(m_shownBars)) {
        bar->setLabelText(QString());
        bar->clear();
        bar->hide();
        bar->updateRecordInfo(RecordInfoBySegment());
    }
    m_shownBars.clear();
    if (m_pQueryThread)
        m_pQueryThread->clearChannels();
}

// Pixels the bars must shift for a time, measured from the anchor. With a span of 7200 and 720
// pixels, one pixel is 20 seconds, so 600 seconds later gives -30: later times move the bars left.
int FormGridRecordResultList::groupOffset(quint32 time, double ratio) const
{
    const double perPixel = 2.0 * m_nSpan / axisWidth() / ratio;
    // The values are unsigned, so the smaller is taken from the larger and the sign is added at
    // the end.
    const quint32 distance = time >= m_nAnchorTime ? time - m_nAnchorTime : m_nAnchorTime - time;
    const int a = int(std::trunc(distance / perPixel));
    return time > m_nAnchorTime ? -a : a;
}

// Shows a time without adopting it, which is what a drag needs for its preview. Nothing is queried
// or emitted.
void FormGridRecordResultList::showAt(quint32 time)
{
    m_pTimeScale->setTime(time);
    const quint32 saved = m_nShownTime;
    // writeLabels reads m_nShownTime, so the time is lent to it for this call and then put back;
    // later drag steps still count from the old value.
    m_nShownTime = time;
    writeLabels();
    m_nShownTime = saved;
    for (GridRecordBar *bar : qAsConst(m_shownBars))
        bar->setCenterTime(time);
    const int a = groupOffset(time);
    for (GridRecordBar *bar : qAsConst(m_shownBars))
        bar->setOffset(a);
    m_pGroup->setPos(m_groupOrigin.x() + a, m_groupOrigin.y());
}

// Adopts a new time. The shift stays relative to the old anchor until something calls resetGroup.
void FormGridRecordResultList::moveShownTime(quint32 time, bool emitShowtime)
{
    m_nShownTime = time;
    showAt(time);
    // If the thread needs more data, updateCurTime is not emitted, and addRecordData follows with
    // the answers instead.
    if (m_pQueryThread && m_pQueryThread->needRequery(time, true)) {
        m_pQueryThread->setBeginTime(time - m_nSpan * 3 / 2);
        m_pQueryThread->setEndTime(time + m_nSpan * 3 / 2);
        m_pQueryThread->requeryAll();
    } else {
        emit updateCurTime(time);
    }
    if (emitShowtime)
        emit showtime(time);
}

void FormGridRecordResultList::slot_queryRecordInfoSuccess(const RecordInfoBySegment &p_objRecordInfo)
{
    int offset = 0;
    // While m_bPressed is set, the bars must stay where the movement put them, so the new data is
    // drawn with the current shift. Otherwise the shown time becomes the anchor and the offset is
    // 0.
    if (m_bPressed)
        offset = groupOffset(m_nShownTime);
    else
        resetGroup();
    RecordBar::deliverRecordInfo(m_shownBars, p_objRecordInfo, offset, m_nShownTime, m_nSpan);
    emit addRecordData(m_nShownTime, p_objRecordInfo.segments);
}

void FormGridRecordResultList::slot_queryFailed(const int &p_nError, const QString &p_strChannelUid)
{
    emit queryError(KPTErrorCodeTranslator::getInstance()->translateErrorCode(p_nError), p_strChannelUid);
}

// Keeps the time of day and changes only the date. Unlike the other moves it doesn't emit
// showtime.
void FormGridRecordResultList::slot_setDate(const QDate &p_Date)
{
    unsigned long seconds = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(seconds, QDateTime(p_Date, timeOfDay(m_nShownTime)));
    moveShownTime(quint32(seconds), false);
}

void FormGridRecordResultList::slot_clearAllChannel()
{
    if (!m_pQueryThread)
        return;
    // Emitted while the bars and the thread's channels are still there; they are dropped
    // afterwards.
    emit stopAllChannel(RecordPlayer, true, true);
    emptyBars();
}

// The argument is a distance in seconds and may be negative, so the sum is made in signed 64 bits.
// With -30 the view goes back half a minute.
void FormGridRecordResultList::slot_locateTime(const long &p_nTime)
{
    moveShownTime(quint32(qint64(m_nShownTime) + p_nTime), true);
}

// Takes an absolute time, where slot_locateTime takes a distance.
void FormGridRecordResultList::slot_handleTime(const unsigned long &p_ulTime)
{
    moveShownTime(quint32(p_ulTime), true);
}

void FormGridRecordResultList::slot_deleteChannel(const QVector<int> &p_vecChannel)
{
    if (!m_pQueryThread)
        return;
    for (int id : p_vecChannel) {
        const OstrelChannel *channel = KptClient::getInstance()->getChannelById(id);
        if (!channel)
            continue;
        const QString uid = QString::fromStdString(channel->get_channel_uid());
        RecordInfoBySegment record;
        if (!m_pQueryThread->getChannelInfo(uid, record))
            qDebug() << "it can not find the camera info of" << uid;
        if (uid.isEmpty()) {
            qDebug() << "FormGridRecordResultList::slot_deleteChannel channel UID is NULL!";
            continue;
        }
        m_pQueryThread->removeChannel(uid);
        // Both are needed to drop the channel and its query from the thread.
        m_pQueryThread->removeQuery(uid);
        for (int i = 0; i < m_shownBars.size(); ++i) {
            GridRecordBar *bar = m_shownBars.at(i);
            // A bar is recognised only by the uid in its record; it stores no separate channel id.
            if (bar->recordInfo().channelUid != uid)
                continue;
            bar->setLabelText(QString());
            bar->clear();
            bar->hide();
            m_shownBars.removeAt(i);
            // Leaving at once matters, since removeAt has shifted the indexes.
            break;
        }
        // Closes the gap, so row i again belongs to entry i and addChannel can use the list size
        // as the next free row.
        placeBars();
    }
}

void FormGridRecordResultList::placeBars()
{
    const int w = axisWidth();
    for (int i = 0; i < m_shownBars.size(); ++i)
        m_shownBars.at(i)->setRect(-w / 4.0, i * 14, w * 3 / 2.0, 13);
}

// Goes one step to a coarser grid, from 2 to 1 or from 1 to 0. At type 0 there is nothing above,
// so the button is disabled on arrival and a further call does nothing.
void FormGridRecordResultList::slot_return()
{
    int type = m_nGridType;
    if (m_nGridType == 2) {
        type = 1;
    } else if (m_nGridType == 1) {
        type = 0;
        m_pReturn->setEnabled(false);
    } else {
        return;
    }
    setGridType(type);
    emit updateGridType(type);
}

// --- Geometry and mouse ----------------------------------------------------

void FormGridRecordResultList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The scene is sized on the first show, from the width the scale has by then. The group
    // position stored here is the origin that later shifts start from.
    if (m_bFirstShow) {
        const int w = axisWidth();
        m_pScene->setSceneRect(-w / 4.0, 0, w * 3 / 2.0, 13);
        m_pView->horizontalScrollBar()->setValue(0);
        m_groupOrigin = m_pGroup->pos();
        m_pView->setContentsMargins(0, 0, 0, 0);
        m_nAnchorTime = m_nShownTime;
        drawAxis();
        m_bFirstShow = false;
    }
    m_nLastWidth = width();
}

void FormGridRecordResultList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    drawAxis();
    if (width() <= 0 || m_nLastWidth <= 0)
        return;
    const double ratio = double(width()) / m_nLastWidth;
    const int w = axisWidth();
    const QRectF candidate(-w * ratio / 4, 0, w * ratio * 3 / 2, 13);
    // The scene is only widened; a narrower window keeps the larger rectangle.
    if (candidate.width() > m_pScene->sceneRect().width())
        m_pScene->setSceneRect(candidate);
    m_pView->horizontalScrollBar()->setValue(0);
    placeBars();
    int offset = 0;
    if (m_bPressed)
        offset = groupOffset(m_nShownTime, ratio);
    else
        resetGroup();
    // Each bar gets offset, centre and span again before it is redrawn, because its rectangle has
    // changed.
    for (GridRecordBar *bar : qAsConst(m_shownBars)) {
        bar->setOffset(offset);
        bar->setCenterTime(m_nShownTime);
        bar->setSpan(m_nSpan);
        bar->refresh();
    }
}

// Starts a drag unless the last accepted press was under half a second ago, queries are still
// queued, or the right button was used.
void FormGridRecordResultList::mousePressEvent(QMouseEvent *event)
{
    if (m_pressClock.isValid() && m_pressClock.elapsed() < 500)
        return;
    if (m_pQueryThread && !m_pQueryThread->isQueueEmpty())
        return;
    if (event->button() == Qt::RightButton)
        return;
    m_bPressed = true;
    m_nPressX = event->pos().x();
    m_pressClock.restart();
}

void FormGridRecordResultList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bPressed)
        return;
    const qint64 now = TimeConvert::getInstance()->currentMSecsSinceEpoch();
    // Handles at most one move per 100 milliseconds, as each one redraws the labels and all bars.
    if (now - m_nLastMoveMs <= 100)
        return;
    m_nLastMoveMs = now;
    if (!rect().contains(event->pos()) || m_nPressX == 0)
        return;
    // Dragging left gives a later time. At 20 seconds per pixel, 50 pixels to the left are 1000
    // seconds, which the type 1 step of 600 cuts down to 600.
    const qint64 d = qint64(std::trunc(double(m_nPressX - event->pos().x()) * (2.0 * m_nSpan / axisWidth())));
    const qint64 target = qint64(m_nShownTime) + d;
    // Leaving here keeps the last valid offset, which is what a release will then apply.
    if (target < kEarliest || target > kLatest)
        return;
    const qint64 step = stepOfType(m_nGridType);
    m_nDragOffset = int(step > 0 ? d / step * step : d);
    showAt(quint32(qint64(m_nShownTime) + m_nDragOffset));
}

// Works out the distance from the middle of the widget to the click but only stores it; the
// release that follows makes the move. At 180 seconds per pixel, 100 pixels to the right are 18000
// seconds, cut to 14400 in type 0.
void FormGridRecordResultList::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_doubleClickClock.isValid() && m_doubleClickClock.elapsed() < 500)
        return;
    if (m_pQueryThread && !m_pQueryThread->isQueueEmpty())
        return;
    if (event->button() == Qt::RightButton || !rect().contains(event->pos()))
        return;
    const qint64 d = qint64(std::trunc(double(event->pos().x() - width() / 2) * (2.0 * m_nSpan / axisWidth())));
    const qint64 target = qint64(m_nShownTime) + d;
    if (target < kEarliest || target > kLatest)
        return;
    const qint64 step = stepOfType(m_nGridType);
    m_nDragOffset = int(step > 0 ? d / step * step : d);
    m_doubleClickClock.restart();
}

void FormGridRecordResultList::mouseReleaseEvent(QMouseEvent *event)
{
    // A click without an offset returns with m_bPressed still set. The release after a double
    // click relies on that, because mouseDoubleClickEvent sets the offset but not the flag.
    if (event->button() != Qt::LeftButton || !m_bPressed || m_nDragOffset == 0)
        return;
    const quint32 time = quint32(qint64(m_nShownTime) + m_nDragOffset);
    moveShownTime(time, true);
    m_bPressed = false;
    m_nPressX = 0;
    // Back to 0, so the next plain click isn't taken for a move.
    m_nDragOffset = 0;
}
