/*
 * Shows attendance points as one table row per camera of each fetched comparison record, and
 * handles adding, editing and deleting them. Each show fetches the records into m_params;
 * pointRows turns them into rows and rebuilds m_cameraIds on the way. A row's key carries its
 * record id and camera back from the table when a row button or a delete needs them. Adds and
 * edits run in a separate dialog that answers by signals, and deletes wait for one shared
 * confirmation dialog. After a successful change the list is fetched again, not patched.
 */
#include "AttendancePointSetting.h"

#include "AttendancePointSetDlg.h"

#include <KPTClientAIManager.h>
#include <KPTClientDeviceParamManager.h>
#include <KptClient.h>
#include <StyleType.h>
#include <ZqLoaddingWidget.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqMessageDialog.h>
#include <ZqTableView.h>

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The device filter of trees that list attendance devices.
constexpr int kAttendanceDeviceFilter = 5;

} // namespace

AttendancePointSetting::AttendancePointSetting(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Both dialogs are created without a parent, so nothing else frees them at the end. m_dialog is
// null while no point dialog exists, which delete accepts.
AttendancePointSetting::~AttendancePointSetting()
{
    delete m_dialog;
    delete m_confirm;
}

void AttendancePointSetting::buildForm()
{
    setObjectName(QStringLiteral("AttendancePointSetting"));
    setWindowTitle(QStringLiteral("Form"));
    resize(672, 398);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, -1, 0, -1);
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_title->setMaximumWidth(160);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    head->addWidget(m_title);
    head->addWidget(line);
    outer->addLayout(head);
    setWidgetStyle(m_title, LabelTitleLevel2);
    setWidgetStyle(line, FrameCutLine);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("attendanceAdd"));
    m_add->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")));
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("attendanceDelete"));
    m_delete->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    outer->addLayout(buttons);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    outer->addWidget(m_table, 1);
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->initHeaders(columns, true, OperatorEdit | OperatorDelete, true);
}

// Setup and language change both take the columns from here. Their order must match the cells
// built in pointRows, where the operation column gets an empty text.
void AttendancePointSetting::organizeHeaders(QList<ZqTableColumn> &columns) const
{
    columns = { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_VideoCamera"), 0.3, SortText },
        // Library names are text, whatever they look like.
        { tr("TK_AttendanceLib"), 0.3, SortText }, { tr("TK_Similarity"), 0.15, SortText },
        { tr("TK_EnableStatus"), 0.2, SortText }, { tr("TK_Operation"), 0.1, SortInt } };
}

// Can be called again: the confirmation dialog is created once, and Qt::UniqueConnection refuses
// an identical second connection, which would make one click run its slot twice.
void AttendancePointSetting::initForm()
{
    initTranslation();
    setWidgetStyle(m_add, ButtonDefault);
    setWidgetStyle(m_delete, ButtonDefault);
    if (!m_confirm)
        m_confirm = new ZqMessageDialog;
    connect(m_add, &QPushButton::clicked, this, &AttendancePointSetting::slot_addAttendancePiont, Qt::UniqueConnection);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this,
        &AttendancePointSetting::slot_OperatorButtonClicked, Qt::UniqueConnection);
    connect(m_delete, &QPushButton::clicked, this, &AttendancePointSetting::slot_DeleteFaceComp, Qt::UniqueConnection);
}

// Needs the widgets from buildForm. Listed rows are rebuilt from m_params, so a language change
// sends no new request for the points.
void AttendancePointSetting::initTranslation()
{
    m_title->setText(tr("TK_AttendancePoint"));
    m_add->setText(tr("TK_Add"));
    m_delete->setText(tr("TK_Delete"));
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->updateHeaders(columns);
    // The listed points stay, their state words in the new language.
    if (m_table->rowCount() > 0)
        m_table->retranslateRows(pointRows());
}

void AttendancePointSetting::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    loadAttendancePoints();
}

// The id goes in first and cannot contain a percent marker. The uid goes in last, so a percent
// sign inside it is left as it is.
QString AttendancePointSetting::rowKey(int recordId, const QString &channelUid)
{
    return QStringLiteral("%1|%2").arg(recordId).arg(channelUid);
}

// Splits at the first bar, so a uid with a bar of its own stays whole: "12|a|b" gives 12 and
// "a|b". A key with no bar, with nothing before it, or with a non-number there, such as "x|a",
// gives -1 and an empty camera.
QPair<int, QString> AttendancePointSetting::splitRowKey(const QString &key)
{
    const int bar = key.indexOf(QLatin1Char('|'));
    bool isNumber = false;
    const int id = bar > 0 ? key.left(bar).toInt(&isNumber) : -1;
    if (!isNumber)
        return { -1, QString() };
    return { id, key.mid(bar + 1) };
}

// Blocks until the answer arrives. The table is cleared first, so a failed request leaves it empty
// under the warning instead of showing old rows.
void AttendancePointSetting::loadAttendancePoints()
{
    m_table->clearTable();
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    OstrelGetFaceCompareParamRequestMessage request;
    request.setCmd("get_face_compare_param");
    request.setServerUID("");
    request.setUpdateTime("");
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.param_type = 2;
    OstrelGetFaceCompareParamResponseMessage response;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    if (!manager->getFaceCompareParam(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // Kept after this call because the edit dialog is given these records and retranslation builds
    // its rows from them.
    m_params = response.getFaceCompareParam();
    m_table->setTableData(pointRows());
}

// Not a plain getter, since it rewrites m_cameraIds. Record 7 with cameras a and b, then record 9
// with camera a, gives three rows keyed "7|a", "7|b" and "9|a", and m_cameraIds maps a to 7 and 9.
// Clearing the map first keeps repeated calls from adding the same ids again.
QList<ZqTableDataList> AttendancePointSetting::pointRows()
{
    m_cameraIds.clear();
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    KptClient *client = KptClient::getInstance();
    QList<ZqTableDataList> rows;
    for (const OstrelArchiveCompareParam &param : m_params) {
        const int id = param.strategy.get_id();
        for (const auto &camera : param.channel_groups) {
            const QString uid = QString::fromStdString(camera.first);
            m_cameraIds[uid].append(id);
            const QString name = client->cameraName(camera.first);
            QStringList libraries;
            // Names follow the order of the camera's group ids. An id without a matching node adds
            // nothing, so the cell can end up empty.
            for (int groupId : camera.second) {
                for (const Node &node : nodes) {
                    if (node.id == groupId)
                        libraries << node.name;
                }
            }
            ZqTableDataList cells;
            ZqTableData first;
            first.checkable = true;
            // A running number from 1 across all records; the record id itself is only in the key.
            first.text = QString::number(rows.size() + 1);
            first.key = rowKey(id, uid);
            first.operatorType = OperatorEdit | OperatorDelete;
            cells.append(first);
            // Six significant digits cut the tail of a widened value: 0.850000024 is shown as
            // 0.85.
            for (const QString &text : { name, libraries.join(QStringLiteral(", ")),
                     QString::number(double(param.strategy.get_similarity()), 'g', 6),
                     param.strategy.get_enable_strategy() != 0 ? tr("TK_StrategyEnabled") : tr("TK_StrategyDisabled"),
                     QString() }) {
                ZqTableData cell;
                cell.text = text;
                cells.append(cell);
            }
            rows.append(cells);
        }
    }
    return rows;
}

// Overwrites m_dialog without freeing it, so callers must make sure no dialog is held. It prepares
// the dialog but does not show it. For an add, the map's keys name each listed camera once, even
// if several records hold it.
void AttendancePointSetting::openDialog(int mode, const QString &channelUid)
{
    m_dialog = new AttendancePointSetDlg(nullptr, mode);
    if (mode == AttendancePointSetDlg::EditMode) {
        m_dialog->setEditedChannel(channelUid);
        m_dialog->setCompareParams(m_params);
    } else {
        m_dialog->setUsedChannels(m_cameraIds.keys());
    }
    connect(m_dialog, &AttendancePointSetDlg::signal_closeDlg, this,
        &AttendancePointSetting::slot_closeAttendancePiontDlg);
    connect(m_dialog, &AttendancePointSetDlg::signal_newAttendancePointSuccess, this,
        &AttendancePointSetting::slot_newAttendancePointSuccess);
}

// A dialog that already exists is shown again, not replaced. m_isEdit changes only along with a
// new dialog, so the flag keeps matching the one that is held.
void AttendancePointSetting::slot_addAttendancePiont(bool)
{
    if (!m_dialog) {
        openDialog(AttendancePointSetDlg::AddMode, QString());
        m_isEdit = false;
    }
    m_dialog->showInCenter();
}

void AttendancePointSetting::slot_OperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    if (type == OperatorEdit) {
        // An existing dialog cannot be reused, because its mode is fixed in the constructor and it
        // may belong to another camera.
        delete m_dialog;
        m_dialog = nullptr;
        openDialog(AttendancePointSetDlg::EditMode, splitRowKey(key).second);
        m_isEdit = true;
        m_dialog->showInCenter();
    } else if (type == OperatorDelete) {
        m_pendingKey = key;
        // The multiple delete uses the same confirmation dialog. Dropping its connections first
        // keeps one confirmation from also running an earlier slot, or the same slot twice.
        disconnect(m_confirm, nullptr, nullptr, nullptr);
        connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &AttendancePointSetting::slot_ConfirmToDeleteDev);
        m_confirm->showMessage(tr("TK_AttendanceLib"), tr("TK_DevDeleteConfim"), 1);
    }
}

// Sends one request with an entry per usable key: "7|cam1" becomes param_id 7 with the single
// channel cam1. Malformed keys are skipped; if none is left, nothing is sent and the result is
// false.
bool AttendancePointSetting::deleteCameras(const QStringList &keys)
{
    OstrelDelFaceCompareParamRequestMessage request;
    request.setCmd("del_face_compare_param");
    std::vector<DelFaceCompareParam> entries;
    for (const QString &key : keys) {
        const QPair<int, QString> row = splitRowKey(key);
        if (row.first < 0)
            continue;
        DelFaceCompareParam entry;
        entry.param_id = row.first;
        entry.channel_uids.push_back(row.second.toStdString());
        entries.push_back(entry);
    }
    if (entries.empty())
        return false;
    request.setParamIdList(entries);
    return KPTClientDeviceParamManager::getInstance()->deleteFaceCompareParam(request);
}

void AttendancePointSetting::slot_ConfirmToDeleteDev()
{
    if (!deleteCameras({ m_pendingKey })) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_OrgaDeleteFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    loadAttendancePoints();
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_DeleteSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    KptClient::getInstance()->updateDeviceTree(OstrelDeviceShowType(kAttendanceDeviceFilter));
}

// The ticked keys are not stored here. The confirming slot reads them again, so the ticks at that
// moment decide what is deleted.
void AttendancePointSetting::slot_DeleteFaceComp(bool)
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SeleteDeviceToDelete"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    disconnect(m_confirm, nullptr, nullptr, nullptr);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this,
        &AttendancePointSetting::slot_ConfirmToDeleteMultipleDevs);
    m_confirm->showMessage(tr("TK_AttendanceLib"), tr("TK_DevDeleteConfim"), 1);
}

// Sends one request per key so that failures can be counted. With three ticked rows and one
// failure, the list is reloaded and the warning ends in 1. If nothing was deleted, list and device
// tree are left alone.
void AttendancePointSetting::slot_ConfirmToDeleteMultipleDevs()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    const int total = keys.size();
    int succeeded = 0;
    int failed = 0;
    for (const QString &key : keys) {
        if (deleteCameras({ key }))
            ++succeeded;
        else
            ++failed;
    }
    qDebug() << "AttendancePointSetting::slot_ConfirmToDeleteMultipleDevs() nTotal=" << total
             << "nSucess=" << succeeded << "nFailed=" << failed;
    if (succeeded == 0) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_OrgaDeleteFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    loadAttendancePoints();
    if (failed == 0)
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_DeleteSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    else
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_DeletePartFailed") + QString::number(failed), this, ZqMessageBoxFlowDownWidget::Warning, 0);
    KptClient::getInstance()->updateDeviceTree(OstrelDeviceShowType(kAttendanceDeviceFilter));
}

// Runs inside a signal of the dialog, so deleteLater keeps the sender alive until control returns
// to the event loop. Clearing the pointer at once lets the next add build a new dialog.
void AttendancePointSetting::slot_closeAttendancePiontDlg()
{
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
}

// Releases the dialog as on close. m_isEdit picks the message and is reset after an edit; only an
// add refreshes the device tree.
void AttendancePointSetting::slot_newAttendancePointSuccess()
{
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
    loadAttendancePoints();
    if (m_isEdit) {
        m_isEdit = false;
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_UpdateSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    } else {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_AddSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
        KptClient::getInstance()->updateDeviceTree(OstrelDeviceShowType(kAttendanceDeviceFilter));
    }
}
