/*
 * Replays a track by moving a picture bubble over a map along positions computed beforehand. The
 * track is stored and the dialog shown; then the map picture is looked up or downloaded, and
 * startReplay fills the map and the list of positions. From there the timer and the previous and
 * next buttons share move(), which changes the current step and has moveTo() show it. switchState
 * keeps the timer and the play and pause buttons in agreement, so playback should be started and
 * paused through it.
 */
#include "MapTrackReplayDialog.h"

#include "KPTErrorCodeTranslator.h"
#include "MapGraphWidget.h"
#include "MapUtil.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Read whenever playing starts, so a new value does not affect a timer that is already running.
int stepMs = 200;
// Positions for each pair of neighbouring cameras, both ends included. interpolate divides by 5,
// one less than this, so the two numbers must change together.
constexpr int kPositionsPerSegment = 6;
const char kMissingPicture[] = ":/images/test/face.png";
} // namespace

int MapTrackReplayDialog::stepIntervalMs()
{
    return stepMs;
}

void MapTrackReplayDialog::setStepIntervalMsForTest(int ms)
{
    stepMs = ms;
}

QVector<QPoint> MapTrackReplayDialog::interpolate(const QPoint &a, const QPoint &b)
{
    QVector<QPoint> points;
    for (int i = 0; i < kPositionsPerSegment; ++i) {
        // Runs from 0 to 1 in steps of 0.2: from (0, 0) to (100, 50) the points are (0, 0), (20,
        // 10) and so on up to (100, 50). Fractions of a pixel are cut off.
        const float t = float(i) / 5;
        points.append(QPoint(int(float(b.x() - a.x()) * t + a.x()), int(float(b.y() - a.y()) * t + a.y())));
    }
    return points;
}

MapTrackReplayDialog::MapTrackReplayDialog(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    initForm();
    m_pMapUtil = new MapUtil(this);
    connect(m_pMapUtil, &MapUtil::downloadFinished, this, &MapTrackReplayDialog::slotDownloadMapFinished);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &MapTrackReplayDialog::slotMove);
}

void MapTrackReplayDialog::initForm()
{
    setObjectName(QStringLiteral("MapTrackReplayDialog"));
    resize(878, 669);
    setWindowTitle(QStringLiteral("Form"));
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout"));
    root->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(3);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QIcon(QStringLiteral(":/images/default/ai/track.svg")).pixmap(18, 18));
    icon->setFixedSize(20, 20);
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    close->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(icon);
    titleRow->addWidget(m_pTitle);
    titleRow->addStretch();
    titleRow->addWidget(close);
    root->addLayout(titleRow);
    m_pMap = new MapGraphWidget(this);
    m_pMap->setObjectName(QStringLiteral("widgetMap"));
    m_pMap->setMinimumSize(860, 600);
    root->addWidget(m_pMap, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(3);
    buttons->addStretch();
    // The two arrays run in parallel, and the lines after the loop pick buttons by index, so a
    // change of order must be made in all these places.
    const char *const names[] = { "pushButtonReFreash", "pushButtonPlay", "pushButtonPause",
        "pushButtonPrevious", "pushButtonNext" };
    const char *const pictures[] = { "refreash", "play", "pause", "slowplay", "fastplay" };
    QPushButton *made[5];
    for (int i = 0; i < 5; ++i) {
        made[i] = new QPushButton(this);
        made[i]->setObjectName(QLatin1String(names[i]));
        made[i]->setFixedSize(40, 40);
        made[i]->setIcon(
            QIcon(QStringLiteral(":/images/default/map/%1.png").arg(QLatin1String(pictures[i]))));
        made[i]->setIconSize(QSize(32, 32));
        buttons->addWidget(made[i]);
    }
    buttons->addStretch();
    root->addLayout(buttons);
    // Kept as members because switchState enables one and disables the other.
    m_pPlay = made[1];
    m_pPause = made[2];
    connect(close, &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonClose_clicked);
    connect(made[0], &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonReFreash_clicked);
    connect(m_pPlay, &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonPlay_clicked);
    connect(m_pPause, &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonPause_clicked);
    connect(made[3], &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonPrevious_clicked);
    connect(made[4], &QPushButton::clicked, this, &MapTrackReplayDialog::on_pushButtonNext_clicked);
    initTranslation();
}

void MapTrackReplayDialog::initTranslation()
{
    m_pTitle->setText(QString());
}

void MapTrackReplayDialog::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Keeps the text of the latest message before the base class shows it.
    m_strLastTip = text;
    ZqDialog::setTips(text, kind);
}

void MapTrackReplayDialog::setTrackInfo(const QString &mapPictureName, const QVector<MapIpcInfo> &points,
    const QStringList &pictures, int first, int second)
{
    m_strMapName = mapPictureName;
    m_points = points;
    m_pictures = pictures;
    m_nFirst = first;
    m_nSecond = second;
    // Comes last, because doAfterWidgetShow works from the fields set above.
    showInCenter();
}

bool MapTrackReplayDialog::setTrackInfoArgs(const QVariantList &args)
{
    // Only the number of arguments and the type of the point list are checked; the other values
    // are converted, and toInt() gives 0 for one that cannot be. On false the stored track stays
    // as it was.
    if (args.size() != 5 || !args.at(1).canConvert<QVector<MapIpcInfo>>())
        return false;
    setTrackInfo(args.at(0).toString(), args.at(1).value<QVector<MapIpcInfo>>(), args.at(2).toStringList(),
        args.at(3).toInt(), args.at(4).toInt());
    return true;
}

void MapTrackReplayDialog::doAfterWidgetShow()
{
    if (m_strMapName.isEmpty()) {
        setTips(tr("TK_HaveNoMap"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // A picture already on disk starts the replay at once; otherwise the start waits for
    // slotDownloadMapFinished.
    if (MapUtil::fileExists(m_strMapName)) {
        startReplay();
        return;
    }
    // A false return alone shows no message here; the name must fail isPlainName as well.
    if (!m_pMapUtil->download(m_strMapName) && !MapUtil::isPlainName(m_strMapName))
        setTips(tr("TK_ImageLoadFaile"), ZqMessageBoxFlowDownWidget::Error);
}

void MapTrackReplayDialog::slotDownloadMapFinished(int code)
{
    // Code 0 means the picture has arrived, and the replay starts just as it does for a local one;
    // other codes are shown as translated text.
    if (code == 0) {
        startReplay();
        return;
    }
    setTips(
        KPTErrorCodeTranslator::getInstance()->translateErrorCode(code), ZqMessageBoxFlowDownWidget::Error);
}

void MapTrackReplayDialog::startReplay()
{
    m_pMap->setMap(MapUtil::localPath(m_strMapName), {}, {});
    m_pMap->addTrackIpcItems(m_points);
    m_pMap->setEditMode(0);
    // Both are reset so that a second track does not continue with the positions or the step of
    // the one before.
    m_positions.clear();
    m_nCurrentStep = 0;
    if (m_points.size() < 2) {
        setTips(tr("TK_SelectMoreIpc"), ZqMessageBoxFlowDownWidget::Error);
    } else {
        // Three cameras give 12 positions, 0 to 5 and 6 to 11. Positions 5 and 6 are the same
        // point, so the bubble rests there for one extra tick.
        for (int i = 0; i + 1 < m_points.size(); ++i) {
            const MapIpcInfo &a = m_points.at(i);
            const MapIpcInfo &b = m_points.at(i + 1);
            m_positions += interpolate(QPoint(a.centerX, a.centerY), QPoint(b.centerX, b.centerY));
        }
    }
    // Comes after the list is built, because switchState compares the step with the last position.
    switchState(Playing);
}

bool MapTrackReplayDialog::isPlaying() const
{
    return m_pTimer->isActive();
}

QString MapTrackReplayDialog::pictureOfStep(int step) const
{
    // The picture changes on arrival at a camera, not after it: steps 0 to 4 give picture 0, step
    // 5 already gives 1, and step 11 gives 2. A step beyond the list of pictures gets the fallback
    // picture.
    const int k = (step + 1) / kPositionsPerSegment;
    return k >= 0 && k < m_pictures.size() ? m_pictures.at(k) : QString::fromLatin1(kMissingPicture);
}

void MapTrackReplayDialog::moveTo(int step)
{
    // Also covers an empty list, where no step is valid.
    if (step < 0 || step >= m_positions.size())
        return;
    qDebug() << "moveTo " << step << " Coordinates " << m_positions.at(step);
    m_pMap->showBubble(pictureOfStep(step), m_positions.at(step));
}

void MapTrackReplayDialog::move(MoveDirection direction)
{
    if (direction == Forward) {
        // With 12 positions step 11 is the last, since 11 + 1 equals the size. The step then stays
        // where it is, a message is shown and playback pauses.
        if (m_nCurrentStep + 1 != m_positions.size() && !m_positions.isEmpty()) {
            moveTo(++m_nCurrentStep);
            return;
        }
        if (m_positions.isEmpty())
            return; // fewer than two cameras: the timer runs, nothing moves
        setTips(tr("TK_TailAttached"), ZqMessageBoxFlowDownWidget::Success);
        switchState(Paused);
    } else if (direction == Backward) {
        // Step 0 is the head: it is not passed, and the message and the pause follow as they do at
        // the tail.
        if (m_nCurrentStep > 0) {
            moveTo(--m_nCurrentStep);
            return;
        }
        setTips(tr("TK_HeadAttached"), ZqMessageBoxFlowDownWidget::Success);
        switchState(Paused);
    }
}

void MapTrackReplayDialog::switchState(ReplayState state)
{
    if (state == Playing) {
        // Starting a timer that already runs restarts its interval, so Playing may be set twice in
        // a row.
        m_pTimer->start(stepMs);
        // Play at the last position begins again from the start; without this the next tick would
        // only report the end once more. An empty list gives -1 here, which no step equals.
        if (m_nCurrentStep == m_positions.size() - 1)
            m_nCurrentStep = 0;
        m_pPlay->setEnabled(false);
        m_pPause->setEnabled(true);
    } else if (state == Paused) {
        m_pTimer->stop();
        m_pPlay->setEnabled(true);
        m_pPause->setEnabled(false);
    }
}

void MapTrackReplayDialog::slotMove()
{
    move(Forward);
}

void MapTrackReplayDialog::on_pushButtonPlay_clicked()
{
    switchState(Playing);
}

void MapTrackReplayDialog::on_pushButtonPause_clicked()
{
    switchState(Paused);
}

void MapTrackReplayDialog::on_pushButtonPrevious_clicked()
{
    // Paused first, so that from here on only the user's clicks change the step; the next button
    // does the same.
    switchState(Paused);
    move(Backward);
}

void MapTrackReplayDialog::on_pushButtonNext_clicked()
{
    switchState(Paused);
    move(Forward);
}

void MapTrackReplayDialog::on_pushButtonReFreash_clicked()
{
    // Set before playing starts, so the replay begins again from the head whether it was running
    // or paused.
    m_nCurrentStep = 0;
    switchState(Playing);
}

void MapTrackReplayDialog::on_pushButtonClose_clicked()
{
    m_pMap->clearScene();
    // A timer left running would go on asking for bubbles on the cleared map.
    m_pTimer->stop();
    closeDialog();
}
