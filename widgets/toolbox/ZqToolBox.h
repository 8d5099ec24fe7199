#pragma once

#include <QIcon>
#include <QToolBox>

// The collapsible side panel of the live-view and e-map pages: a QToolBox of
// the map, layout, device and operator pages, each created through
// ToolBoxPageRegistry when the owner asks for it and added at the first
// show. The open page's header carries the shown icon, the others the hidden
// icon; a click on the open page's header opens the next page. The device
// page's header can carry a search button that toggles the page's search
// field. Pages asked for after the first show are never added.
class ZqToolBox : public QToolBox
{
    Q_OBJECT

public:
    explicit ZqToolBox(QWidget *parent = nullptr);

    // openType: 1 map, 2 layout, 3 device, 4 operator. A flagged kind
    // without a registered factory gets no page and no header.
    void initPages(
        bool map, bool layout, bool device, bool operatorPage, bool withSearchButton, int openType);
    QWidget *getMapTreeView() const { return m_pages[0]; }
    QWidget *getLayoutWidget() const { return m_pages[1]; }
    QWidget *getDeviceWidget() const { return m_pages[2]; }
    QWidget *getOperatorWidget() const { return m_pages[3]; }
    void setCurrentPage(int type);

    // Whether the item's header carries the shown icon.
    bool isShownItem(int index) const;
    bool isSearchShown() const { return m_isSearchShown; }

public slots:
    void slot_searchClicked();
    void slot_toolButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int kPageKinds = 4;
    static QString titleOf(int kindIndex);
    void addPagesOnFirstShow();
    // At least as wide as the widest page's minimum: no page scrolls
    // sideways.
    void fitPages();
    void addSearchButton(QWidget *header);

    QIcon m_shownIcon;
    QIcon m_hiddenIcon;
    bool m_isSearchShown = false;
    bool m_pageFlags[kPageKinds] = { false, false, true, false };
    bool m_hasSearchButton = true;
    int m_openType = 3;
    QWidget *m_pages[kPageKinds] = { nullptr, nullptr, nullptr, nullptr };
    bool m_isFirstShowPending = true;
};
