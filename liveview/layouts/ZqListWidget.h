#pragma once

#include <QIcon>
#include <QListWidget>
#include <QVariant>

class ZqLayoutInfo;

// The list of saved layouts shared by the live view's layout page and the
// layout manager page. Each item shows a layout's name and grid icon and
// carries its ZqLayoutInfo as data (role Qt::UserRole + 1). Items are found
// by layout id, never by name: two layouts may share a name. A drag carries
// the selected records as a QVariantList in the colour data, the device
// tree's convention. The list takes no drops. GUI thread only.
class ZqListWidget : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kLayoutRole = Qt::UserRole + 1;

    explicit ZqListWidget(QWidget *parent = nullptr);
    ~ZqListWidget() override;

    // The list icon of a division mode (a mode outside 1..8 gets mode 0's).
    static QIcon layoutIcon(int layoutMode);

    void addLayoutItem(const QVariant &data, const QString &text, const QIcon &icon, bool selected);
    void clearItems();
    // The first item holding the layout's id: out = its data, true.
    // Otherwise out = an invalid QVariant, false.
    bool findLayoutItem(const ZqLayoutInfo &layout, QVariant &out) const;
    // The first item holding the layout's id takes the record, and its name
    // when that changed.
    void updateLayoutItem(const ZqLayoutInfo &layout);
    // Removes the given channels' cells from every listed record.
    void removeChannels(const QVector<int> &channelIds);
    // Deletes the items holding the layout id.
    void removeLayoutItems(int layoutId);
    // The items holding the record's layout id take it as data, its name as
    // text, and are selected.
    void replaceLayoutItem(const QVariant &data);
    void clearItemSelection();
    void setCurrentItemSelected(bool selected);

signals:
    void clickedLayout(const QVariant &data);
    void selectedLayout(const QVariant &data);

private slots:
    void slot_itemClicked(QListWidgetItem *item);
    void slot_chgItemDoubleClicked(QListWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // Runs the drag (blocks until the drop ends); a seam for tests.
    virtual void execDrag(QMimeData *mimeData);

private:
    static int layoutIdOf(const QListWidgetItem *item);

    int m_nPressX = 0;
    int m_nPressY = 0;
};
