/*
 * Supplies what strategy pages with a table share: the block of add and delete buttons, table and
 * page bar, the header setup, the texts of a row's cells, and the deletion of strategies camera by
 * camera. The cell texts start from a channel uid and are looked up through KptClient at each
 * call, with nothing kept here, so they follow the client's current data.
 */
#include "StrategyTableParts.h"

#include "AppTranslationHelper.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Goes from the channel to its device in two lookups. An unknown channel gives null, so callers
// test the result before using it.
const OstrelDevice *deviceOf(const std::string &channelUid)
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(channelUid);
    return channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
}

} // namespace

// Adds the widgets to the caller's layout and returns plain pointers to them; parent owns the
// widgets, so the block must not be used after parent is gone.
StrategyTableParts::Block StrategyTableParts::build(QWidget *parent, QVBoxLayout *layout)
{
    Block block;
    auto *buttons = new QHBoxLayout;
    // The stretch comes before the buttons and pushes them to the right edge.
    buttons->addStretch();
    block.addButton
        = new QPushButton(QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")), QString(), parent);
    block.addButton->setObjectName(QStringLiteral("pushButtonAdd"));
    block.deleteButton
        = new QPushButton(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")), QString(), parent);
    block.deleteButton->setObjectName(QStringLiteral("pushButtonDelete"));
    buttons->addWidget(block.addButton);
    buttons->addWidget(block.deleteButton);
    layout->addLayout(buttons);
    auto *tableBlock = new QVBoxLayout;
    block.table = new ZqTableView(parent);
    block.table->setObjectName(QStringLiteral("PersonGroupTable"));
    block.pageTool = new ZqPageToolView(parent);
    block.pageTool->setObjectName(QStringLiteral("PersonGroupPage"));
    tableBlock->addWidget(block.table);
    tableBlock->addWidget(block.pageTool);
    // The factor 1 gives the spare height to the table and its page bar rather than to the button
    // row.
    layout->addLayout(tableBlock, 1);
    return block;
}

// The first call sets up the columns; later ones renew the header texts and then the rows. rows is
// a function so that the row data is built only when the table has rows to renew.
void StrategyTableParts::setHeaders(ZqTableView *table, const QList<ZqTableColumn> &columns, bool isFirst,
    const std::function<QList<ZqTableDataList>()> &rows)
{
    if (isFirst) {
        table->initHeaders(columns, true, OperatorEdit | OperatorDelete, true);
        return;
    }
    table->updateHeaders(columns);
    if (table->rowCount() > 0)
        table->retranslateRows(rows());
}

QString StrategyTableParts::cameraName(const std::string &channelUid)
{
    return KptClient::getInstance()->cameraName(channelUid);
}

QString StrategyTableParts::deviceIp(const std::string &channelUid)
{
    const OstrelDevice *device = deviceOf(channelUid);
    return device ? QString::fromStdString(device->get_device_ip()) : QString();
}

// Tries three sources in turn: the platform's type list, the program's own name for the code, then
// the text for unknown. Only a camera whose device is not found gives an empty string.
QString StrategyTableParts::deviceType(const std::string &channelUid)
{
    const OstrelDevice *device = deviceOf(channelUid);
    if (!device)
        return QString();
    const OstrelDeviceType *type = KptClient::getInstance()->getDeviceTypeByCode(device->get_device_type_id());
    if (type)
        return AppTranslationHelper::translate(QString::fromStdString(type->get_device_type_name()));
    // A type the platform's list lacks: the program's own name of the code.
    const QString name = PlatformValueTexts::getDeviceTypeName(device->get_device_type_id());
    return name.isEmpty() ? PlatformValueTexts::translate("TK_Unknown") : name;
}

// The names follow the order of ids, not of nodes, and an id without a node is left out. With
// nodes 1 "A" and 3 "B", the ids 3, 1, 9 give "B, A".
QString StrategyTableParts::nodeNames(const QVector<Node> &nodes, const std::vector<int> &ids)
{
    QStringList names;
    for (const int id : ids) {
        for (const Node &node : nodes) {
            if (node.id == id)
                names << node.name;
        }
    }
    return names.join(QStringLiteral(", "));
}

// Sends one request per camera and carries on after a failure, so the result is the number of
// cameras that failed: 0 means all went through, and one refusal among three cameras gives 1. A
// key missing from idsByCamera is still sent, with an empty id list.
int StrategyTableParts::deleteSets(const QStringList &cameraKeys, const QMap<QString, QList<int>> &idsByCamera)
{
    int failures = 0;
    for (const QString &key : cameraKeys) {
        if (!KPTClientDeviceParamManager::getInstance()->deleteCompareStrategies(idsByCamera.value(key), key))
            ++failures;
    }
    return failures;
}
