/*
 * Wires the library tree, the person filter, the type editor, the temporary library and the
 * strategy editor to the client and logs what they signal. A library chosen in the tree sets
 * m_libIds, which the next filter search sends as its groups. Both strategy buttons first reload
 * the strategies, and that reload also refills the channel box from which the channel to edit is
 * read. The library editor is made once and kept, while each strategy editor is thrown away on
 * closing.
 */
#include "FaceLabWindow.h"

#include "AddFaceCompareWidget.h"
#include "AddLibWidget.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LibTreeView.h"
#include "PersonSearchDlg.h"
#include "TempLibMainWidget.h"
#include "ZqTabsComboWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

FaceLabWindow::FaceLabWindow(QWidget *parent)
    : BaseWidget(parent)
{
    setWindowTitle(QStringLiteral("corvane-facelab"));
    resize(1100, 640);
    auto *outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    outer->addWidget(m_tabs);
    auto *libraries = new QWidget(m_tabs);
    m_tabs->addTab(libraries, QStringLiteral("libraries"));
    auto *layout = new QHBoxLayout(libraries);
    m_tree = new LibTreeView(this);
    m_tree->setMinimumWidth(320);
    layout->addWidget(m_tree);
    auto *column = new QVBoxLayout;
    // Each call appends to the column at once, so the order of these calls and of the addWidget()
    // lines between them is the order on screen.
    auto button = [this, column](const QString &text) {
        auto *b = new QPushButton(text, this);
        column->addWidget(b);
        return b;
    };
    m_typesButton = button(QStringLiteral("Person types"));
    QPushButton *filterButton = button(QStringLiteral("Person filter"));
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("labelFound"));
    column->addWidget(m_found);
    QPushButton *newButton = button(QStringLiteral("New strategy"));
    m_channels = new QComboBox(this);
    column->addWidget(m_channels);
    QPushButton *editButton = button(QStringLiteral("Edit strategy"));
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    column->addWidget(m_log, 1);
    layout->addLayout(column, 1);

    m_typeEditor = new ZqTabsComboWidget(this);
    m_filter = new PersonSearchDlg(this);
    // Window-modal: while the filter is open its parent window takes no input, so the operator
    // cannot pick another library between opening the filter and searching.
    m_filter->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_filter->setWindowModality(Qt::WindowModal);

    // The temporary library, as the person management page will host it:
    // offered only to users whose tree lists it, loaded when its node is
    // chosen.
    m_tempLib = new TempLibMainWidget(m_tabs);
    // Without the right the page remains a plain child of the tab widget and would show on top of
    // it, hence hide(). indexOf() then gives -1, which the selection handler below checks.
    if (m_tree->hasTempLibRight())
        m_tabs->addTab(m_tempLib, QStringLiteral("temporary library"));
    else
        m_tempLib->hide();
    connect(m_tempLib, &BaseWidget::gotoFunctionCard, this, [this](FunctionWidget id, ParamMap params) {
        log(QStringLiteral("gotoFunctionCard %1 url=%2").arg(int(id)).arg(params.value(QStringLiteral("url"))));
    });
    // Loading hangs on the tab change, so choosing the tree node only has to switch tabs. Choosing
    // it again while its tab is current loads nothing, as currentChanged is not emitted.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_tempLib)
            m_tempLib->loadTempLib();
    });
    connect(m_tree, &LibTreeView::signalLibSelected, this, [this](int id) {
        log(QStringLiteral("signalLibSelected %1").arg(id));
        if (id == LibTreeView::kTempLibId && m_tabs->indexOf(m_tempLib) >= 0)
            m_tabs->setCurrentWidget(m_tempLib);
        // The temporary library leaves the previous choice in place for the filter. Otherwise the
        // chosen id goes in front of its children: id 5 with children 7 and 8 gives 5, 7, 8.
        if (id != LibTreeView::kTempLibId) {
            m_libIds = m_tree->getChildLibIds(id);
            m_libIds.prepend(id);
        }
    });
    connect(m_tree, &LibTreeView::signalDelLib, this,
        [this](int id, int, const QString &code) { log(QStringLiteral("signalDelLib %1 %2").arg(id).arg(code)); });
    connect(m_tree, &LibTreeView::signalDelRoot, this, [this] { log(QStringLiteral("signalDelRoot")); });
    connect(m_tree, &LibTreeView::signalDelDefaultRoot, this,
        [this] { log(QStringLiteral("signalDelDefaultRoot")); });
    connect(m_tree, &LibTreeView::signalNoGroup, this, [this] { log(QStringLiteral("signalNoGroup")); });
    connect(m_tree, &LibTreeView::signalAddLib, this, [this](int id, int parentId, const QString &code) {
        log(QStringLiteral("signalAddLib %1 %2").arg(parentId).arg(code));
        libEditor()->setLibInfo(id, parentId, code);
    });
    connect(m_tree, &LibTreeView::signalEditLib, this,
        [this](int id, int parentId, const QString &code, OstrelPersonGroup *group) {
            log(QStringLiteral("signalEditLib %1").arg(id));
            // Ids below 1 stop here, before libEditor() would create the editor or hand it any
            // data.
            if (id < 1) {
                setTips(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
                return;
            }
            libEditor()->setData(group); // copied there
            libEditor()->setLibInfo(id, parentId, code);
        });
    connect(m_typesButton, &QPushButton::clicked, this, &FaceLabWindow::showTypes);
    connect(filterButton, &QPushButton::clicked, this, &FaceLabWindow::showFilter);
    connect(m_filter, &PersonSearchDlg::startFilterSearch, this, [this](OstrelGetPersonRequestMessage request) {
        // The owner adds the libraries and the paging.
        request.setListGroupID(std::vector<int32_t>(m_libIds.begin(), m_libIds.end()));
        // One page is enough because the label shows the total from the paging, not the number of
        // rows received.
        request.page_num = 1;
        request.page_size = 100;
        OstrelGetPersonResponseMessage response;
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        if (manager->getPerson(request, response))
            m_found->setText(QStringLiteral("Persons found: %1").arg(response.paging.total_count));
        else
            m_found->setText(manager->getLastErrorString());
    });
    connect(newButton, &QPushButton::clicked, this, &FaceLabWindow::openNewStrategy);
    connect(editButton, &QPushButton::clicked, this, &FaceLabWindow::openEditStrategy);
    // Fills the channel box, so that a channel can be picked before either strategy button has
    // been pressed.
    loadStrategies();
}

// Created on first use. The signals are connected inside the branch because connecting on each
// call would reload the tree and show the tip several times for one save.
AddLibWidget *FaceLabWindow::libEditor()
{
    if (!m_libEditor) {
        m_libEditor = new AddLibWidget(this);
        connect(m_libEditor, &AddLibWidget::signalAddLib, this, [this] {
            reloadTree();
            setTips(tr("TK_AddSuccess"));
        });
        connect(m_libEditor, &AddLibWidget::signalModifyLib, this, [this] {
            reloadTree();
            setTips(tr("TK_ModifySuccess"));
        });
    }
    return m_libEditor;
}

// m_libIds is not touched, so the filter keeps the earlier choice until the tree signals a
// selection again.
void FaceLabWindow::reloadTree()
{
    m_tree->ClearNotes();
    m_tree->initLibTree();
}

void FaceLabWindow::showTypes()
{
    m_typeEditor->move(m_typesButton->mapToGlobal(QPoint(0, m_typesButton->height())));
    m_typeEditor->showPersonTypes();
}

void FaceLabWindow::showFilter()
{
    // As a Qt::Dialog the filter is a window of its own and move() takes screen coordinates: at
    // the initial width of 1100 it opens 550 pixels in and 80 down.
    m_filter->move(mapToGlobal(QPoint(width() / 2, 80)));
    m_filter->show();
}

// A failed request yields an empty list and therefore also empties the channel box.
QList<OstrelArchiveCompareParam> FaceLabWindow::loadStrategies()
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.param_type = 1; // face comparison strategies, not attendance points or plates
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> strategies;
    if (KPTClientAIManager::getInstance()->getFaceCompareParam(request, response)) {
        for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam())
            strategies.append(param);
    }
    // The channels listed, for the edit button.
    const QString chosen = m_channels->currentText();
    QSet<QString> channels;
    // Clearing loses the current text, which is why it was copied first.
    m_channels->clear();
    for (const OstrelArchiveCompareParam &param : strategies) {
        if (param.channel_groups.empty())
            continue;
        // Only the first channel of a strategy counts, and openEditStrategy() matches by the same
        // key, so a listed channel finds its strategies. Strategies on A, B and A list A, B.
        const QString uid = QString::fromStdString(param.channel_groups.begin()->first);
        if (!channels.contains(uid)) {
            channels.insert(uid);
            m_channels->addItem(uid);
        }
    }
    // The box is not editable, so a channel that is no longer listed changes nothing and the first
    // item stays current.
    if (!chosen.isEmpty())
        m_channels->setCurrentText(chosen);
    return strategies;
}

// Also runs from the editor's own signals, so deleteLater() puts off the destruction until that
// emission is over. Disconnecting first keeps a signal sent while hiding from re-entering, and the
// null pointer makes a second call harmless.
void FaceLabWindow::closeStrategyEditor()
{
    if (!m_strategyEditor)
        return;
    m_strategyEditor->disconnect(this);
    m_strategyEditor->hide();
    m_strategyEditor->deleteLater();
    m_strategyEditor = nullptr;
}

void FaceLabWindow::openNewStrategy()
{
    closeStrategyEditor();
    const QList<OstrelArchiveCompareParam> all = loadStrategies();
    QStringList channels;
    for (int i = 0; i < m_channels->count(); ++i)
        channels << m_channels->itemText(i);
    // The editor has no parent to delete it; closeStrategyEditor() does that.
    m_strategyEditor = new AddFaceCompareWidget(nullptr, AddFaceCompareWidget::NewMode);
    m_strategyEditor->setTitleText(tr("TK_NewFaceStrategy"));
    m_strategyEditor->setConfiguredChannels(channels);
    m_strategyEditor->setExistingStrategies(all);
    connect(m_strategyEditor, &AddFaceCompareWidget::signal_CloseWin, this, &FaceLabWindow::closeStrategyEditor);
    connect(m_strategyEditor, &AddFaceCompareWidget::signal_NewAddFaceCompSuccess, this, [this] {
        setTips(tr("TK_AddSuccess"));
        log(QStringLiteral("signal_NewAddFaceCompSuccess"));
        closeStrategyEditor();
        loadStrategies();
    });
    m_strategyEditor->showInCenter();
}

void FaceLabWindow::openEditStrategy()
{
    closeStrategyEditor();
    const QList<OstrelArchiveCompareParam> all = loadStrategies();
    // Read after the reload, which restores the earlier choice if it is still listed.
    const QString uid = m_channels->currentText();
    QList<OstrelArchiveCompareParam> row;
    QStringList channels;
    for (int i = 0; i < m_channels->count(); ++i)
        channels << m_channels->itemText(i);
    // The editor gets all strategies of the channel together: with 1 on A, 2 on B and 3 on A,
    // choosing A passes 1 and 3.
    for (const OstrelArchiveCompareParam &param : all) {
        if (!param.channel_groups.empty() && QString::fromStdString(param.channel_groups.begin()->first) == uid)
            row.append(param);
    }
    m_strategyEditor = new AddFaceCompareWidget(nullptr, AddFaceCompareWidget::EditMode);
    m_strategyEditor->setTitleText(tr("TK_EditFaceStrategy"));
    m_strategyEditor->setStrategies(row);
    m_strategyEditor->setConfiguredChannels(channels);
    m_strategyEditor->setChannelUid(uid);
    connect(m_strategyEditor, &AddFaceCompareWidget::signal_CloseWin, this, &FaceLabWindow::closeStrategyEditor);
    connect(m_strategyEditor, &AddFaceCompareWidget::signal_NewAddFaceCompSuccess, this, [this] {
        setTips(tr("TK_UpdateSuccess"));
        log(QStringLiteral("signal_NewAddFaceCompSuccess"));
        closeStrategyEditor();
        loadStrategies();
    });
    m_strategyEditor->showInCenter();
}

// Each call adds a paragraph at the end, so logText() returns the lines in the order they were
// logged.
void FaceLabWindow::log(const QString &line)
{
    m_log->appendPlainText(line);
}

QString FaceLabWindow::logText() const
{
    return m_log->toPlainText();
}
