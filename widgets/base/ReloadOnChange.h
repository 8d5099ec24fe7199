#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps a view that lists records (persons by library, say) in step with
// changes made elsewhere: after changed(), the view's reload runs once for
// a burst of changes, at once while the view is shown, or else when it is
// shown next. The object is the view's child. GUI thread only; connect
// signals of other threads to changed() queued (or auto).
class ReloadOnChange : public QObject
{
    Q_OBJECT

public:
    // Bursts closer than this reload once.
    static constexpr int kSettleMs = 1000;

    ReloadOnChange(QWidget *view, std::function<void()> reload);

    bool isStale() const { return m_isStale; }

public slots:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadIfShown();

    QWidget *m_view;
    std::function<void()> m_reload;
    QTimer m_settle;
    bool m_isStale = false;
};
