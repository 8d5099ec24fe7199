#include "PtzPanelHost.h"

#include <AsyncAnswerRelay.h>

#include <KptClient.h>
#include <LiveViewToolRegistry.h>
#include <liveviewOperatorWinWidget.h>

#include <QJsonArray>
#include <QVBoxLayout>

PtzPanelHost::PtzPanelHost(PlatformHarness &platform)
    : m_platform(platform)
{
    QWidget *tool = LiveViewToolRegistry::createTool(LiveViewToolRegistry::PtzPanelTool, this);
    m_panel = qobject_cast<liveviewOperatorWinWidget *>(tool);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tool);
    if (!m_panel)
        return;
    m_panel->setObjectName(QStringLiteral("ptzCtrlWidget"));
    m_panel->installEventFilter(this);
    connect(m_panel, SIGNAL(sendServer(liveviewOperatorWinWidget *)), this,
        SLOT(slot_receiveServer(liveviewOperatorWinWidget *)));
    connect(m_panel, SIGNAL(signal_3dPtzEnable(int, bool)), this, SLOT(slot_3dPtzEnable(int, bool)));
    m_panel->initForm();
    resize(320, 560);
}

int PtzPanelHost::channelIdOf(const QString &uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    return channel ? channel->get_id() : -1;
}

bool PtzPanelHost::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees an answer just before the panel handles it.
    if (watched == m_panel && event->type() == QEvent::Type(1003))
        ++m_answersSeen;
    return QWidget::eventFilter(watched, event);
}

bool PtzPanelHost::waitForAnswers(int count) const
{
    return PlatformHarness::waitFor([&] { return m_answersSeen >= count; });
}

bool PtzPanelHost::settle() const
{
    // The client counts a request before it leaves and an answer once its
    // receiver has handled it, so requests sent while handling an answer (an
    // ability leads to the preset and cruise queries) keep the count up.
    // Counting the platform's journal instead raced its writes: a follow-up
    // journaled a moment late was missed here and then counted against the
    // next panel.
    return PlatformHarness::waitFor([] { return AsyncAnswerRelay::answersAwaited() == 0; });
}

bool PtzPanelHost::select(const QString &uid, int playStatus)
{
    m_panel->setCurrentWindow(channelIdOf(uid), playStatus, false);
    return settle();
}

int PtzPanelHost::sentCount(const char *className) const
{
    return m_platform.journalOf(QLatin1String(className)).size();
}

QList<int> PtzPanelHost::actionsSent() const
{
    QList<int> actions;
    for (const QJsonValue &line : m_platform.journalOf(QStringLiteral("OstrelPTZCtrlRequestMessage")))
        actions << line.toObject()
                       .value(QLatin1String("fields"))
                       .toObject()
                       .value(QLatin1String("action"))
                       .toInt();
    return actions;
}

QJsonObject PtzPanelHost::lastSent(const char *className) const
{
    const QJsonArray lines = m_platform.journalOf(QLatin1String(className));
    return lines.isEmpty() ? QJsonObject()
                           : lines.last().toObject().value(QLatin1String("fields")).toObject();
}

QJsonObject PtzPanelHost::ptzState(const QString &uid) const
{
    return m_platform.platform().control({ QStringLiteral("ptz"), QStringLiteral("--channel"), uid });
}
