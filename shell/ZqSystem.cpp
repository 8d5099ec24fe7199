/*
 * Shows CPU and memory load in two ring gauges, both filled by slotGetSys in one pass over System.
 * The constructor takes a first reading; later ones come from a timer that the after-show call
 * starts and the after-hide call stops. m_isRefreshConnected records whether the timer's signal is
 * connected, and both calls test it before they act.
 */
#include "ZqSystem.h"

#include "CircleWidget.h"
#include "System.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QTimer>

namespace {

constexpr int kLoadRing = 2;
constexpr int kMachineService = 0;

// The load rings' colours on the pop-up's dark background.
void setLoad(CircleWidget *gauge, int percent, const QString &caption)
{
    const QColor background(42, 43, 49);
    gauge->setCircleInfo(percent, caption, QColor(237, 237, 237), background, background,
        QColor(Qt::transparent), QColor(Qt::cyan));
}

CircleWidget *newGauge(const QString &name, QWidget *parent)
{
    auto *gauge = new CircleWidget(parent);
    gauge->setObjectName(name);
    gauge->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    gauge->setMinimumSize(0, 0);
    return gauge;
}

} // namespace

ZqSystem::ZqSystem(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ZqSystem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(130, 70);
    setMinimumSize(130, 70);
    setMaximumSize(130, 70);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 5);
    auto *gauges = new QHBoxLayout;
    gauges->setObjectName(QStringLiteral("horizontalLayout_2"));
    gauges->setSpacing(5);
    gauges->setContentsMargins(1, 1, 1, 1);
    m_cpuGauge = newGauge(QStringLiteral("widgetCPU"), this);
    m_memoryGauge = newGauge(QStringLiteral("widgetMemory"), this);
    // Equal stretch factors share the row: 130 less the two margins of 1 and the spacing of 5
    // leaves 123 pixels for both rings.
    gauges->addWidget(m_cpuGauge, 1);
    gauges->addWidget(m_memoryGauge, 1);
    outer->addLayout(gauges);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    // Must follow the creation of both gauges, which initForm fills and configures at once.
    initForm();
}

void ZqSystem::initForm()
{
    slotGetSys();
    m_cpuGauge->setShowType(kLoadRing);
    m_memoryGauge->setShowType(kLoadRing);
    initTranslation();
}

bool ZqSystem::isRefreshing() const
{
    return m_refreshTimer->isActive();
}

void ZqSystem::slotGetSys()
{
    System *system = System::getInstance();
    system->init();
    int cpu = 0;
    int processCpu = 0;
    system->getSystemCpuInfo(cpu, processCpu, kMachineService);
    setLoad(m_cpuGauge, cpu, tr("CPU"));
    // The percentage multiplies before it divides: 6000 used of 16000 gives 600000 / 16000 = 37,
    // with the fraction cut off. Dividing first would give 0 for any use below the total.
    unsigned long long total = 0;
    unsigned long long used = 0;
    unsigned long long processMemory = 0;
    system->getSystemMemoryInfo(total, used, processMemory, kMachineService);
    // A total of 0 is no reading: the gauge keeps what it showed.
    if (total != 0)
        setLoad(m_memoryGauge, int(used * 100 / total), tr("Memory"));
    // Closes the init above. An early return added in between would leave that call without its
    // partner.
    system->unInit();
}

void ZqSystem::doAfterWidgetShow()
{
    qDebug() << "ZqSystem::doAfterWidgetShow";
    // The after-show call comes 500 ms after the show: a pop-up the pointer
    // has already left stays without readings, armed for its next show.
    if (isHidden()) {
        setFirstShowFlag(true);
        return;
    }
    // A second connection would make each tick take two readings.
    if (m_isRefreshConnected)
        return;
    m_isRefreshConnected = bool(connect(m_refreshTimer, &QTimer::timeout, this, &ZqSystem::slotGetSys));
    if (!m_isRefreshConnected)
        qDebug() << "connect fail";
    // The first new reading comes 1500 ms from here, about 2000 ms after the show. Until then the
    // gauges keep their earlier values.
    m_refreshTimer->start(kRefreshMs);
}

void ZqSystem::doAfterWidgetHide()
{
    qDebug() << "ZqSystem::doAfterWidgetHide";
    // Every showing runs the after-show call again.
    setFirstShowFlag(true);
    // The pop-up was hidden before refreshing began, so there is nothing to stop.
    if (!m_isRefreshConnected)
        return;
    m_isRefreshConnected = false;
    m_refreshTimer->stop();
    disconnect(m_refreshTimer, &QTimer::timeout, this, &ZqSystem::slotGetSys);
}
