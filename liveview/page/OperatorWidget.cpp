/*
 * Builds a tabbed operator page and funnels the signals of its panels into two signals of its own.
 * The constructor makes the tabs and asks LiveViewToolRegistry for the PTZ panel, which may be
 * missing, while the picture panel is always created. initForm then sets the tool tips, connects
 * the relays and only after that initialises the panels, so what they emit on the way already
 * reaches this widget's listeners.
 */
#include "OperatorWidget.h"

#include "FormPictureAdjust.h"
#include "LiveViewToolRegistry.h"
#include "liveviewOperatorWinWidget.h"

#include <QDebug>
#include <QIcon>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

OperatorWidget::OperatorWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("OperatorWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(375, 302);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("adjustTabWidget"));
    layout->addWidget(m_tabs);
    layout->addItem(new QSpacerItem(20, 136, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QWidget *ptz = LiveViewToolRegistry::createTool(LiveViewToolRegistry::PtzPanelTool, m_tabs);
    m_ptz = qobject_cast<liveviewOperatorWinWidget *>(ptz);
    // A null ptz passes without a message; only a widget of another class is reported and deleted.
    // m_ptz stays null in both cases, and each later use tests it.
    if (ptz && !m_ptz) {
        qWarning() << "OperatorWidget: the registered PTZ panel is no operator panel, it is left out";
        delete ptz;
    }
    // The tabs carry no text: an icon each, and a tool tip.
    m_tabs->setIconSize(QSize(18, 18));
    if (m_ptz) {
        m_ptz->setObjectName(QStringLiteral("ptzCtrlWidget"));
        m_tabs->addTab(m_ptz, QIcon(QStringLiteral(":/images/default/liveview/scan.png")), QString());
    }
    m_picture = new FormPictureAdjust(m_tabs);
    m_picture->setObjectName(QStringLiteral("videoAdjustWidget"));
    m_tabs->addTab(
        m_picture, QIcon(QStringLiteral(":/images/default/preview/picture_brightness.png")), QString());
}

void OperatorWidget::initTranslation()
{
    // The index moves on only when the PTZ tab exists, so the picture tip goes to tab 1 with the
    // panel and to tab 0 without it.
    int index = 0;
    if (m_ptz)
        m_tabs->setTabToolTip(index++, tr("PTZ"));
    m_tabs->setTabToolTip(index, tr("TK_Image"));
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabText(i, QString());
}

void OperatorWidget::initForm()
{
    initTranslation();
    m_tabs->setCurrentIndex(0);
    if (m_ptz) {
        // Qt::UniqueConnection keeps a second initForm call from adding a second relay, which
        // would pass each signal on twice.
        connect(m_ptz, &liveviewOperatorWinWidget::sendServer, this, &OperatorWidget::sendServer,
            Qt::UniqueConnection);
        // The panel's class lives above the live view: its signal is found by
        // its signature.
        if (m_ptz->metaObject()->indexOfSignal("signal_3dPtzEnable(int,bool)") >= 0)
            connect(m_ptz, SIGNAL(signal_3dPtzEnable(int, bool)), this, SIGNAL(signal_3dPtzEnable(int, bool)),
                Qt::UniqueConnection);
    }
    connect(m_picture, &liveviewOperatorWinWidget::sendServer, this, &OperatorWidget::sendServer,
        Qt::UniqueConnection);
    // Must follow the connections above: the panels emit sendServer while they initialise, and an
    // earlier call would lose it.
    if (m_ptz)
        m_ptz->initForm();
    m_picture->initForm();
}
