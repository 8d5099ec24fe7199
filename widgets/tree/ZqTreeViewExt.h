#pragma once

#include "Node.h"

#include <QTreeView>

class ZqTreeModelExt;

// The editable tree of the role and user dialogs: per library a row check
// box and the grants Add, Delete and Modify. A grant refused by the
// privilege rules shows a warning toast, except in the first second after a
// show (while the dialog fills the tree). GUI thread only.
class ZqTreeViewExt : public QTreeView
{
    Q_OBJECT

public:
    explicit ZqTreeViewExt(QWidget *parent = nullptr);
    ~ZqTreeViewExt() override;

    bool appendItemData(const QVector<Node> &nodes);
    void clearItemData();
    void getAllItemData(QVector<Node> &out) const;
    ZqTreeModelExt *treeModel() const { return m_model; }

public slots:
    void slotErrorOperation();
    void afterWidgetShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ZqTreeModelExt *m_model = nullptr;
    QStringList m_headers;
};
