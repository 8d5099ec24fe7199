#pragma once

#include <PlatformHarness.h>
#include <ToastSeen.h>
#include <liveviewOperatorWinWidget.h>

#include <QJsonObject>
#include <QPair>
#include <QWidget>

#include <memory>

class liveviewOperatorWinWidget;

// What the live view's operator panel does with the registered PTZ panel:
// makes it through the tool registry, connects its signals by their
// signature text, runs its initForm, and tells it the selected window. It
// also reads the demo platform's journal and PTZ state for the tests.
class PtzPanelHost : public QWidget
{
    Q_OBJECT

public:
    explicit PtzPanelHost(PlatformHarness &platform);

    liveviewOperatorWinWidget *panel() const { return m_panel; }
    template <typename T> T *child(const char *name) const
    {
        return m_panel->findChild<T *>(QLatin1String(name));
    }

    // Selects a window playing the channel (status 3) and waits for the
    // panel's ability request to be answered.
    bool select(const QString &uid, int playStatus = 3);
    // Waits until the panel has received `count` answers in all.
    bool waitForAnswers(int count) const;
    int answersSeen() const { return m_answersSeen; }
    // Waits until every request sent has been answered and its answer
    // handled, the requests sent while handling answers included.
    bool settle() const;

    static int channelIdOf(const QString &uid);
    // The text and kind of the newest toast when it was shown on the panel
    // (0 without one), since this host was made.
    QPair<QString, int> toastOnPanel() const { return m_toasts.latestOn(m_panel); }

    int sentCount(const char *className) const;
    // The actions of the control requests sent, in order.
    QList<int> actionsSent() const;
    QJsonObject lastSent(const char *className) const;
    QJsonObject ptzState(const QString &uid) const;

    int serverCount = 0; // sendServer(liveviewOperatorWinWidget*) seen
    QList<QPair<int, bool>> enables3D; // signal_3dPtzEnable(int, bool) seen

public slots:
    void slot_receiveServer(liveviewOperatorWinWidget *) { ++serverCount; }
    void slot_3dPtzEnable(int channelId, bool isEnabled) { enables3D.append({ channelId, isEnabled }); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlatformHarness &m_platform;
    liveviewOperatorWinWidget *m_panel = nullptr;
    int m_answersSeen = 0;
    ToastPlaces m_toasts;
};
