/*
 * Shows the plate strategies as a paged table and hands adding, editing and deleting to the editor
 * and the device parameter manager. A load fetches the strategies without page bounds into
 * m_compareParams, and strategyRows cuts the asked page out of them, so turning a page repeats the
 * request while a language change can work from the kept list. The same pass maps each camera uid
 * to its strategy ids; the uid is also the row key, through which edit and delete find their
 * strategies. A load empties table, list and map, so ticked keys must be read before it. A
 * successful change ends with page 1 loaded again.
 */
#include "LicensePlateComparison.h"

#include "AddLicensePlateComp.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "StrategyTableParts.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sent as param_type, so the answer is asked for plate strategies.
constexpr int kPlateStrategyType = 3;
// Entries whose strategy carries this type are passed over in strategyRows and get neither a row
// nor an id in the map.
constexpr int kAttendanceStrategyType = 2;

// The id under which a strategy is listed, edited and deleted: the parameter's own id when
// positive, otherwise the id inside its strategy. With param.id 0 and a strategy id of 7 the
// result is 7. The map and the edit lookup must both use this function, or their ids would not
// meet.
int strategyIdOf(const OstrelArchiveCompareParam &param)
{
    return param.id > 0 ? param.id : param.strategy.get_id();
}
} // namespace

// The widgets must exist before initForm connects and styles them. A virtual call made here
// reaches this class's initForm, not one of a derived class.
LicensePlateComparison::LicensePlateComparison(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

LicensePlateComparison::~LicensePlateComparison()
{
    // The editor and the question box are top-level windows of their own.
    slot_CloseAddLicensePlateComp();
    delete m_pDeleteDlg;
}

void LicensePlateComparison::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LicensePlateComparison"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    const StrategyTableParts::Block block = StrategyTableParts::build(this, layout);
    m_addButton = block.addButton;
    m_deleteButton = block.deleteButton;
    m_table = block.table;
    m_pageTool = block.pageTool;
}

// Creates the question box without a parent, which is why the destructor deletes it. The one box
// serves both the row delete and the delete of the ticked rows; each reconnects it before asking.
void LicensePlateComparison::initForm()
{
    m_pDeleteDlg = new ZqMessageDialog;
    initTableHeaders();
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this,
        &LicensePlateComparison::slotOperatorButtonClicked);
    connect(m_table, &ZqTableView::signalItemSelectStateChanged, this,
        &LicensePlateComparison::slot_ItemSelectStateChanged);
    connect(m_addButton, &QPushButton::clicked, this, &LicensePlateComparison::slot_AddFaceComp);
    connect(m_deleteButton, &QPushButton::clicked, this, &LicensePlateComparison::slot_DeleteFaceComp);
    setWidgetStyle(m_addButton, ButtonLight);
    setWidgetStyle(m_deleteButton, ButtonLight);
    initTranslation();
}

void LicensePlateComparison::initTranslation()
{
    m_addButton->setText(tr("TK_Add"));
    m_deleteButton->setText(tr("TK_Delete"));
    initTableHeaders();
}

// Runs twice during construction, once directly and once through initTranslation, so setHeaders
// gets true the first time and false from then on. The callback rebuilds the rows of the page last
// filled from m_compareParams in the current language, without a new request.
void LicensePlateComparison::initTableHeaders()
{
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    StrategyTableParts::setHeaders(m_table, columns, !m_bTranslated,
        [this] { return strategyRows(m_shownPage, m_shownSize); });
    m_bTranslated = true;
}

// The order must match the cells built in strategyRows: the number cell first, then the six texts,
// the last of them empty under the operation column. A column added here needs a cell there.
void LicensePlateComparison::organizeHeaders(QList<ZqTableColumn> &columns)
{
    columns.append({ tr("TK_Id"), 0.1, SortInt });
    columns.append({ tr("TK_VideoCamera"), 0.15, SortText });
    columns.append({ tr("TK_Ip"), 0.15, SortIPv4 });
    columns.append({ tr("TK_Type"), 0.1, SortText });
    columns.append({ tr("TK_LicensePlateLib"), 0.2, SortText });
    columns.append({ tr("TK_EnableStatus"), 0.1, SortText });
    columns.append({ tr("TK_Operation"), 0.1, SortText });
}

void LicensePlateComparison::showToast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

void LicensePlateComparison::doAfterWidgetShow()
{
    loadStrategies(1, kFirstPageSize);
}

void LicensePlateComparison::slot_tabchange()
{
    setFirstShowFlag(true);
}

void LicensePlateComparison::slotGoToPage(int page, int size)
{
    loadStrategies(page, size);
}

// Fetches, keeps and shows one page. A page below 1 becomes 1 and a size below 10 becomes 10,
// which also keeps the divisions and page bounds below valid. A failed request shows its error and
// then goes on with whatever the response holds.
void LicensePlateComparison::loadStrategies(int page, int size)
{
    page = qMax(page, 1);
    size = qMax(size, 10);
    m_table->clearTable();
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);

    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    OstrelGetFaceCompareParamRequestMessage request;
    request.setServerUID(std::string());
    request.setUpdateTime(std::string());
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.param_type = kPlateStrategyType;
    OstrelGetFaceCompareParamResponseMessage response;
    if (manager->getFaceCompareParam(request, response))
        showToast(tr("TK_SearchFinised"), ZqMessageBoxFlowDownWidget::Success);
    else
        showToast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);

    // The old list goes even when the answer is empty, so a later rebuild of the rows cannot bring
    // back strategies that are no longer shown.
    m_channelStrategyIds.clear();
    m_compareParams.clear();
    const auto &params = response.getFaceCompareParam();
    if (params.empty()) {
        loading.stopLoadding();
        updatePageInfo(1, page, size, 0);
        return;
    }
    m_compareParams = QList<OstrelArchiveCompareParam>(params.begin(), params.end());
    // Remembered for the header callback, which has to rebuild this same page after a language
    // change.
    m_shownPage = page;
    m_shownSize = size;
    int n = 0;
    m_table->setTableData(strategyRows(page, size, &n));
    loading.stopLoadding();
    // Rounds the page count up: 120 rows at 50 per page give (120 + 49) / 50 = 3 pages.
    updatePageInfo((n + size - 1) / size, page, size, n);
}

// Walks all kept strategies, not just those of the page, because the id map must cover every
// camera and the total must count every row. Recognition type 1 adds its id but no row; the other
// types make the row. For a camera with strategy 4 of type 1 and strategy 5 of type 2, the map
// gets both ids and the table one row, whichever of the two comes first.
QList<ZqTableDataList> LicensePlateComparison::strategyRows(int page, int size, int *total)
{
    m_channelStrategyIds.clear();
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    int n = 0;
    // Rows count from 0 and end is exclusive: page 2 at size 50 takes rows 50 to 99, which are
    // numbered 51 to 100 in the first column.
    const int first = (page - 1) * size;
    const int end = page * size;
    QList<ZqTableDataList> rows;
    for (const OstrelArchiveCompareParam &param : qAsConst(m_compareParams)) {
        const OstrelAiCompareStrategy &strategy = param.strategy;
        if (strategy.get_strategy_type() == kAttendanceStrategyType)
            continue;
        const int id = strategyIdOf(param);
        const int recognition = strategy.get_recognition_type();
        for (const auto &entry : param.channel_groups) {
            const QString uid = QString::fromStdString(entry.first);
            // Taken before the map is changed, since the test after the append still has to know
            // whether this camera was new.
            const bool isKnown = m_channelStrategyIds.contains(uid);
            if (isKnown) {
                m_channelStrategyIds[uid].append(id);
                if (recognition == 1)
                    break;
            }
            // A not-in-library strategy of a known camera keeps its list.
            if (!isKnown || (recognition != 1 && recognition != 2))
                m_channelStrategyIds[uid] = QList<int> { id };
            // The id is recorded by now; leaving here keeps a type 1 strategy from adding a row
            // and from raising the total.
            if (recognition == 1)
                continue;
            if (n >= first && n < end) {
                ZqTableDataList cells;
                ZqTableData idCell;
                idCell.checkable = true;
                idCell.text = QString::number(n + 1);
                // The uid is what the table hands back for ticked rows and operator buttons, so it
                // has to equal the key used in the map.
                idCell.key = uid;
                idCell.operatorType = OperatorEdit | OperatorDelete;
                cells.append(idCell);
                for (const QString &text : { StrategyTableParts::cameraName(entry.first), StrategyTableParts::deviceIp(entry.first),
                         StrategyTableParts::deviceType(entry.first), StrategyTableParts::nodeNames(nodes, entry.second),
                         strategy.get_enable_strategy() != 0 ? tr("TK_StrategyEnabled") : tr("TK_StrategyDisabled"),
                         QString() }) {
                    ZqTableData cell;
                    cell.text = text;
                    // Qt tooltips can interpret text as rich text; escaping makes a name holding
                    // "<" or "&" appear literally.
                    cell.toolTip = text.toHtmlEscaped();
                    cells.append(cell);
                }
                rows.append(cells);
            }
            // Counts rows outside the page too, which gives the numbering and the total their
            // values.
            ++n;
        }
    }
    if (total)
        *total = n;
    return rows;
}

// Disconnects before the new values are set, so a page signal raised by setPageInfo cannot start
// another load, and connects once afterwards, so repeated loads do not pile up connections. The
// disconnect drops every receiver of the page tool's signals, so a connection made elsewhere lasts
// only until the next load.
void LicensePlateComparison::updatePageInfo(int pageCount, int page, int size, int total)
{
    disconnect(m_pageTool, nullptr, nullptr, nullptr);
    m_pageTool->setPageInfo(pageCount, page, size, total);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateComparison::slotGoToPage);
}

// Closes and deletes the editor if there is one; calling it without an editor does nothing.
void LicensePlateComparison::slot_CloseAddLicensePlateComp()
{
    if (!m_pEditor)
        return;
    // Without this, a signal_CloseWin raised by close() would enter this slot again while the
    // editor is being torn down.
    disconnect(m_pEditor, nullptr, this, nullptr);
    m_pEditor->close();
    delete m_pEditor.data();
    m_pEditor = nullptr;
}

// Expects m_pEditor to be freshly made and filled; both callers close the previous editor first,
// which keeps it to one at a time.
void LicensePlateComparison::openEditor()
{
    connect(m_pEditor, &AddLicensePlateComp::signal_CloseWin, this,
        &LicensePlateComparison::slot_CloseAddLicensePlateComp);
    connect(m_pEditor, &AddLicensePlateComp::signal_NewAddFaceCompSuccess, this,
        &LicensePlateComparison::slot_NewAddFaceCompSuccess);
    m_pEditor->showInCenter();
}

// The new editor gets all loaded strategies, not those of one camera, since no camera is chosen
// yet.
void LicensePlateComparison::slot_AddFaceComp(bool)
{
    m_bEditing = false;
    slot_CloseAddLicensePlateComp();
    m_pEditor = new AddLicensePlateComp(nullptr, AddLicensePlateComp::NewMode);
    m_pEditor->setTitleText(tr("TK_NewLicensePlateCompStrategy"));
    m_pEditor->setAllCompareParams(m_compareParams);
    openEditor();
}

// Serves the edit and delete buttons of a row, whose key is the camera uid. A uid missing from the
// map gives an empty id list.
void LicensePlateComparison::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    const QList<int> ids = m_channelStrategyIds.value(key);
    if (type == OperatorEdit) {
        QList<OstrelArchiveCompareParam> strategies;
        for (const OstrelArchiveCompareParam &param : qAsConst(m_compareParams)) {
            // Collects the camera's whole set, including the strategy that has no row of its own.
            if (ids.contains(strategyIdOf(param)))
                strategies.append(param);
        }
        slot_CloseAddLicensePlateComp();
        m_pEditor = new AddLicensePlateComp(nullptr, AddLicensePlateComp::EditMode);
        m_pEditor->setTitleText(tr("TK_EditLicensePlateCompStrategy"));
        m_pEditor->setEditCompareParams(strategies);
        m_pEditor->setChannelUid(key);
        m_bEditing = true;
        openEditor();
    } else if (type == OperatorDelete) {
        // Ids and uid are kept until the question is answered, because the confirming slot
        // receives no arguments.
        m_deleteStrategyIds = ids;
        m_strDeleteChannelUid = key;
        // The box is shared, so a connection left from the other kind of delete would run that one
        // as well on confirmation.
        disconnect(m_pDeleteDlg, nullptr, nullptr, nullptr);
        connect(m_pDeleteDlg, &ZqMessageDialog::signalConfirmed, this,
            &LicensePlateComparison::slot_ConfirmToDeleteDev);
        m_pDeleteDlg->showMessage(tr("TK_PersonGroup"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
    }
}

// The editing flag only picks the wording of the toast and is cleared once used.
void LicensePlateComparison::slot_NewAddFaceCompSuccess()
{
    showToast(m_bEditing ? tr("TK_UpdateSuccess") : tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    m_bEditing = false;
    loadStrategies(1, kFirstPageSize);
}

// Deletes the set remembered when the row button was clicked. On failure nothing is reloaded and
// the table stays as it is.
void LicensePlateComparison::slot_ConfirmToDeleteDev()
{
    if (KPTClientDeviceParamManager::getInstance()->deleteCompareStrategies(
            m_deleteStrategyIds, m_strDeleteChannelUid)) {
        loadStrategies(1, kFirstPageSize);
        showToast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        showToast(tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

// Asks only when something is ticked. The keys are not stored here; the confirming slot reads the
// ticks again.
void LicensePlateComparison::slot_DeleteFaceComp(bool)
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        showToast(tr("TK_SeleteDeviceToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    disconnect(m_pDeleteDlg, nullptr, nullptr, nullptr);
    connect(m_pDeleteDlg, &ZqMessageDialog::signalConfirmed, this, &LicensePlateComparison::slot_ConfirmToDeleteDevs);
    m_pDeleteDlg->showMessage(tr("TK_LicensePlateComp"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
}

void LicensePlateComparison::slot_ConfirmToDeleteDevs()
{
    // Must come before the reload, which clears the table and with it the ticks.
    const QStringList keys = m_table->getCheckedRowKeys();
    const int failures = StrategyTableParts::deleteSets(keys, m_channelStrategyIds);
    qDebug() << "LicensePlateComparison::slot_ConfirmToDeleteDevs() nTotal=" << keys.size() << "nFailed=" << failures;
    if (keys.isEmpty())
        return;
    // Success only when every camera's set went; otherwise what is left is
    // reloaded and the counts are told.
    loadStrategies(1, kFirstPageSize);
    if (failures == 0) {
        showToast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    // With 2 of 5 cameras failing, the toast ends in " (2/5)".
    showToast(tr("TK_OrgaDeleteFailed") + QStringLiteral(" (%1/%2)").arg(failures).arg(keys.size()),
        ZqMessageBoxFlowDownWidget::Warning);
}
