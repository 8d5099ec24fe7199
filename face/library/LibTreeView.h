#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelPersonGroup.h>

#include <QList>
#include <QSet>

class QAction;
class ZqTreeView;

// The tree of face libraries (person groups) of the person management page:
// the libraries nested by their codes, the temporary library after them for
// a user who may see it, the selected library, and a context menu of add,
// delete and edit by the library's privilege bits (1 add, 2 delete, 4 edit).
// It sends no change itself: its signals ask the page to open the library
// editor or to confirm a delete. Its questions about the hierarchy are
// answered from its own copy of the person groups.
//
// GUI thread only; the loads are synchronous requests.
class LibTreeView : public BaseWidget
{
    Q_OBJECT

public:
    // The id of the temporary-library node.
    static constexpr int kTempLibId = -99999;
    // True for one kind-3 archive group with privilege 8 to 15: the user may
    // see the temporary library.
    bool hasTempLibRight();

    explicit LibTreeView(QWidget *parent = nullptr);

    QString getCurLibKey() const { return m_curLibKey; }
    Node getCurNode() const { return m_curNode; }
    int getCurLibId() const { return m_curLibId; }
    int getCurPrivilege() const { return m_curPrivilege; }
    // The current library's record in the tree's list, or null.
    OstrelPersonGroup *getCurPersonGroup();
    // Every descendant: the direct children, then each child's own.
    QList<int> getChildLibIds(int libId) const;
    // Whether the user may list the persons of a library (its query bit).
    bool mayView(int libId) const;
    // Translated names from topId down to libId joined by "/". A walk that
    // meets a self-parented library, a parent missing from the list or a
    // cycle stops with the names collected so far.
    QString getLibPath(int libId, int topId) const;
    // The menu the node offers, in order (empty: no menu).
    QList<QAction *> menuActionsFor(const Node &node) const;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override { }

signals:
    void signalLibSelected(int id);
    void signalAddLib(int id, int parentId, const QString &code);
    void signalDelLib(int id, int parentId, const QString &code);
    // The record stays valid only until the next load: copy it at once.
    void signalEditLib(int id, int parentId, const QString &code, OstrelPersonGroup *group);
    void signalDelRoot();
    void signalDelDefaultRoot();
    void signalNoGroup();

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
    QList<int> childLibIds(int libId, QSet<int> &seen) const;
    QString getLibCode(int libId) const;
    bool isLeafLib(int libId) const;
    bool isDefaultRootLib(int libId) const;
    void initMenuActions();
    Node tempLibNode() const;

    ZqTreeView *m_treeView = nullptr;
    int m_curLibId = -1;
    QString m_curLibKey;
    QString m_curLibName;
    Node m_curNode;
    QList<OstrelPersonGroup> m_personGroups;
    QAction *m_addAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_editAction = nullptr;
    int m_curPrivilege = 0;
};
