#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QList>

class AddFaceCompareWidget;
class AddLibWidget;
class LibTreeView;
class PersonSearchDlg;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TempLibMainWidget;
class ZqTabsComboWidget;

// The trial window of corvane-facelab: plays the owner of the face-library
// pieces the way the person management and strategy pages will. It logs
// what the tree signals, opens the library editor from the tree's menu,
// the type editor under its button, the filter (showing how many persons
// the query found), the strategy editor in both modes, and the temporary
// library in a tab of its own (logging its requests for other pages).
class FaceLabWindow : public BaseWidget
{
    Q_OBJECT

public:
    explicit FaceLabWindow(QWidget *parent = nullptr);

    LibTreeView *tree() const { return m_tree; }
    AddLibWidget *libEditor();
    ZqTabsComboWidget *typeEditor() const { return m_typeEditor; }
    PersonSearchDlg *filter() const { return m_filter; }
    TempLibMainWidget *tempLib() const { return m_tempLib; }
    AddFaceCompareWidget *strategyEditor() const { return m_strategyEditor; }
    QString logText() const;

public slots:
    void openNewStrategy();
    void openEditStrategy();
    void showTypes();
    void showFilter();

private:
    void log(const QString &line);
    void reloadTree();
    QList<OstrelArchiveCompareParam> loadStrategies();
    void closeStrategyEditor();

    LibTreeView *m_tree = nullptr;
    AddLibWidget *m_libEditor = nullptr;
    ZqTabsComboWidget *m_typeEditor = nullptr;
    PersonSearchDlg *m_filter = nullptr;
    AddFaceCompareWidget *m_strategyEditor = nullptr;
    QPushButton *m_typesButton = nullptr;
    QComboBox *m_channels = nullptr;
    QLabel *m_found = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QList<int> m_libIds;
    QTabWidget *m_tabs = nullptr;
    TempLibMainWidget *m_tempLib = nullptr;
};
