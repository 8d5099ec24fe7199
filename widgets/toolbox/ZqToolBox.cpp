#include "ZqToolBox.h"

#include "StyleType.h"
#include "ToolBoxPageRegistry.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace {

const char *const kTitleKeys[]
    = { QT_TRANSLATE_NOOP("ZqToolBox", "TK_Map"), QT_TRANSLATE_NOOP("ZqToolBox", "TK_Layout"),
          QT_TRANSLATE_NOOP("ZqToolBox", "TK_Device"), QT_TRANSLATE_NOOP("ZqToolBox", "TK_Operator") };
// The order in which a header's text is matched to its page kind.
const int kClickMatchOrder[] = { 1, 0, 2, 3 };
constexpr int kDeviceIndex = 2;

} // namespace

ZqToolBox::ZqToolBox(QWidget *parent)
    : QToolBox(parent)
    , m_shownIcon(QStringLiteral(":/images/default/liveview/tree_show.png"))
    , m_hiddenIcon(QStringLiteral(":/images/default/liveview/tree_hidden.png"))
{
    m_shownIcon.setIsMask(true);
    m_hiddenIcon.setIsMask(false);
}

QString ZqToolBox::titleOf(int kindIndex)
{
    return tr(kTitleKeys[kindIndex]);
}

void ZqToolBox::initPages(
    bool map, bool layout, bool device, bool operatorPage, bool withSearchButton, int openType)
{
    const bool flags[kPageKinds] = { map, layout, device, operatorPage };
    for (int i = 0; i < kPageKinds; ++i) {
        m_pageFlags[i] = flags[i];
        if (flags[i] && !m_pages[i])
            m_pages[i] = ToolBoxPageRegistry::createPage(i + 1, this);
    }
    m_hasSearchButton = withSearchButton;
    m_openType = openType;
    m_isSearchShown = false;
}

void ZqToolBox::setCurrentPage(int type)
{
    if (type >= 1 && type <= kPageKinds && m_pages[type - 1] && indexOf(m_pages[type - 1]) >= 0)
        setCurrentWidget(m_pages[type - 1]);
}

bool ZqToolBox::isShownItem(int index) const
{
    return itemIcon(index).isMask();
}

void ZqToolBox::slot_searchClicked()
{
    QWidget *device = m_pages[kDeviceIndex];
    if (!device)
        return;
    m_isSearchShown = !m_isSearchShown;
    QMetaObject::invokeMethod(device, "setSearchVisible", Q_ARG(bool, m_isSearchShown));
}

void ZqToolBox::showEvent(QShowEvent *event)
{
    if (m_isFirstShowPending) {
        m_isFirstShowPending = false;
        addPagesOnFirstShow();
    }
    QToolBox::showEvent(event);
}

void ZqToolBox::addPagesOnFirstShow()
{
    for (int i = 0; i < kPageKinds; ++i) {
        if (m_pageFlags[i] && m_pages[i])
            addItem(m_pages[i], m_hiddenIcon, titleOf(i));
    }
    if (m_openType >= 1 && m_openType <= kPageKinds && m_pages[m_openType - 1]) {
        const int index = indexOf(m_pages[m_openType - 1]);
        if (index >= 0) {
            setCurrentIndex(index);
            setItemIcon(index, m_shownIcon);
        }
    }
    // A page that grows later (the PTZ panel's editors) widens the box.
    for (QWidget *page : m_pages) {
        if (page)
            page->installEventFilter(this);
    }
    fitPages();
    const QList<QAbstractButton *> headers
        = findChildren<QAbstractButton *>(QStringLiteral("qt_toolbox_toolboxbutton"));
    for (QAbstractButton *header : headers) {
        if (m_hasSearchButton && header->text() == titleOf(kDeviceIndex))
            addSearchButton(header);
        connect(header, &QAbstractButton::clicked, this, &ZqToolBox::slot_toolButtonClicked);
    }
}

void ZqToolBox::addSearchButton(QWidget *header)
{
    auto *search = new QPushButton(header);
    search->setObjectName(QStringLiteral("toolBoxSearchButton"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignRight);
    layout->addWidget(search);
    search->setFixedSize(30, 30);
    // The header grows to the button rather than cutting it.
    header->setMinimumHeight(search->height());
    search->setIcon(QIcon(QStringLiteral(":/images/default/ai/search.png")));
    setWidgetStyle(search, ButtonLight);
    search->setFocusPolicy(Qt::NoFocus);
    search->show();
    connect(search, &QPushButton::clicked, this, &ZqToolBox::slot_searchClicked);
}

void ZqToolBox::slot_toolButtonClicked()
{
    auto *header = qobject_cast<QAbstractButton *>(sender());
    int index = 0;
    if (header) {
        for (int kind : kClickMatchOrder) {
            if (header->text() == titleOf(kind)) {
                index = m_pages[kind] ? qMax(0, indexOf(m_pages[kind])) : 0;
                break;
            }
        }
    }
    if (index >= count())
        return;
    if (isShownItem(index)) {
        setItemIcon(index, m_hiddenIcon);
        // The open last page has no next page: it stays open, marked hidden.
        if (++index >= count())
            return;
    } else {
        for (int i = 0; i < count(); ++i) {
            if (i != index)
                setItemIcon(i, m_hiddenIcon);
        }
    }
    setItemIcon(index, m_shownIcon);
    setCurrentWidget(widget(index));
}

bool ZqToolBox::eventFilter(QObject *watched, QEvent *event)
{
    // At once, while the page's grown layout is being asked for (its new
    // least size is known then), and once more after it has been laid out:
    // a box widened a turn of the event loop later let the page scroll
    // sideways meanwhile.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
        fitPages();
        QMetaObject::invokeMethod(this, &ZqToolBox::fitPages, Qt::QueuedConnection);
    }
    return QToolBox::eventFilter(watched, event);
}

void ZqToolBox::fitPages()
{
    // QToolBox shows each page in a scroll area of its own, which hides the
    // page's minimum width: a narrow column cut the PTZ pad and the speed
    // and let the side panel scroll sideways. The box is as wide as its
    // widest page needs, with room for the vertical scroll bar.
    int widest = 0;
    for (QWidget *page : m_pages) {
        if (page && indexOf(page) >= 0)
            widest = qMax(widest, page->minimumSizeHint().width());
    }
    if (widest <= 0)
        return;
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int margins = contentsMargins().left() + contentsMargins().right();
    setMinimumWidth(qMax(minimumWidth(), widest + frame + bar + margins + 4));
}

void ZqToolBox::changeEvent(QEvent *event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    for (int i = 0; i < kPageKinds; ++i) {
        const int index = m_pages[i] ? indexOf(m_pages[i]) : -1;
        if (m_pageFlags[i] && index >= 0)
            setItemText(index, titleOf(i));
    }
}
