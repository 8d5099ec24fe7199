/*
 * Drives one picture cell by status: refreshPlayStatus treats a status as an answer to the grid
 * when m_bGridRefresh is set and as news of the cell's own stream otherwise. For a located
 * picture, managerGridLocateSuccess sets that flag, enters the normal state and asks for a redraw.
 * The stored status later decides whether a resize or a show asks the player to draw the picture
 * again.
 */
#include "GridPixmapLabel.h"

#include "GridLocateSuccessEvent.h"

#include <QDebug>
#include <QMouseEvent>

GridPixmapLabel::GridPixmapLabel(QWidget *parent)
    : PlayBackVideoSubWin(parent)
{
    setZoomAllowed(false);
}

void GridPixmapLabel::initForm()
{
    PlayBackVideoSubWin::initForm();
    showPage(QStringLiteral("unPlayed"));
    setMouseTracking(true);
    setAcceptDrops(true);
}

void GridPixmapLabel::showPage(const QString &page)
{
    m_strNoVideoPage = page;
    emit showNoVideoWidget(page);
}

bool GridPixmapLabel::refreshPlayStatus(const int &status, const int &value)
{
    // The flag covers one call: it is taken and cleared first, so even a negative status, which
    // leaves the stored status as it was, uses it up.
    const bool fromGrid = m_bGridRefresh;
    m_bGridRefresh = false;
    if (status < 0)
        return false;
    m_nPlayStatus = status;
    switch (status) {
    case MEDIAPLAY_STATUS_STOP:
    case MEDIAPLAY_STATUS_CONNECTING:
        if (fromGrid) {
            setPlayRectUpdatesEnabled(true);
            hideErrorLabel();
            hideLoading();
            showPage(QStringLiteral("unPlayed"));
        }
        break;
    case MEDIAPLAY_STATUS_ABNORMAL:
    case MEDIAPLAY_STATUS_ERROR:
        if (fromGrid) {
            setPlayRectUpdatesEnabled(true);
            showPage(QStringLiteral("playing"));
            showErrorText(value);
        } else {
            setPlaybackEnded(true);
            // The flag is up only during the emit, so a directly connected slot can tell this from
            // the happenError of a failed locate; a queued one would find it down.
            m_bReportingStreamError = true;
            emit happenError(value);
            m_bReportingStreamError = false;
        }
        break;
    case MEDIAPLAY_STATUS_NORMAL:
        if (fromGrid) {
            hideErrorLabel();
            showPage(QStringLiteral("playing"));
            // Updates of the play rectangle stay off while a located picture is shown; the grid's
            // stop and error branches turn them back on.
            setPlayRectUpdatesEnabled(false);
            setPlaybackEnded(false);
        } else {
            setPlaybackEnded(false);
            if (m_nWinId == 1) {
                m_bReportingStreamPlaying = true;
                emit connectSuccess();
                m_bReportingStreamPlaying = false;
            }
        }
        break;
    default:
        break;
    }
    return true;
}

void GridPixmapLabel::setSelected(bool selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    update();
}

void GridPixmapLabel::managerGridLocateSuccess(QEvent *event)
{
    auto *result = dynamic_cast<GridLocateSuccessEvent *>(event);
    if (!result) {
        qWarning() << "GridPixmapLabel::managerGridLocateSuccess event is NULL!";
        return;
    }
    if (result->isSuccess()) {
        // Must be set before the call, which would otherwise take this as the cell's own stream
        // playing and leave the page unchanged.
        m_bGridRefresh = true;
        refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
        // The cell holds this one picture: a window mapped just before (the
        // grid coming into view) may have dropped its first drawing, so the
        // player draws it once more.
        emit playerRefresh(true, m_nWinId);
        emit connectSuccess();
    } else {
        emit happenError(0);
    }
}

void GridPixmapLabel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Qt sends a press before a double-click, so a left double-click gives selectItem first and
    // doubleClick after.
    if (event->button() == Qt::LeftButton)
        emit selectItem();
}

void GridPixmapLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClick();
}

void GridPixmapLabel::resizeEvent(QResizeEvent *event)
{
    VideoSubWin::resizeEvent(event);
    if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL)
        emit playerRefresh(true, m_nWinId);
}

void GridPixmapLabel::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    emit changeDrawVideoFlag(m_nWinId, true);
    if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL)
        emit playerRefresh(true, m_nWinId);
}
