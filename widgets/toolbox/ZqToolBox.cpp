#include "ZqToolBox.h"

#include "StyleType.h"
#include "ToolBoxPageRegistry.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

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
