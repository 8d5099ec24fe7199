/*
 * Lays out a row of page buttons, selectors and count labels, and turns clicks and selector
 * changes into page requests carrying a 1-based page and a page size. A request does not move the
 * selector: the shown position changes when setPageInfo is called with the answer. The two
 * selectors and the total's label are themselves the stored state, which the getters read back.
 * Slots are wired by object name, so the names set in buildForm must match the on_..._ slots
 * letter for letter.
 */
#include "ZqPageToolView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kBarHeight = 25;

// Every index other than 0 and 1 gives 100, including the -1 of a selector without a choice. The
// order must match the entries that buildForm adds.
int pageSizeOfIndex(int index)
{
    return index == 0 ? 20 : index == 1 ? 50 : 100;
}

} // namespace

ZqPageToolView::ZqPageToolView(QWidget *parent)
    : QWidget(parent)
{
    // The order matters: initTranslation writes to widgets that buildForm creates, and connecting
    // last means the index changes made while the selectors are filled emit no page request.
    buildForm();
    initTranslation();
    QMetaObject::connectSlotsByName(this);
}

void ZqPageToolView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZqPageToolView"));
    resize(818, kBarHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(30, 0, 0, 0);

    // The helpers append to the layout at once, so the order of the calls below is the order on
    // screen.
    auto button = [&](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(kBarHeight, kBarHeight);
        // A click on the bar leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    auto label = [&](const char *name, int minWidth, int maxWidth) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumSize(minWidth, kBarHeight);
        // A maxWidth of 0 means no upper limit, so such a label can grow with its text.
        if (maxWidth > 0)
            l->setMaximumSize(maxWidth, kBarHeight);
        layout->addWidget(l);
        return l;
    };
    // The label takes no width of its own, but the layout still puts its spacing of 5 on both
    // sides of it.
    auto gap = [&](const char *name) {
        QLabel *l = label(name, 0, 0);
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->setFixedWidth(0);
    };

    m_first = button("pushButtonFistPage");
    m_previous = button("pushButtonPrePage");
    m_currentPage = new QComboBox(this);
    m_currentPage->setObjectName(QStringLiteral("comboBoxCurPage"));
    m_currentPage->setMinimumSize(50, kBarHeight);
    m_currentPage->setMaximumSize(80, kBarHeight);
    m_currentPage->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_currentPage);
    m_next = button("pushButtonNextPage");
    m_last = button("pushButtonLast");
    label("labelSpace", 30, 0)->setMinimumHeight(0);
    m_pageSize = new QComboBox(this);
    m_pageSize->setObjectName(QStringLiteral("comboBoxPageSize"));
    m_pageSize->setMinimumSize(40, kBarHeight);
    m_pageSize->setMaximumSize(50, kBarHeight);
    m_pageSize->setFocusPolicy(Qt::NoFocus);
    QFont small = m_pageSize->font();
    small.setPointSize(9);
    m_pageSize->setFont(small);
    // Numbers: they pass the translator, but no translation file lists them.
    static const char *const kPageSizes[] = { "20 ", "50 ", "100" };
    for (const char *size : kPageSizes)
        m_pageSize->addItem(QCoreApplication::translate("ZqPageToolView", size));
    // Starts at 50 rows per page until setPageInfo says otherwise.
    m_pageSize->setCurrentIndex(1);
    layout->addWidget(m_pageSize);
    label("labelSpace2", 30, 0);
    m_itemSum = label("labelItemSum", 30, 50);
    m_itemSumValue = label("labelItemSumValue", 60, 60);
    m_itemSumValue->setText(QStringLiteral("0"));
    gap("labelSpace3");
    m_online = label("labelOnline", 30, 50);
    m_onlineValue = label("labelOnlineValue", 40, 40);
    gap("labelSpace4");
    m_offline = label("labelOffline", 30, 50);
    m_offlineValue = label("labelOfflineValue", 40, 40);
    // Takes up the spare width, which keeps the other items together at the left.
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    showOnlineInfo(false);
}

// Can be run again at any time, as it replaces only texts. The colon is added after translation,
// so it is no part of the translated words.
void ZqPageToolView::initTranslation()
{
    m_first->setToolTip(tr("TK_FirstPage"));
    m_previous->setToolTip(tr("TK_PreviousPage"));
    m_next->setToolTip(tr("TK_NextPage"));
    m_last->setToolTip(tr("TK_LastPage"));
    m_itemSum->setText(tr("TK_PageTotalSize") + QStringLiteral(" :"));
    m_online->setText(tr("TK_Online") + QStringLiteral(" :"));
    m_offline->setText(tr("TK_Offline") + QStringLiteral(" :"));
}

void ZqPageToolView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    QWidget::changeEvent(event);
}

void ZqPageToolView::setFirstPreviousEnabled(bool isEnabled)
{
    m_first->setEnabled(isEnabled);
    m_previous->setEnabled(isEnabled);
}

void ZqPageToolView::setNextLastEnabled(bool isEnabled)
{
    m_next->setEnabled(isEnabled);
    m_last->setEnabled(isEnabled);
}

void ZqPageToolView::setPageInfo(int pageCount, int currentPage, int pageSize, int total)
{
    // Clearing a filled selector moves its index to -1 and the first item added moves it to 0, so
    // its slot can run before the index is set below.
    m_currentPage->clear();
    pageCount = qMax(pageCount, 0);
    for (int page = 1; page <= pageCount; ++page)
        m_currentPage->addItem(QString::number(page));
    int index = currentPage - 1;
    // A page outside the list falls back to the first: page 7 of 3 selects index 0.
    if (index < 0 || index >= pageCount)
        index = 0;
    m_currentPage->setCurrentIndex(index);
    // Other sizes are rounded up to the next entry: 30 selects 50, and everything above 50 selects
    // 100.
    m_pageSize->setCurrentIndex(pageSize <= 20 ? 0 : pageSize <= 50 ? 1 : 2);
    setTotalCount(total);
    setFirstPreviousEnabled(index > 0);
    // With no pages the selector stays at -1, and 0 < 0 keeps both buttons off. The selectors' own
    // enabled state is left to setPageEnabled.
    setNextLastEnabled(m_currentPage->currentIndex() + 1 < pageCount);
}

void ZqPageToolView::setPageEnabled(bool isEnabled)
{
    // Everything is switched first; when enabling, the buttons that lead nowhere from the current
    // page are then switched off again.
    setFirstPreviousEnabled(isEnabled);
    setNextLastEnabled(isEnabled);
    m_currentPage->setEnabled(isEnabled);
    m_pageSize->setEnabled(isEnabled);
    if (!isEnabled)
        return;
    const int index = m_currentPage->currentIndex();
    // An empty selector stands at -1: there is no earlier page to go to.
    if (index <= 0)
        setFirstPreviousEnabled(false);
    if (index >= m_currentPage->count() - 1)
        setNextLastEnabled(false);
}

// 0-based, unlike the page in signalGoToPage, and -1 while there are no pages.
int ZqPageToolView::getCurrentPageIndex() const
{
    return m_currentPage->currentIndex();
}

int ZqPageToolView::getPageSize() const
{
    return pageSizeOfIndex(m_pageSize->currentIndex());
}

// The label's text is the stored value, so anything but a plain number in it would read as 0.
int ZqPageToolView::getTotalCount() const
{
    return m_itemSumValue->text().toInt();
}

void ZqPageToolView::setTotalCount(int total)
{
    m_itemSumValue->setText(QString::number(qMax(total, 0)));
}

void ZqPageToolView::showOnlineInfo(bool isShown)
{
    for (QLabel *l : { m_online, m_onlineValue, m_offline, m_offlineValue })
        l->setVisible(isShown);
}

void ZqPageToolView::setOnlineInfo(int online, int offline)
{
    m_onlineValue->setText(QString::number(online));
    m_offlineValue->setText(QString::number(offline));
}

void ZqPageToolView::hidePageButtons(bool isHidden)
{
    // The list type is spelled out because the buttons and the selector have different pointer
    // types.
    for (QWidget *w : std::initializer_list<QWidget *> { m_first, m_previous, m_currentPage, m_next, m_last })
        w->setHidden(isHidden);
}

void ZqPageToolView::hideTotal(bool isHidden)
{
    m_itemSum->setHidden(isHidden);
    m_itemSumValue->setHidden(isHidden);
}

void ZqPageToolView::on_pushButtonFistPage_clicked()
{
    // Switched off before the signal, so that an owner answering at once through setPageInfo has
    // the last word on the buttons.
    setFirstPreviousEnabled(false);
    emit signalGoToPage(1, getPageSize());
}

void ZqPageToolView::on_pushButtonPrePage_clicked()
{
    // Read before the signal, since an owner may refill the selector while handling it. The
    // 0-based index equals the 1-based number of the page before: on page 3 it is 2, so page 2 is
    // requested.
    const int index = m_currentPage->currentIndex();
    emit signalGoToPage(index == 0 ? 1 : index, getPageSize());
    if (index <= 1)
        setFirstPreviousEnabled(false);
}

void ZqPageToolView::on_pushButtonNextPage_clicked()
{
    const int index = m_currentPage->currentIndex();
    const int last = m_currentPage->count() - 1;
    // Capped at the last page. With 5 pages and index 3, next is 4, page 5 is requested and the
    // forward buttons go off.
    const int next = qMin(index + 1, last);
    emit signalGoToPage(next + 1, getPageSize());
    if (next >= last)
        setNextLastEnabled(false);
}

void ZqPageToolView::on_pushButtonLast_clicked()
{
    setNextLastEnabled(false);
    emit signalGoToPage(m_currentPage->count(), getPageSize());
}

void ZqPageToolView::on_comboBoxCurPage_currentIndexChanged(int index)
{
    emit signalGoToPage(index + 1, getPageSize());
}

void ZqPageToolView::on_comboBoxPageSize_currentIndexChanged(int index)
{
    // Starts over at page 1, because a page number stands for other rows once the page size
    // changes.
    emit signalGoToPage(1, pageSizeOfIndex(index));
}
