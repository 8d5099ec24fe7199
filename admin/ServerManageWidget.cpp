/*
 * Shows a tree of domains and their servers, with the details of the current server and a set of
 * tabs that depends on its type. Data comes from KPTClientServerManager: creatServerTree fills the
 * tree, and updateServInfo reads one server into the form. A click or a timer tick ends in those
 * two steps, and the serverUIDChanged signals carry the choice to the tab pages. m_curItem,
 * m_curServerType and m_hasDetails decide what the buttons and slots may do. Edit mode stops the
 * refresh timer so that typed values are not overwritten, and saving or cancelling starts it
 * again.
 */
#include "ServerManageWidget.h"

#include "BackupDataDialog.h"
#include "DevInServWidget.h"
#include "DispenseVideoInServWidget.h"
#include "InputValidators.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "PerformanceInServWidget.h"
#include "RecoveryBackupDialog.h"
#include "SnapInfoInServWidget.h"
#include "StyleType.h"
#include "UserInServWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Period of the automatic refresh. Each tick rebuilds the whole tree, which costs one
// getDomainServer request plus one getServerParam request for each server listed.
constexpr int kRefreshMs = 15000;
constexpr int kStartTimerDelayMs = 300;
// Type codes for which slotServTreeItemClicked has a tab set. refreshTab, leaveEditMode and the
// save code branch on the same values, so a new type has to be added in all of those places.
constexpr int kCmu = 2;
constexpr int kMdu = 3;
constexpr int kYxa = 5;
const char kDataError[] = "data error";

} // namespace

// buildForm must run first, because initForm styles, hides and connects the widgets that buildForm
// creates. No request is sent from here; the first load waits for the page to be shown.
ServerManageWidget::ServerManageWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ServerManageWidget"));
    resize(1289, 498);
    buildForm();
    initForm();
}

ServerManageWidget::~ServerManageWidget()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

// Creates the widgets and layouts without visible words. Captions, button texts and tab titles are
// filled in later by initTranslation, so one routine serves both the first start and a change of
// language.
void ServerManageWidget::buildForm()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 5, 0, 0);
    auto *treePane = new QWidget(this);
    treePane->setObjectName(QStringLiteral("treeWidget"));
    auto *treeColumn = new QVBoxLayout(treePane);
    m_treeTitle = new QLabel(treePane);
    m_treeTitle->setObjectName(QStringLiteral("label"));
    m_treeView = new QTreeView(treePane);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    treeColumn->addWidget(m_treeTitle);
    treeColumn->addWidget(m_treeView);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget"));
    auto *rightColumn = new QVBoxLayout(right);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_labelBaseInfo = new QLabel(right);
    m_labelBaseInfo->setObjectName(QStringLiteral("labelBaseInfo"));
    header->addWidget(m_labelBaseInfo);
    header->addStretch(1);
    // Creates a header button and appends it to the header row, so the order of the calls below is
    // the order on screen. The stretch added before them pushes the buttons to the right.
    const auto button = [right, header](const char *name) {
        auto *b = new QPushButton(right);
        b->setObjectName(QLatin1String(name));
        header->addWidget(b);
        return b;
    };
    m_pushButtonRefresh = button("pushButtonRefresh");
    m_pushButtonBack = button("pushButtonBack");
    m_pushButtonRecover = button("pushButtonRecover");
    m_pushButtonSave = button("pushButtonSave");
    m_pushButtonCancel = button("pushButtonCancel");
    m_pushButtonEdit = button("pushButtonEdit");
    m_pushButtonDelete = button("pushButtonDelete");
    rightColumn->addLayout(header);
    auto *line = new QFrame(right);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    rightColumn->addWidget(line);
    setWidgetStyle(line, FrameCutLine);

    auto *grids = new QHBoxLayout;
    // Puts a caption in column 0 and its field in column 1; a second field shares column 1 through
    // a nested row. The label is stored under its translation key, which lets initTranslation
    // reword it without a member for each caption.
    const auto caption = [this, right](QGridLayout *grid, int r, const char *key, QWidget *field, QWidget *second = nullptr) {
        auto *label = new QLabel(right);
        m_captions.insert(QLatin1String(key), label);
        grid->addWidget(label, r, 0);
        if (!second) {
            grid->addWidget(field, r, 1);
            return label;
        }
        auto *pair = new QHBoxLayout;
        pair->addWidget(field);
        pair->addWidget(second);
        grid->addLayout(pair, r, 1);
        return label;
    };
    const auto lineEdit = [right](const char *name) {
        auto *e = new QLineEdit(right);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto label = [right](const char *name) {
        auto *l = new QLabel(right);
        l->setObjectName(QLatin1String(name));
        // Plain text keeps values received from a server from being interpreted as rich text
        // markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    const auto combo = [right](const char *name) {
        auto *c = new QComboBox(right);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto *grid1 = new QGridLayout;
    m_lineEditServName = lineEdit("lineEditServName");
    m_lineEditServName->setMinimumWidth(150);
    m_labelRunStaValue = label("labelRunStaValue");
    m_comboBoxLogLevel = combo("comboBoxLogLevel");
    m_comboBoxLogType = combo("comboBoxLogType");
    m_lineEditRemoteIp = lineEdit("lineEditRemoteIp");
    m_lineEditRemotePort = lineEdit("lineEditRemotePort");
    m_lineEditRemotePort->setMaximumWidth(50);
    caption(grid1, 0, QT_TR_NOOP("TK_ServName"), m_lineEditServName);
    caption(grid1, 1, QT_TR_NOOP("TK_RunSta"), m_labelRunStaValue);
    caption(grid1, 2, QT_TR_NOOP("TK_LogType"), m_comboBoxLogLevel, m_comboBoxLogType);
    caption(grid1, 3, QT_TR_NOOP("TK_RemoteIPPort"), m_lineEditRemoteIp, m_lineEditRemotePort);
    auto *grid2 = new QGridLayout;
    grid2->setSpacing(6);
    m_labelTypeValue = label("labelTypeValue");
    m_labelRunTimeValue = label("labelRunTimeValue");
    m_lineEditDataSaveDay = lineEdit("lineEditDataSaveDay");
    caption(grid2, 0, QT_TR_NOOP("TK_Type"), m_labelTypeValue);
    caption(grid2, 1, QT_TR_NOOP("TK_RunTime"), m_labelRunTimeValue);
    // This caption is also kept as a member because updateServInfo hides it together with its
    // field for server types without a data retention time.
    m_labelDataSaveDay = caption(grid2, 2, QT_TR_NOOP("TK_DataSaveDay"), m_lineEditDataSaveDay);
    m_labelDataSaveDay->setObjectName(QStringLiteral("labelDataSaveDay"));
    auto *grid3 = new QGridLayout;
    m_comboBoxDomain = combo("comboBoxDomain");
    m_lineEditIp = lineEdit("lineEditIp");
    m_lineEditIp->setMinimumWidth(150);
    m_comboBoxLogSaveDay = combo("comboBoxLogSaveDay");
    caption(grid3, 0, QT_TR_NOOP("TK_Domain"), m_comboBoxDomain);
    caption(grid3, 1, QT_TR_NOOP("TK_IpPort"), m_lineEditIp);
    caption(grid3, 2, QT_TR_NOOP("TK_LogSaveDay"), m_comboBoxLogSaveDay);
    auto *grid4 = new QGridLayout;
    m_labelStartupTimeValue = label("labelStartupTimeValue");
    m_labelVersionValue = label("labelVersionValue");
    m_labelYxaRunEnv = label("labelYxaRunEnv");
    m_labelYxaRunEnvValue = label("labelYxaRunEnvValue");
    caption(grid4, 0, QT_TR_NOOP("TK_StartupTime"), m_labelStartupTimeValue);
    caption(grid4, 1, QT_TR_NOOP("TK_Version"), m_labelVersionValue);
    // These two labels bypass the caption helper: their text is shown for the kYxa type and
    // cleared for others, so they must stay out of the set that initTranslation fills
    // unconditionally.
    grid4->addWidget(m_labelYxaRunEnv, 2, 0);
    grid4->addWidget(m_labelYxaRunEnvValue, 2, 1);
    for (QGridLayout *grid : { grid1, grid2, grid3, grid4 }) {
        grids->addLayout(grid);
        grids->addStretch(1);
    }
    rightColumn->addLayout(grids);
    m_tabWidget = new QTabWidget(right);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_performanceWidget = new PerformanceInServWidget(m_tabWidget);
    m_performanceWidget->setObjectName(QStringLiteral("tabPerformance"));
    m_userWidget = new UserInServWidget(m_tabWidget);
    m_userWidget->setObjectName(QStringLiteral("tabUser"));
    m_deviceWidget = new DevInServWidget(m_tabWidget);
    m_deviceWidget->setObjectName(QStringLiteral("tabDevice"));
    // The titles start empty. initTranslation finds each page with indexOf and names it, so the
    // order of pages here can change without touching the titles.
    m_tabWidget->addTab(m_performanceWidget, QString());
    m_tabWidget->addTab(m_userWidget, QString());
    m_tabWidget->addTab(m_deviceWidget, QString());
    rightColumn->addWidget(m_tabWidget, 1);
    // The stretch factors give the tree one sixth of the spare width and the details five sixths.
    row->addWidget(treePane, 1);
    row->addWidget(right, 5);
}

// Brings the form to its view state, creates the helper pages and dialogs, and makes the
// connections. The timer is created but not started, and initTranslation comes last because it
// needs the widgets made here as well as those of buildForm.
void ServerManageWidget::initForm()
{
    setWidgetStyle(m_labelBaseInfo, LabelTitleLevel1);
    setWidgetStyle(m_treeTitle, LabelTitleLevel2);
    const struct {
        QPushButton *button;
        const char *icon;
    } buttons[] = { { m_pushButtonRefresh, ":images/default/servermanager/refresh_16.png" },
        { m_pushButtonBack, ":images/default/servermanager/backups_16.png" },
        { m_pushButtonRecover, ":images/default/servermanager/recover_16.png" },
        { m_pushButtonSave, ":images/default/servermanager/save.svg" },
        { m_pushButtonCancel, ":images/default/servermanager/cancel.svg" },
        { m_pushButtonEdit, ":images/default/servermanager/edit_16.png" },
        { m_pushButtonDelete, ":images/default/servermanager/delete_16.png" } };
    for (const auto &entry : buttons) {
        setWidgetStyle(entry.button, ButtonLight);
        entry.button->setIcon(QIcon(QLatin1String(entry.icon)));
    }
    for (QLineEdit *edit : { m_lineEditServName, m_lineEditIp, m_lineEditRemoteIp, m_lineEditRemotePort,
             m_lineEditDataSaveDay })
        setWidgetStyle(edit, LineEditDisable);
    for (QComboBox *box : { m_comboBoxLogLevel, m_comboBoxDomain, m_comboBoxLogSaveDay })
        setWidgetStyle(box, ComboBoxDisable);
    setTitle(tr("TK_ServerManagerProcess"));
    m_tabWidget->setCurrentIndex(0);
    for (QPushButton *b : { m_pushButtonRefresh, m_pushButtonBack, m_pushButtonRecover, m_pushButtonDelete })
        b->setFocusPolicy(Qt::NoFocus);
    // The fields start read-only. on_pushButtonEdit_clicked enables the editable ones; the domain
    // and the server address stay disabled even in edit mode.
    for (QWidget *w : std::initializer_list<QWidget *> { m_lineEditServName, m_lineEditDataSaveDay,
             m_comboBoxLogLevel, m_comboBoxLogSaveDay, m_comboBoxDomain, m_lineEditIp, m_lineEditRemoteIp,
             m_lineEditRemotePort })
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *> { m_pushButtonCancel, m_pushButtonSave, m_pushButtonRecover,
             m_pushButtonBack, m_comboBoxLogType })
        w->hide();
    m_labelYxaRunEnv->clear();
    m_labelYxaRunEnvValue->clear();
    // These two pages belong to particular server types and are not tabs yet. As children of the
    // tab widget they would be painted over it when the page appears, so they are hidden until
    // slotServTreeItemClicked adds them.
    m_dispenseVideoWidget = new DispenseVideoInServWidget(m_tabWidget);
    m_dispenseVideoWidget->hide();
    m_snapInfoWidget = new SnapInfoInServWidget(m_tabWidget);
    m_snapInfoWidget->hide();
    auto *backup = new BackupDataDialog(this);
    auto *recovery = new RecoveryBackupDialog(this);
    // The page stops its timer before it opens either dialog, and this signal starts the timer
    // again. Without the connection the tree would stay frozen after a dialog had been used.
    connect(backup, &BackupDataDialog::stopAutoRefresh, this, &ServerManageWidget::slotBeginAutoRefresh);
    connect(recovery, &RecoveryBackupDialog::stopAutoRefresh, this, &ServerManageWidget::slotBeginAutoRefresh);
    m_backupDialog = backup;
    m_recoveryDialog = recovery;

    connect(m_treeView, &QTreeView::clicked, this, &ServerManageWidget::slotServTreeItemClicked);
    connect(m_pushButtonRefresh, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonRefresh_clicked);
    connect(m_pushButtonEdit, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonEdit_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonCancel_clicked);
    connect(m_pushButtonSave, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonSave_clicked);
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonDelete_clicked);
    connect(m_pushButtonBack, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonBack_clicked);
    connect(m_pushButtonRecover, &QPushButton::clicked, this, &ServerManageWidget::on_pushButtonRecover_clicked);
    // tabBarClicked reports clicks by the user, while currentChanged would also fire each time the
    // tabs are cleared and refilled for another server type and cause needless refreshes.
    connect(m_tabWidget, &QTabWidget::tabBarClicked, this, &ServerManageWidget::showTabChanged);
    // serverUIDChanged is overloaded, so qOverload picks the form. The performance page takes the
    // name and the UID; the list pages below take the UID alone.
    connect(this, qOverload<const QString &, const QString &>(&ServerManageWidget::serverUIDChanged),
        m_performanceWidget, &PerformanceInServWidget::slotServerUIDChanged);
    for (ServerListTab *tab : std::initializer_list<ServerListTab *> { m_deviceWidget, m_userWidget,
             m_dispenseVideoWidget, m_snapInfoWidget })
        connect(this, qOverload<const QString &>(&ServerManageWidget::serverUIDChanged), tab,
            &ServerListTab::slotServerUIDChanged);
    connect(m_performanceWidget, &PerformanceInServWidget::yxaRunEnvUpdate, this,
        &ServerManageWidget::yxaRunEnvUpdate);
    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &ServerManageWidget::slotUpdateServerTree);
    initTranslation();
}

// Sets the visible words from the current language and may be called again at any time. It reads
// m_isEditing and m_curServerType so that the title and the environment caption fit the present
// state.
void ServerManageWidget::initTranslation()
{
    // QT_TR_NOOP marks the keys for the translation tools but leaves them untranslated in the
    // table; the lookup happens in the tr call below, with the language in force at that moment.
    const struct {
        QPushButton *button;
        const char *key;
    } texts[] = { { m_pushButtonRefresh, QT_TR_NOOP("TK_Refresh") }, { m_pushButtonBack, QT_TR_NOOP("TK_Back") },
        { m_pushButtonRecover, QT_TR_NOOP("TK_Recover") }, { m_pushButtonSave, QT_TR_NOOP("TK_Save") }, { m_pushButtonCancel, QT_TR_NOOP("TK_Cancel") },
        { m_pushButtonEdit, QT_TR_NOOP("TK_Edit") }, { m_pushButtonDelete, QT_TR_NOOP("TK_Delete") } };
    for (const auto &entry : texts)
        entry.button->setText(tr(entry.key));
    // The byte array made by toLatin1 lives until the end of the full statement, so the pointer
    // passed to tr stays valid during the call. Storing that pointer in a variable first would
    // leave it dangling.
    for (auto it = m_captions.begin(); it != m_captions.end(); ++it)
        it.value()->setText(tr(it.key().toLatin1().constData()) + QLatin1Char(':'));
    // checkInput writes its error messages into the placeholders, in the language of that moment.
    // They are cleared here so that no message in the former language remains.
    for (QLineEdit *edit : { m_lineEditDataSaveDay, m_lineEditServName, m_lineEditRemoteIp, m_lineEditRemotePort })
        edit->setPlaceholderText(QString());
    setTitle(tr("TK_ServerManagerProcess"));
    m_labelBaseInfo->setText(m_isEditing ? tr("TK_ServInfoEdit") : tr("TK_ServInfo"));
    m_treeTitle->setText(tr("TK_Server"));
    const int performance = m_tabWidget->indexOf(m_performanceWidget);
    if (performance >= 0)
        m_tabWidget->setTabText(performance, tr("TK_Performance"));
    const struct {
        QWidget *page;
        const char *key;
    } tabs[] = { { m_userWidget, QT_TR_NOOP("TK_User") }, { m_deviceWidget, QT_TR_NOOP("TK_Device") },
        { m_dispenseVideoWidget, QT_TR_NOOP("TK_DispenseVideo") }, { m_snapInfoWidget, QT_TR_NOOP("TK_SnapInfo") } };
    // Pages that do not belong to the current server type are not in the tab widget; indexOf
    // returns -1 for them and they are skipped. They get their title when slotServTreeItemClicked
    // adds them.
    for (const auto &tab : tabs) {
        const int index = m_tabWidget->indexOf(tab.page);
        if (index >= 0)
            m_tabWidget->setTabText(index, tr(tab.key));
    }
    if (m_curServerType == kYxa)
        m_labelYxaRunEnv->setText(tr("TK_YXARunEnV") + QLatin1Char(':'));
    retranslateServerTexts();
}

// Rewords what is already loaded. m_domainItems and m_domainList are matched by position, since
// creatServerTree fills the items in list order. The loop checks both sizes because a save can
// replace the list without rebuilding the items.
void ServerManageWidget::retranslateServerTexts()
{
    // The tree, the chosen server and what is being edited stay; no request
    // is sent: only the words change.
    for (int i = 0; i < m_domainItems.size() && i < m_domainList.size(); ++i)
        m_domainItems.at(i)->setText(tr(m_domainList.at(i).get_node_name().c_str()));
    if (!m_curItem || isDomainItem(m_curItem) || !m_hasDetails)
        return;
    const OstrelServer record = recordOf(m_curItem);
    m_labelRunStaValue->setText(m_lastRunState == 1 ? tr("TK_Online") : tr("TK_Offline"));
    m_labelTypeValue->setText(getServerTypeName(record.get_server_type_code()));
    // The text is empty for a server that is not running, and it must stay so. Otherwise it is
    // built again from the stored seconds, because the unit words are part of the text.
    if (!m_labelRunTimeValue->text().isEmpty())
        m_labelRunTimeValue->setText(formatRunTime(m_lastRunTime));
    for (const OstrelDomain &domain : m_domainList) {
        // updateServInfo adds just the domain that matches the server, so the entry to reword is
        // at index 0.
        if (domain.get_id() == record.get_domain_id() && m_comboBoxDomain->count() > 0)
            m_comboBoxDomain->setItemText(0, tr(domain.get_node_name().c_str()));
    }
    // The number of days is stored as item data, so the text can be rebuilt from it without
    // parsing the old words. The selected index does not change, which keeps a choice made during
    // editing.
    for (int i = 0; i < m_comboBoxLogSaveDay->count(); ++i)
        m_comboBoxLogSaveDay->setItemText(i, logSaveDayText(m_comboBoxLogSaveDay->itemData(i).toInt()));
    // The save slot compares the shown level text with tr results. If the entries kept the former
    // language, no level would match and the level would be left out of the request.
    const QStringList levels = logLevelTexts();
    for (int i = 0; i < m_comboBoxLogLevel->count() && i < levels.size(); ++i)
        m_comboBoxLogLevel->setItemText(i, levels.at(i));
}

QString ServerManageWidget::logSaveDayText(int days) const
{
    return QString::number(days) + QLatin1Char(' ') + tr("TK_Day");
}

// The order is fixed: index 0 is error, 1 is debug and 2 is warning. updateServInfo selects by
// these indexes, so a change of order here has to be made there too.
QStringList ServerManageWidget::logLevelTexts() const
{
    return { tr("TK_Error"), tr("TK_Debug"), tr("TK_Warning") };
}

QString ServerManageWidget::getServerTypeName(int code) const
{
    switch (code) {
    case 1:
        return tr("TK_CUServer");
    case kCmu:
        return tr("TK_CMUServer");
    case kMdu:
        return tr("TK_MDUServer");
    case 4:
        return tr("TK_NRUServer");
    case kYxa:
        return tr("TK_YXAServer");
    default:
        return tr("TK_UnknownServer");
    }
}

QString ServerManageWidget::getServerIcon(bool isOnline)
{
    return isOnline ? QStringLiteral(":images/default/servermanager/server.png")
                    : QStringLiteral(":images/default/liveview/dvr_offline.png");
}

// Splits seconds into hours, minutes and seconds. For 3725: 3725 / 3600 is 1 hour, the remainder
// 125 / 60 gives 2 minutes, and 3725 % 60 leaves 5 seconds. Hours are not folded into days, so
// 90000 gives 25 hours.
QString ServerManageWidget::formatRunTime(int seconds) const
{
    return QStringLiteral("%1").arg(seconds / 3600) + tr("TK_Hour") + QStringLiteral(" %1").arg(seconds % 3600 / 60)
        + tr("TK_Minute") + QStringLiteral(" %1").arg(seconds % 60) + tr("TK_Second");
}

// Replaces the last character of each comma-separated part with the new level and keeps the rest.
// With level 7, "a:3,b:3" becomes "a:7,b:7". Empty parts stay empty, so the number of commas is
// preserved. The method relies on the old level being a single character at the end of the part.
QString ServerManageWidget::makeLogLevelValue(const QString &value, int level)
{
    QStringList parts = value.split(QLatin1Char(','));
    for (QString &part : parts) {
        if (!part.isEmpty())
            part.replace(part.size() - 1, 1, QString::number(level));
    }
    return parts.join(QLatin1Char(','));
}

bool ServerManageWidget::isDomainItem(QStandardItem *item) const
{
    return item && m_domainItems.contains(item);
}

// Returns a copy. An item without a record, such as a domain, yields type code -1, which matches
// no known server type. A change to the copy has to be inserted into m_itemServerMap again to take
// effect.
OstrelServer ServerManageWidget::recordOf(QStandardItem *item) const
{
    OstrelServer none;
    none.set_server_type_code(-1);
    return m_itemServerMap.value(item, none);
}

// The UID identifies a server across rebuilds of the tree, when the item pointers change. Without
// a current item the result is empty.
QString ServerManageWidget::getCurServerUID() const
{
    return m_curItem ? QString::fromStdString(recordOf(m_curItem).get_server_uid()) : QString();
}

bool ServerManageWidget::isRefreshRunning() const
{
    return m_refreshTimer && m_refreshTimer->isActive();
}

void ServerManageWidget::showError(const QString &text)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::Error);
}

// Loads the domains and servers and rebuilds the model. Both failure exits come before the model
// is cleared, so the rows on screen remain when the request fails or returns nothing. The caller
// has to select the current item and load its details.
void ServerManageWidget::creatServerTree()
{
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!m_model)
        m_model = new QStandardItemModel(m_treeView);
    m_treeView->setHeaderHidden(true);
    m_tabWidget->tabBar()->setAutoHide(false);
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    OstrelGetDomainServerRequestMessage request;
    if (!manager->getDomainServer(request, m_domainList, m_domainServerMap)) {
        qDebug() << "ServerManageWidget::creatServerTree getDomainServer error";
        showError(manager->getLastErrorString());
        return;
    }
    if (m_domainList.isEmpty() || m_domainServerMap.isEmpty()) {
        qDebug() << "ServerManageWidget::creatServerTree m_domainList empty";
        showError(QLatin1String(kDataError));
        return;
    }
    // The view is detached while the model is emptied and refilled, so it does not have to follow
    // each row. Setting the model again below also means the tree starts collapsed, hence
    // expandAll.
    m_treeView->setModel(nullptr);
    m_model->clear();
    // clear has just deleted the items. The pointer, the map keys and the domain list all refer to
    // them, so they are reset together before new items are added.
    m_curItem = nullptr;
    m_itemServerMap.clear();
    m_domainItems.clear();
    for (const OstrelDomain &domain : m_domainList) {
        auto *domainItem = new QStandardItem(QIcon(QStringLiteral(":images/default/servermanager/server.png")),
            tr(domain.get_node_name().c_str()));
        domainItem->setEditable(false);
        m_model->appendRow(domainItem);
        m_domainItems.append(domainItem);
        for (const OstrelServer &server : m_domainServerMap.value(domain.get_id())) {
            OstrelGetServerParamRequestMessage paramRequest;
            paramRequest.setUID(server.get_server_uid());
            OstrelGetServerParamResponseMessage params;
            // A server whose parameters cannot be read is drawn as offline; the failure does not
            // stop the rest of the tree. No error is shown here, since one message per server
            // would flood the page.
            const bool isOnline = manager->getServerParam(paramRequest, params) && params.run_state == 1;
            auto *serverItem = new QStandardItem(
                QIcon(getServerIcon(isOnline)), QString::fromStdString(server.get_server_name()));
            serverItem->setEditable(false);
            domainItem->appendRow(serverItem);
            m_itemServerMap.insert(serverItem, server);
            // The first server of the first domain becomes the default choice. The domain is
            // appended to m_domainItems before its servers are visited, so a size of 1 means the
            // first domain is being filled. If that domain has no servers, m_curItem stays null
            // even when later domains have some.
            if (!m_curItem && m_domainItems.size() == 1)
                m_curItem = serverItem;
        }
    }
    m_treeView->setModel(m_model);
    m_treeView->expandAll();
}

// Runs on each timer tick: rebuilds the tree and returns to the server that was current before.
void ServerManageWidget::slotUpdateServerTree()
{
    // Must be read before anything is cleared: the UID comes from m_itemServerMap through the
    // current item, and the rebuild deletes that item.
    const QString remembered = getCurServerUID();
    m_itemServerMap.clear();
    m_domainItems.clear();
    creatServerTree();
    for (auto it = m_itemServerMap.begin(); !remembered.isEmpty() && it != m_itemServerMap.end(); ++it) {
        if (QString::fromStdString(it.value().get_server_uid()) != remembered)
            continue;
        m_curItem = it.key();
        m_treeView->setCurrentIndex(m_curItem->index());
        // The refresh path keeps the tab the user has open. The click path would clear the tabs
        // and return to the performance page on every tick.
        on_pushButtonRefresh_clicked();
        return;
    }
    // The former server is not in the new tree, so the default from creatServerTree is taken.
    // setCurrentIndex does not emit clicked, so the slot is called directly to set up the tabs and
    // the details.
    if (m_curItem) {
        m_treeView->setCurrentIndex(m_curItem->index());
        slotServTreeItemClicked(m_curItem->index());
    }
}

// Makes the item current, sets up the tabs for its type, tells the pages about the server and then
// loads its details. It is also called directly after the tree has been built.
void ServerManageWidget::slotServTreeItemClicked(const QModelIndex &index)
{
    if (m_isEditing || !m_model)
        return; // the open edit keeps its server
    QStandardItem *item = m_model->itemFromIndex(index);
    if (!item)
        return;
    m_curItem = item;
    // Called before the domain check so that clicking a domain disables the buttons that need a
    // server. updateServInfo calls it again once the result of the read is known.
    updateButtons();
    if (isDomainItem(item))
        return;
    const OstrelServer record = recordOf(item);
    // Stored before the signals go out, because yxaRunEnvUpdate checks the type and can be
    // triggered by the performance page in response to them.
    m_curServerType = record.get_server_type_code();
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // page as a whole is not on screen, as when the tree is filled in the background.
    const bool isViewMode = !m_pushButtonEdit->isHidden();
    switch (m_curServerType) {
    case kCmu:
        // clear takes the pages out of the tab widget without deleting them, so the same page
        // objects are reused for each server. The order of the addTab calls must agree with the
        // indexes tested in refreshTab.
        m_tabWidget->clear();
        m_tabWidget->addTab(m_performanceWidget, tr("TK_Performance"));
        m_tabWidget->addTab(m_userWidget, tr("TK_User"));
        m_tabWidget->addTab(m_deviceWidget, tr("TK_Device"));
        m_pushButtonBack->setVisible(isViewMode);
        m_pushButtonRecover->setVisible(isViewMode);
        m_labelYxaRunEnv->clear();
        m_labelYxaRunEnvValue->clear();
        break;
    case kMdu:
        m_tabWidget->clear();
        m_tabWidget->addTab(m_performanceWidget, tr("TK_Performance"));
        m_tabWidget->addTab(m_dispenseVideoWidget, tr("TK_DispenseVideo"));
        m_pushButtonBack->hide();
        m_pushButtonRecover->hide();
        m_labelYxaRunEnv->clear();
        m_labelYxaRunEnvValue->clear();
        break;
    case kYxa:
        m_tabWidget->clear();
        m_tabWidget->addTab(m_performanceWidget, tr("TK_Performance"));
        m_tabWidget->addTab(m_snapInfoWidget, tr("TK_SnapInfo"));
        m_pushButtonBack->hide();
        m_pushButtonRecover->hide();
        // Only the caption is set here. The value arrives through yxaRunEnvUpdate when the
        // performance page reports it.
        m_labelYxaRunEnv->setText(tr("TK_YXARunEnV") + QLatin1Char(':'));
        break;
    default:
        m_labelYxaRunEnv->clear();
        m_labelYxaRunEnvValue->clear();
        return;
    }
    m_tabWidget->setCurrentWidget(m_performanceWidget);
    const QString uid = QString::fromStdString(record.get_server_uid());
    emit serverUIDChanged(item->text(), uid);
    emit serverUIDChanged(uid);
    updateServInfo(item);
}

// Empties the values and forgets the stored log level. The combo boxes must be emptied too, since
// updateServInfo adds the domain with addItem and entries would pile up with each refresh. The run
// state label is left alone because updateServInfo sets it beforehand.
void ServerManageWidget::clearDetails()
{
    for (QLineEdit *edit : { m_lineEditServName, m_lineEditRemoteIp, m_lineEditRemotePort, m_lineEditIp,
             m_lineEditDataSaveDay })
        edit->clear();
    for (QLabel *label : { m_labelTypeValue, m_labelRunTimeValue, m_labelStartupTimeValue, m_labelVersionValue })
        label->clear();
    for (QComboBox *box : { m_comboBoxLogLevel, m_comboBoxLogSaveDay, m_comboBoxDomain })
        box->clear();
    m_logLevelValue.clear();
    m_hasLogLevel = false;
}

// Reads the server's parameters and fills the form, then stores the shown values as the basis for
// detecting edits. It overwrites the input fields, so it must not run while the user is still
// typing.
void ServerManageWidget::updateServInfo(QStandardItem *item)
{
    if (!item) {
        qDebug() << "ServerManageWidget::updateServInfo item null";
        return;
    }
    // Offline is the starting value; it also remains when the read below fails.
    m_labelRunStaValue->setText(tr("TK_Offline"));
    const bool hasDataDays = m_curServerType == kCmu || m_curServerType == kYxa;
    m_labelDataSaveDay->setVisible(hasDataDays);
    m_lineEditDataSaveDay->setVisible(hasDataDays);
    const OstrelServer record = recordOf(item);
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    OstrelGetServerParamRequestMessage request;
    request.setUID(record.get_server_uid());
    OstrelGetServerParamResponseMessage response;
    if (!manager->getServerParam(request, response)) {
        qDebug() << "ServerManageWidget::updateServInfo getServerParam error";
        showError(manager->getLastErrorString());
        // Nothing of another server stays to be saved under this one.
        clearDetails();
        m_hasDetails = false;
        // -1 stands for an unknown state. It differs from 0, so the delete slot does not treat the
        // server as offline.
        m_lastRunState = -1;
        updateButtons();
        return;
    }
    clearDetails();
    m_hasDetails = true;
    m_lastRunState = response.run_state;
    m_lastRunTime = response.run_time;
    const QString remoteIp = QString::fromStdString(response.remote_ip);
    m_lineEditServName->setText(QString::fromStdString(response.name));
    m_lineEditRemoteIp->setText(remoteIp);
    // The port has no meaning without a remote address, so it is left blank then instead of
    // showing a number such as 0.
    m_lineEditRemotePort->setText(remoteIp.isEmpty() ? QString() : QString::number(response.remote_port));
    if (response.run_state == 1)
        m_labelRunStaValue->setText(tr("TK_Online"));
    item->setIcon(QIcon(getServerIcon(response.run_state != 0)));
    m_labelTypeValue->setText(getServerTypeName(record.get_server_type_code()));
    m_labelRunTimeValue->setText(response.run_state == 1 ? formatRunTime(response.run_time) : QString());
    m_labelStartupTimeValue->setText(QString::fromStdString(response.startup_time));
    m_labelVersionValue->setText(QString::fromStdString(response.version));
    for (const OstrelDomain &domain : m_domainList) {
        if (domain.get_id() == record.get_domain_id())
            m_comboBoxDomain->addItem(tr(domain.get_node_name().c_str()));
    }
    m_lineEditIp->setText(
        QString::fromStdString(record.get_server_ip()) + QStringLiteral(" : ") + QString::number(record.get_server_port()));
    for (const OstrelServerParam &pair : response.getParamPairList()) {
        const QString key = QString::fromStdString(pair.key);
        const QString value = QString::fromStdString(pair.value);
        if (key == QLatin1String("LogReserve")) {
            bool isNumber = false;
            const int days = value.toInt(&isNumber);
            // A value that is not a number is skipped, which leaves the list of days empty rather
            // than offering a false 0.
            if (!isNumber)
                continue;
            m_comboBoxLogSaveDay->clear();
            // The server's own value comes first and is thereby selected, even when it is not a
            // standard one. 15 gives 15, 7, 30, 1, while 30 gives 30, 7, 1, because the loop
            // leaves out the duplicate.
            m_comboBoxLogSaveDay->addItem(logSaveDayText(days), days);
            for (int standard : { 7, 30, 1 }) {
                if (days != standard)
                    m_comboBoxLogSaveDay->addItem(logSaveDayText(standard), standard);
            }
        } else if (key == QLatin1String("LogLevel")) {
            const int colon = value.indexOf(QLatin1Char(':'));
            const int comma = value.indexOf(QLatin1Char(','));
            // Takes the text between the first colon and the first comma, or up to the end when
            // there is no comma. For "a:7,b:7" the colon is at 1 and the comma at 3, so one
            // character from position 2 gives "7", which selects index 1. The first part thus
            // stands for the whole value.
            const QString level = colon < 0 ? QString() : value.mid(colon + 1, comma < 0 ? -1 : comma - colon - 1);
            m_comboBoxLogLevel->clear();
            m_comboBoxLogLevel->addItems(logLevelTexts());
            m_comboBoxLogLevel->setCurrentIndex(level == QLatin1String("7") ? 1 : level == QLatin1String("4") ? 2 : 0);
            // The full text is kept because saving changes just the level digits inside it and
            // sends the rest back as it was received.
            m_logLevelValue = value;
            m_hasLogLevel = true;
        } else if (key == QLatin1String("DataReserve") || key == QLatin1String("SnapReserve")) {
            // Both keys share one field. The save slot chooses the key by server type again when
            // it sends the value.
            m_lineEditDataSaveDay->setText(value);
        }
    }
    // Must follow the filling of the fields. The save slot compares against this list, and an
    // earlier copy would make an untouched form look edited.
    m_shownValues = editedValues();
    updateButtons();
}

// Lists the editable values in a fixed order. The number of days is taken from the item data and
// the log level from its index, so a change of language does not count as an edit.
QStringList ServerManageWidget::editedValues() const
{
    return { m_lineEditServName->text(), m_lineEditRemoteIp->text(), m_lineEditRemotePort->text(),
        m_comboBoxLogSaveDay->currentData().toString(), QString::number(m_comboBoxLogLevel->currentIndex()),
        m_lineEditDataSaveDay->text() };
}

// Refresh and delete need a server. Edit and save also need details that were read successfully,
// so that an empty form cannot be written to a server whose read failed.
void ServerManageWidget::updateButtons()
{
    const bool isServer = m_curItem && !isDomainItem(m_curItem);
    m_pushButtonRefresh->setEnabled(isServer);
    m_pushButtonDelete->setEnabled(isServer);
    m_pushButtonEdit->setEnabled(isServer && m_hasDetails);
    m_pushButtonSave->setEnabled(isServer && m_hasDetails);
}

// The meaning of an index depends on the server type: index 1 is the user page for kCmu, the
// dispense video page for kMdu and the snap info page for kYxa. Index 0 is the performance page,
// which is given the name and UID again before it updates.
void ServerManageWidget::refreshTab(int index)
{
    if (index == 0) {
        if (!m_curItem)
            return;
        emit serverUIDChanged(m_curItem->text(), getCurServerUID());
        m_performanceWidget->updatePerformance();
        return;
    }
    if (m_curServerType == kCmu && index == 1)
        m_userWidget->refresh();
    else if (m_curServerType == kCmu && index == 2)
        m_deviceWidget->refresh();
    else if (m_curServerType == kMdu && index == 1)
        m_dispenseVideoWidget->refresh();
    else if (m_curServerType == kYxa && index == 1)
        m_snapInfoWidget->refresh();
}

// Reads the details again and refreshes the open tab. The timer path uses it too, so the other
// tabs are not queried in the background.
void ServerManageWidget::on_pushButtonRefresh_clicked()
{
    if (!m_curItem || isDomainItem(m_curItem))
        return;
    updateServInfo(m_curItem);
    if (m_curServerType == kCmu || m_curServerType == kMdu || m_curServerType == kYxa)
        refreshTab(m_tabWidget->currentIndex());
}

void ServerManageWidget::showTabChanged(int index)
{
    // Excludes the performance page at index 0 and the -1 that Qt reports for a click on an empty
    // part of the tab bar.
    if (index > 0)
        refreshTab(index);
}

// Switches from view to edit mode. The details must have been read, because saving compares with
// them and reuses the stored log level text.
void ServerManageWidget::on_pushButtonEdit_clicked()
{
    if (!m_curItem || isDomainItem(m_curItem) || !m_hasDetails)
        return;
    // A tick during editing would call updateServInfo and replace what the user has typed.
    m_refreshTimer->stop();
    m_isEditing = true;
    m_labelBaseInfo->setText(tr("TK_ServInfoEdit"));
    for (QWidget *w : std::initializer_list<QWidget *> { m_comboBoxLogLevel, m_lineEditDataSaveDay,
             m_comboBoxLogSaveDay, m_lineEditServName, m_lineEditRemoteIp, m_lineEditRemotePort })
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *> { m_pushButtonRefresh, m_pushButtonBack, m_pushButtonRecover,
             m_pushButtonDelete, m_pushButtonEdit })
        w->hide();
    m_pushButtonCancel->show();
    m_pushButtonSave->show();
}

// Restores the view state but leaves the field contents alone and does not start the timer. The
// callers do both, as cancelling has to reload the values while a successful save keeps them.
void ServerManageWidget::leaveEditMode()
{
    m_isEditing = false;
    for (QWidget *w : std::initializer_list<QWidget *> { m_comboBoxLogLevel, m_lineEditDataSaveDay,
             m_comboBoxLogSaveDay, m_lineEditServName, m_lineEditRemoteIp, m_lineEditRemotePort })
        w->setEnabled(false);
    // Backup and recovery belong to kCmu, the same rule that slotServTreeItemClicked applies.
    // Showing them without this check would offer them for the other types after each edit.
    if (m_curServerType == kCmu) {
        m_pushButtonBack->show();
        m_pushButtonRecover->show();
    }
    m_pushButtonDelete->show();
    m_pushButtonEdit->show();
    m_pushButtonRefresh->show();
    m_pushButtonCancel->hide();
    m_pushButtonSave->hide();
    m_labelBaseInfo->setText(tr("TK_ServInfo"));
}

void ServerManageWidget::on_pushButtonCancel_clicked()
{
    leaveEditMode();
    // Typed values are discarded by reading the server again. Edit mode has to end before the next
    // call, because slotBeginAutoRefresh does nothing while m_isEditing is set.
    updateServInfo(m_curItem);
    slotBeginAutoRefresh();
}

// Checks the fields in turn and stops at the first error, which is reported in the field itself. A
// true result means the form can be sent.
bool ServerManageWidget::checkInput()
{
    // A placeholder is visible only in an empty field, so the bad input is removed to let the
    // message appear. The last argument is false where the field is known to be empty already.
    const auto fail = [](QLineEdit *edit, const QString &error, bool isCleared = true) {
        if (isCleared)
            edit->clear();
        edit->setPlaceholderText(error);
        return false;
    };
    const QString name = m_lineEditServName->text();
    QString error;
    // The name the server already carries is kept as it is: the platform
    // names servers without the page's rules ("Analysis 1").
    const bool isStoredName = m_curItem && name.toStdString() == recordOf(m_curItem).get_server_name();
    if (name.isEmpty())
        return fail(m_lineEditServName, tr("TK_NameEmptyTip"));
    if (!isStoredName && name.contains(QLatin1Char(' ')))
        return fail(m_lineEditServName, tr("TK_IllegalCharacters"));
    if (!isStoredName && !checkStringLength(name, error, 0, 20))
        return fail(m_lineEditServName, error);
    if (m_curServerType == kCmu || m_curServerType == kYxa) {
        const QString days = m_lineEditDataSaveDay->text();
        if (days.isEmpty())
            return fail(m_lineEditDataSaveDay, tr("TK_SaveDayEmptyTip"), false);
        if (days.contains(QLatin1Char(' ')))
            return fail(m_lineEditDataSaveDay, tr("TK_IllegalCharacters"));
        // toInt returns 0 for text that is not a number, which lies below the lower bound of 1, so
        // such input is refused along with values that are too small. 3285 days is the upper
        // bound.
        if (!checkIntRange(1, 3285, days.toInt(), error))
            return fail(m_lineEditDataSaveDay, error);
    }
    // The remote address and the port are optional; each is checked only when something was
    // entered.
    if (!m_lineEditRemoteIp->text().isEmpty() && !checkIpAddress(m_lineEditRemoteIp->text(), error))
        return fail(m_lineEditRemoteIp, error);
    if (!m_lineEditRemotePort->text().isEmpty() && !checkPort(m_lineEditRemotePort->text(), error))
        return fail(m_lineEditRemotePort, error);
    return true;
}

// Sends the name and remote address from the form together with the given key and value pairs, and
// reports the outcome to the user. It changes no tree item or record; the save slot does that
// after a true result.
bool ServerManageWidget::modifyServInfo(QStandardItem *item, const QMap<QString, QString> &parameters)
{
    if (!item || parameters.isEmpty()) {
        qDebug() << "ServerManageWidget::modifyServInfo param error";
        return false;
    }
    OstrelModifyServerParamRequestMessage request;
    request.setName(m_lineEditServName->text().toStdString());
    request.setUID(recordOf(item).get_server_uid());
    request.setRemoteIP(m_lineEditRemoteIp->text().toStdString());
    // An empty port field is sent as 0, since toInt yields 0 for empty text.
    request.remote_port = m_lineEditRemotePort->text().toInt();
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        request.addServerParam(it.key().toStdString(), it.value().toStdString());
    OstrelModifyServerParamResponseMessage response;
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    if (!manager->modifyServParam(request, response)) {
        qDebug() << "ServerManageWidget::modifyServInfo modifyServParam error";
        showError(manager->getLastErrorString());
        return false;
    }
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ModifySuccess"), this, ZqMessageBoxFlowDownWidget::Success);
    return true;
}

// Validates, skips the request when nothing changed, and otherwise sends the values and brings the
// tree into line with them. A failed check leaves edit mode open so that the input can be
// corrected.
void ServerManageWidget::on_pushButtonSave_clicked()
{
    // checkInput comes last in the condition because it may clear a field and set a placeholder.
    // The earlier tests prevent that when there is no server to save.
    if (!m_curItem || isDomainItem(m_curItem) || !m_hasDetails || !checkInput())
        return;
    // Values left as they were read are not sent again (nor logged).
    if (editedValues() == m_shownValues) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_NothingChanged"), this, ZqMessageBoxFlowDownWidget::Success);
        leaveEditMode();
        slotBeginAutoRefresh();
        return;
    }
    QMap<QString, QString> parameters;
    parameters.insert(QStringLiteral("LogReserve"), QString::number(m_comboBoxLogSaveDay->currentData().toInt()));
    const QString levelText = m_comboBoxLogLevel->currentText();
    // Maps the shown text back to the level number: error is 3, debug is 7 and warning is 4, the
    // counterpart of the selection made in updateServInfo. 0 means that no text matched, as with
    // an empty list.
    const int level = levelText == tr("TK_Error") ? 3
        : levelText == tr("TK_Debug")             ? 7
        : levelText == tr("TK_Warning")           ? 4
                                                  : 0;
    // Only a level that was read is written back: a server without one keeps none.
    if (m_hasLogLevel && level != 0)
        parameters.insert(QStringLiteral("LogLevel"), makeLogLevelValue(m_logLevelValue, level));
    if (m_curServerType == kCmu)
        parameters.insert(QStringLiteral("DataReserve"), QString::number(m_lineEditDataSaveDay->text().toInt()));
    else if (m_curServerType == kYxa)
        parameters.insert(QStringLiteral("SnapReserve"), QString::number(m_lineEditDataSaveDay->text().toInt()));
    // After success the domain data is read again, but the tree is not rebuilt, so m_curItem stays
    // valid for the lines below. After a failure the stored values are read back into the form and
    // the edits are dropped.
    if (modifyServInfo(m_curItem, parameters)) {
        m_shownValues = editedValues();
        KPTClientServerManager *manager = KPTClientServerManager::getInstance();
        OstrelGetDomainServerRequestMessage request;
        if (manager->getDomainServer(request, m_domainList, m_domainServerMap)) {
            // recordOf returns a copy, so the new name is put into the map again. Otherwise
            // checkInput would compare later edits with the former name.
            OstrelServer record = recordOf(m_curItem);
            record.set_server_name(m_lineEditServName->text().toStdString());
            m_itemServerMap.insert(m_curItem, record);
            emit serverUIDChanged(m_lineEditServName->text(), getCurServerUID());
            m_performanceWidget->updatePerformance();
            m_curItem->setText(m_lineEditServName->text());
        } else {
            qDebug() << "ServerManageWidget::on_pushButtonSave_clicked getDomainServer error";
            showError(manager->getLastErrorString());
        }
    } else {
        updateServInfo(m_curItem);
    }
    // Reached after success and failure alike. Edit mode must end first, or slotBeginAutoRefresh
    // would refuse to start the timer.
    leaveEditMode();
    slotBeginAutoRefresh();
}

void ServerManageWidget::on_pushButtonDelete_clicked()
{
    if (!m_curItem || isDomainItem(m_curItem))
        return;
    // The server through which this client is logged in may not be deleted.
    if (getCurServerUID() == KptClient::getInstance()->getLoginCMUID()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_CurCmuCanNotDelete"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The run state of the last read; a server never read counts as online.
    if (m_lastRunState != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_OnlineServCanNotDelete"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The dialog is created on first use and then kept. Connecting inside this block gives one
    // connection, so one confirmation does not run the deletion several times.
    if (!m_deleteDialog) {
        m_deleteDialog = new ZqMessageDialog(this);
        connect(m_deleteDialog, &ZqMessageDialog::signalConfirmed, this, &ServerManageWidget::slot_confirmDelete);
    }
    m_deleteDialog->showMessage(getTitle(), tr("TK_ServerDeleteConfim"), 1);
    m_deleteDialog->showInCenter();
}

// Deletes the current server after confirmation and then removes its row, without loading the
// whole tree again. On a failed request the tree is left untouched.
void ServerManageWidget::slot_confirmDelete()
{
    if (!m_curItem || isDomainItem(m_curItem))
        return;
    const OstrelServer record = recordOf(m_curItem);
    OstrelDeleteServerRequestMessage request;
    ST_OstrelServerDel entry;
    entry.server_id = record.get_id();
    entry.uid = record.get_server_uid();
    request.setList({ entry });
    OstrelDeleteServerResponseMessage response;
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    if (!manager->deleteServer(request, response)) {
        showError(manager->getLastErrorString());
        return;
    }
    // The parent is fetched first because removeRow deletes the item, after which m_curItem would
    // dangle. For the same reason the map entry is removed and the selection moved to the domain
    // before the row goes.
    QStandardItem *domainItem = m_curItem->parent();
    m_itemServerMap.remove(m_curItem);
    if (domainItem) {
        m_treeView->setCurrentIndex(domainItem->index());
        domainItem->removeRow(m_curItem->row());
    }
    // The domain becomes current, so updateButtons disables the buttons that need a server.
    m_curItem = domainItem;
    updateButtons();
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_DeleteSuccess"), this, ZqMessageBoxFlowDownWidget::Success);
}

void ServerManageWidget::on_pushButtonBack_clicked()
{
    m_refreshTimer->stop();
    // showDialog is called by name through the meta-object system. A renamed or missing method
    // would not stop the build; the call would fail at run time with the timer already stopped.
    if (m_backupDialog)
        QMetaObject::invokeMethod(m_backupDialog, "showDialog");
}

void ServerManageWidget::on_pushButtonRecover_clicked()
{
    m_refreshTimer->stop();
    if (m_recoveryDialog)
        QMetaObject::invokeMethod(m_recoveryDialog, "showDialog");
}

// Starts the refresh unless editing is in progress. A running timer is left alone, since start
// would begin the interval anew and put off the next tick.
void ServerManageWidget::slotBeginAutoRefresh()
{
    if (!m_isEditing && !m_refreshTimer->isActive())
        m_refreshTimer->start(kRefreshMs);
}

void ServerManageWidget::slotStartTimer()
{
    if (m_isEditing)
        return; // the open edit keeps the refresh stopped
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start(kRefreshMs);
    // The tree is built on the first show; later shows just restart the timer. The flag is cleared
    // even when the load fails, and the next tick then tries again through slotUpdateServerTree.
    if (m_firstShow) {
        creatServerTree();
        if (m_curItem) {
            m_treeView->setCurrentIndex(m_curItem->index());
            slotServTreeItemClicked(m_curItem->index());
        }
        m_firstShow = false;
    }
}

// The delay lets the page appear before the blocking requests of the first load begin. Passing
// this as the context object drops the call if the widget is destroyed in the meantime.
void ServerManageWidget::showEvent(QShowEvent *event)
{
    QTimer::singleShot(kStartTimerDelayMs, this, &ServerManageWidget::slotStartTimer);
    QWidget::showEvent(event);
}

void ServerManageWidget::doAfterWidgetHide()
{
    m_refreshTimer->stop();
}

// Shows the environment text for a code from the performance page. The code is an index into the
// table, so 2 gives the text for TK_CPU. A code below 0 or above 8 clears the label instead of
// reading outside the table; the bound 9 must follow the number of entries.
void ServerManageWidget::yxaRunEnvUpdate(int code)
{
    static const char *const keys[] = { QT_TR_NOOP("TK_Unknown"), QT_TR_NOOP("TK_GPU"), QT_TR_NOOP("TK_CPU"),
        QT_TR_NOOP("TK_CPUOKAndGPUError"), QT_TR_NOOP("TK_GPUPartsOK"), QT_TR_NOOP("TK_CPUPartsOK"),
        QT_TR_NOOP("TK_GPUError"), QT_TR_NOOP("TK_CPUError"), QT_TR_NOOP("TK_GPUAndCPUError") };
    // Only an analysis server has a run environment to show.
    m_labelYxaRunEnvValue->setText(m_curServerType == kYxa && code >= 0 && code < 9 ? tr(keys[code]) : QString());
}
