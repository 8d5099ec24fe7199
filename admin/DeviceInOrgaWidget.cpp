/*
 * Loads one page of an organization's devices into m_devices and fills the table from there. The
 * first show and the paging both go through slotGoToPage, which sets the list, the first row
 * number and the page bar together. shownRows reads only that stored page and looks up the names
 * anew on each call, so it can give the rows again without another request.
 */
#include "DeviceInOrgaWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ZqLoaddingWidget.h"
#include "ZqTableView.h"

#include <QDebug>

namespace {

constexpr int kMinPageSize = 10;

} // namespace

// initForm is called here and not left to the base constructor, where a virtual call would not
// reach this class's overrides.
DeviceInOrgaWidget::DeviceInOrgaWidget(QWidget *parent)
    : OrgaMemberTab("widgetDeviceTable", parent)
{
    setObjectName(QStringLiteral("DeviceInOrgaWidget"));
    initForm();
}

QList<ZqTableColumn> DeviceInOrgaWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_DevName"), 0.1, SortText }, { tr("IP"), 0.1, SortIPv4 },
        { tr("TK_DevType"), 0.1, SortText }, { tr("TK_GroupName"), 0.1, SortText },
        { tr("TK_Channel"), 0.1, SortInt }, { tr("TK_Protocol"), 0.2, SortText }, { tr("MAC"), 0.2, SortText } };
}

void DeviceInOrgaWidget::doAfterWidgetShow()
{
    // Without a positive organization id nothing is requested. Page 0 is raised to 1 by
    // slotGoToPage.
    if (orgaId() > 0)
        slotGoToPage(0, kOrgaPageSize);
}

// Raises too small values first: page 0 with size 5 becomes page 1 with size 10. After a failed
// request m_devices is empty, while the table, the first number and the page bar are left as they
// were.
void DeviceInOrgaWidget::slotGoToPage(int page, int pageSize)
{
    page = qMax(1, page);
    pageSize = qMax(kMinPageSize, pageSize);
    qDebug() << "slotGoToPage req: pageNum " << page << " pageSize " << pageSize;
    m_devices.clear();
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    {
        // The inner block ends the loading display before the table is filled, and on the early
        // return as well.
        ZqLoaddingWidget loading(this);
        loading.startLoadding(0);
        if (!manager->listUserDevices(page, pageSize, orgaId(), m_devices)) {
            ZqMessageBoxFlowDownWidget::showMessage(
                manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
            return;
        }
    }
    // Numbers run on across pages: page 3 with 20 rows starts at (3 - 1) * 20 + 1 = 41.
    m_firstNumber = (page - 1) * pageSize + 1;
    table()->setTableData(shownRows());
    // The paging values are kept in the shared manager, so they are read right after the request
    // they belong to.
    setPaging(manager->m_objPageInfo);
}

QList<ZqTableDataList> DeviceInOrgaWidget::shownRows() const
{
    KptClient *client = KptClient::getInstance();
    QList<ZqTableDataList> rows;
    for (int i = 0; i < int(m_devices.size()); ++i) {
        const OstrelDevice &device = m_devices.at(size_t(i));
        // Each of the three lookups can come back null; the cell then shows the unknown text
        // instead of a name.
        const OstrelDeviceType *type = client->getDeviceTypeByCode(device.get_device_type_id());
        const OstrelGroup *orga = client->getOrgaInfoById(device.get_group_id());
        const OstrelDeviceProvider *provider = client->getProviderByProtocol(device.get_access_protocol());
        ZqTableDataList cells;
        ZqTableData first;
        first.text = QString::number(m_firstNumber + i);
        // Only the first cell has the check box and carries the device id as its key, since the
        // row number in it does not identify a device.
        first.checkable = true;
        first.key = QString::number(device.get_id());
        cells << first;
        // The order must follow columns() from the second heading on: these seven texts and the
        // number cell make up its eight columns.
        for (const QString &text : { QString::fromStdString(device.get_device_name()),
                 QString::fromStdString(device.get_device_ip()),
                 type ? PlatformValueTexts::translate(QString::fromStdString(type->get_device_type_name()))
                      : QObject::tr("TK_Unknown"),
                 orga ? PlatformValueTexts::translate(QString::fromStdString(orga->get_group_name()))
                      : QObject::tr("TK_Unknown"),
                 QString::number(device.get_input_number()),
                 provider ? PlatformValueTexts::translate(QString::fromStdString(provider->get_protocol_name()))
                          : QObject::tr("TK_Unknown"),
                 QString::fromStdString(device.get_device_mac()) }) {
            ZqTableData cell;
            cell.text = text;
            cells << cell;
        }
        rows << cells;
    }
    return rows;
}
