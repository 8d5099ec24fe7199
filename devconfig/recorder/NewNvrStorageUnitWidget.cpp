/*
 * Shows one disk as an icon, a name, a usage bar and a capacity text. The constructor lays out the
 * empty tile, and setDiskReport then fills it from a report whose sizes are in megabytes. The disk
 * id is kept from that report so that changeEvent can build the name again when the language
 * changes; icon, bar and capacity do not depend on the language and stay as they are.
 */
#include "NewNvrStorageUnitWidget.h"

#include <OstrelMessages.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

NewNvrStorageUnitWidget::NewNvrStorageUnitWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(243, 230);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(12);
    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName(QStringLiteral("labelImgIcon"));
    row->addWidget(m_pIcon);
    auto *column = new QVBoxLayout;
    m_pDiskName = new QLabel(this);
    m_pDiskName->setObjectName(QStringLiteral("labelDiskName"));
    m_pUsedBar = new QProgressBar(this);
    m_pUsedBar->setObjectName(QStringLiteral("progressBarUsed"));
    m_pUsedBar->setRange(0, 100);
    m_pUsedBar->setValue(0);
    m_pUsedBar->setTextVisible(false);
    m_pUsedBar->setFixedHeight(18);
    m_pTotalSize = new QLabel(this);
    m_pTotalSize->setObjectName(QStringLiteral("labelTotalSize"));
    column->addWidget(m_pDiskName);
    column->addWidget(m_pUsedBar);
    column->addWidget(m_pTotalSize);
    row->addLayout(column, 1);
}

QString NewNvrStorageUnitWidget::iconOfStatus(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral(":/images/default/devconfig/hd_normal.png");
    case 2:
        return QStringLiteral(":/images/default/devconfig/hd_alarm.png");
    default:
        return QStringLiteral(":/images/default/devconfig/hd_unenable.png");
    }
}

QString NewNvrStorageUnitWidget::gigabytesText(double megabytes)
{
    // For example 1907613 MB / 1024 gives "1862.9GB".
    return QString::number(megabytes / 1024.0, 'f', 1) + QStringLiteral("GB");
}

void NewNvrStorageUnitWidget::setDiskReport(const ST_MSGDiskReport &report)
{
    m_pIcon->setPixmap(QPixmap(iconOfStatus(report.status)));
    // A pixmap does not remember its file, so the path is kept as a property where it can be read
    // back.
    m_pIcon->setProperty("iconPath", iconOfStatus(report.status));
    m_diskId = report.disk_id;
    showDiskName();
    const double totalGb = double(report.total_size) / 1024.0;
    m_pTotalSize->setText(totalGb > 0 ? gigabytesText(double(report.total_size)) : QStringLiteral("---"));
    int percent = 0;
    if (totalGb > 0) {
        // Total 1907613 and free 907613 leave 976.6 of 1862.9 GB, 52.4 percent, cut to 52.
        const double usedGb = double(report.total_size - report.free_size) / 1024.0;
        percent = qBound(0, int(usedGb / totalGb * 100.0), 100);
    }
    m_pUsedBar->setValue(percent);
}

void NewNvrStorageUnitWidget::showDiskName()
{
    m_pDiskName->setText(QObject::tr("TK_Disk") + QString::number(m_diskId));
}

void NewNvrStorageUnitWidget::changeEvent(QEvent *event)
{
    // The id is -1 until the first report, and there is no name to renew before that.
    if (event->type() == QEvent::LanguageChange && m_diskId >= 0)
        showDiskName();
    QWidget::changeEvent(event);
}
