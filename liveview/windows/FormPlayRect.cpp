#include "FormPlayRect.h"

#include "TransparentRectWidget.h"

#include <QStyle>
#include <QVBoxLayout>

FormPlayRect::FormPlayRect(QWidget *parent)
    : BaseWidget(parent)
    , m_pOverlay(new TransparentRectWidget)
{
    setMouseTracking(true);
    // The player renders into this widget's own native window, made when a
    // play first asks for its handle (VideoSubWin::getPlayRectWndHandle):
    // a native window for every window of the grid at the page's first show
    // costs a round trip to the display server each, and most never play.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pOverlay->hide();
}

FormPlayRect::~FormPlayRect()
{
    m_pOverlay->deleteLater();
}

void FormPlayRect::setUpdatesFlag(const bool &enabled)
{
    if (enabled != m_bUpdatesEnabled)
        setUpdatesEnabled(enabled);
    m_bUpdatesEnabled = enabled;
}

void FormPlayRect::showZoomRect(const QRect &rect)
{
    if (!QRect(QPoint(0, 0), size()).contains(rect))
        return;
    m_pOverlay->setGeometry(QRect(mapToGlobal(rect.topLeft()), rect.size()));
    m_pOverlay->show();
}

void FormPlayRect::setOverlayVisible(bool visible)
{
    m_pOverlay->setVisible(visible);
}

bool FormPlayRect::isOverlayVisible() const
{
    return m_pOverlay->isVisible();
}

void FormPlayRect::slot_showNoVideoWidget(QString p_strShow)
{
    setProperty("stated", p_strShow);
    style()->unpolish(this);
    style()->polish(this);
    update();
}
