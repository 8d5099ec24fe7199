#pragma once

#include <QComboBox>

class QStandardItem;

// A combo box whose pop-up is a tree: pages give it a ZqTreeView as view and
// that tree's model as model. It shows the chosen entry without the "--"
// marks that indent organization names by level. GUI thread only.
class ZqTreeViewComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZqTreeViewComboBox(QWidget *parent = nullptr);

public slots:
    void slotCurrentIndexChanged(int index);
    // Kept for pages that connect it; only writes a debug line.
    void itemChanged(QStandardItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
