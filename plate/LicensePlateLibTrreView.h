#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelArchiveGroup.h>

#include <QList>

class QAction;
class ZqTreeView;

// The tree of plate libraries on the plate library page: the libraries of
// kind 2 nested by their codes, one current library, and a context menu of
// add, delete and edit as far as the library's mask allows (1 add, 2
// delete, 4 edit). It sends no change itself: its signals ask the page to
// open the library dialog or to delete, and the page reloads it afterwards
// (ClearNotes, then initLibTree). Its questions about the hierarchy are
// answered from its own copy of the libraries, in code order.
//
// A reload after ClearNotes selects the same library again (signalling it
// again), else its parent, else the first top-level library; a load that
// answers no library leaves the tree as it was. GUI thread only; the loads
// are synchronous requests.
class LicensePlateLibTrreView : public BaseWidget
{
    Q_OBJECT

public:
    explicit LicensePlateLibTrreView(QWidget *parent = nullptr);

    // The current library's record in the tree's list, or null; it stays
    // valid only until the next load.
    OstrelArchiveGroup *getCurrentArchiveGroup();
    Node getCurrentNode() const { return m_curNode; }
    int getCurrentLibId() const { return m_curLibId; }
    // The ids of all libraries the last load answered, in node order.
    QList<int> libraryIds() const;
    // The menu a node offers, in order (empty: no menu).
    QList<QAction *> menuActionsFor(const Node &node) const;
    bool isLeafLib(int libId) const;
    bool isDefaultRootLib(int libId) const;

    void initTranslation() override;
    void doAfterWidgetShow() override;

signals:
    void signalLibSelected(int libId);
    void signalAddLib(int libId, int parentId, const QString &code);
    void signalDelLib(int libId, int parentId, const QString &code);
    // The record stays valid only until the next load: copy it at once.
    void signalEditLib(int libId, int parentId, const QString &code, OstrelArchiveGroup *group);
    void signalDelRoot();
    void signalDelDefaultRoot();

public slots:
    void treeItemClicked(Node node);
    void initLibTree();
    void ClearNotes();
    ZqTreeView *getTreeView() const { return m_treeView; }
    void slotAddLib();
    void slotDelteLib();
    void slotEditLib();
    QString organizeLibCode(int parentId);
    int getParentId(int libId) const;
    // The name the tree shows for a library.
    QString getLibName(int libId) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString getLibCode(int libId) const;
    void createMenuActions();

    ZqTreeView *m_treeView = nullptr;
    int m_curLibId = -1;
    QString m_curLibKey;
    QString m_curLibName;
    Node m_curNode;
    QList<OstrelArchiveGroup> m_libraries;
    QList<int> m_nodeIds;
    QAction *m_addAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_editAction = nullptr;
    int m_curPrivilege = 0;
};
