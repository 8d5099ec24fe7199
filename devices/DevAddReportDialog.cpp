/*
 * Shows the outcome of a batch of device adds, one row per device, and lets the operator send the
 * refused ones again. openDialog takes a pointer to the caller's list, and buildRows turns that
 * list into table rows whose keys are 1-based positions in it. A retry maps the checked keys back
 * to list entries, sends each to the device manager, writes the new result into the entry's state
 * and rebuilds the table. The list therefore is the shared state: it must outlive the dialog's use
 * of it and keep its order while rows are shown.
 */
#include "DevAddReportDialog.h"

#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "DevProgressDialog.h"
#include "DeviceTexts.h"
#include "KPTErrorCodeTranslator.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLogAddDevice = 13;

} // namespace

DevAddReportDialog::DevAddReportDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("DevAddReportDialog"));
    resize(719, 523);
    setMinimumHeight(523);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/autoSearch_16.png")));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetDeviceTable"));
    layout->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const char *name : { "pushButtonAdd", "pushButtonCancel" }) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(80, 28);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Matches slots such as on_pushButtonAdd_clicked to child widgets by object name, so it must
    // come after every button is created and named.
    QMetaObject::connectSlotsByName(this);
    initForm();
    initTranslation();
    hide();
}

QList<ZqTableColumn> DevAddReportDialog::organizeHeaders()
{
    // The order here must match the cells appended in buildRows: number, IP, MAC, type, channels,
    // result. The width ratios add up to 1.
    return { { tr("TK_Index"), 0.1, SortInt }, { QStringLiteral("IP"), 0.2, SortIPv4 },
        { QStringLiteral("MAC"), 0.25, SortText }, { tr("TK_Type"), 0.15, SortText },
        { tr("TK_ChannelNumber"), 0.15, SortInt }, { tr("TK_AddRs"), 0.15, SortText } };
}

void DevAddReportDialog::initForm()
{
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("labelTitle")), LabelTitleLevel2);
    for (const char *name : { "pushButtonAdd", "pushButtonCancel" })
        setWidgetStyle(findChild<QPushButton *>(QString::fromLatin1(name)), ButtonDefault);
    const QList<ZqTableColumn> columns = organizeHeaders();
    for (const ZqTableColumn &column : columns)
        qDebug() << "columnWidth: " << column.widthRatio;
    m_table->initHeaders(columns, true, OperatorNone, true);
}

void DevAddReportDialog::initTranslation()
{
    findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->setText(tr("TK_Cancel"));
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_AddReport"));
    findChild<QPushButton *>(QStringLiteral("pushButtonAdd"))->setText(tr("TK_ReTry"));
    m_table->updateHeaders(organizeHeaders());
}

void DevAddReportDialog::doAfterWidgetShow()
{
    // openDialog has already filled the table; filling it again after the show repeats the same
    // rows from the list.
    buildRows();
}

void DevAddReportDialog::buildRows()
{
    m_table->clearTable();
    QList<ZqTableDataList> rows;
    if (m_devices) {
        int number = 1;
        for (const OstrelDevice &device : *m_devices) {
            ZqTableDataList row;
            ZqTableData first;
            // The row number doubles as the key and is the device's position in the list plus one,
            // which on_pushButtonAdd_clicked relies on to find the device again.
            first.text = QString::number(number);
            first.key = first.text;
            // State 0 means added, so such a row cannot be checked and sent twice. With states 0,
            // -6005 and -6004, rows 2 and 3 can be checked and row 1 cannot.
            first.checkable = device.get_device_state() != 0;
            row.append(first);
            const QString texts[] = { QString::fromStdString(device.get_device_ip()),
                QString::fromStdString(device.get_device_mac()), DeviceTexts::typeName(device.get_device_type_id()),
                QString::number(device.get_input_number()),
                device.get_device_state() == 0
                    ? tr("TK_AddSuccess")
                    : KPTErrorCodeTranslator::getInstance()->translateErrorCode(device.get_device_state()) };
            for (const QString &text : texts) {
                ZqTableData cell;
                cell.text = text;
                row.append(cell);
            }
            rows.append(row);
            ++number;
        }
    }
    // Without a list the rows stay empty, and the table is simply left blank.
    m_table->setTableData(rows);
    initTranslation();
}

void DevAddReportDialog::openDialog(std::vector<OstrelDevice> *list)
{
    // Only the pointer is kept. A retry changes the caller's devices in place, so the caller sees
    // the new ids and states.
    m_devices = list;
    buildRows();
    showInCenter();
}

void DevAddReportDialog::on_pushButtonAdd_clicked()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SelectDeviceFirst"), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return;
    }
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    DevProgressDialog progress(this, false);
    progress.startProgress(0, keys.size());
    int failed = 0;
    int added = 0;
    for (const QString &key : keys) {
        const int n = key.toInt();
        // toInt gives 0 for a key that is no number, so the lower bound catches that too. A key
        // passed over here counts neither as added nor as failed.
        if (!m_devices || n < 1 || n > int(m_devices->size()))
            continue;
        OstrelDevice &device = (*m_devices)[n - 1];
        // A copy goes to the manager, so a refused add leaves the listed device as it was except
        // for its state. Key "3", for example, sends a copy of entry 2.
        OstrelDevice sent = device;
        if (manager->addDevice(sent)) {
            CuKPTClientLogManager::getInstance()->addUserLog(
                kLogAddDevice, QString::fromStdString(device.get_device_name()));
            // The follow-ups of discovery, so that the device reaches the
            // user's own list too.
            const int type = sent.get_device_type_id();
            // The type decides the follow-up: 14, 15 and 18 get archives, 16 gets a parameter, and
            // other types get neither. The role update after it runs for every added device.
            if (type == 14 || type == 15 || type == 18)
                manager->newAddFaceCompArchives(sent.get_id());
            else if (type == 16)
                manager->newAddFaceCompParam(sent.get_id());
            manager->addDevForRole(sent.get_id());
            // Takes over what the add filled in, such as the id. State 0 is set last because the
            // copy would otherwise bring its own state with it.
            device = sent;
            device.set_device_state(0);
            ++added;
        } else {
            // Read straight after the refused add, since the manager keeps just the last result.
            // buildRows translates this code for the result column.
            device.set_device_state(manager->getLastResult());
            ++failed;
        }
        progress.updateProgress(keys.size(), failed, added);
    }
    progress.hide();
    // Rebuilding shows the new results and takes the check box away from devices that have now
    // been added.
    buildRows();
}

void DevAddReportDialog::on_pushButtonCancel_clicked()
{
    // Cancel and close do the same: the dialog closes first, then the signal tells the listener
    // that the report is done, whether or not refused devices remain.
    closeDialog();
    emit signalAddDeviceFinised();
}

void DevAddReportDialog::on_pushButtonClose_clicked()
{
    closeDialog();
    emit signalAddDeviceFinised();
}
