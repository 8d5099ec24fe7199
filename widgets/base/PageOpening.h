#pragma once

#include <QObject>
#include <QPointer>

class BaseWidget;
class QTimer;

// What the operator sees while a page opens - made, shown, its after-show
// step run, which can take seconds on a page that loads its lists: a busy
// cursor from the start to the end. The clicks and keys given while the
// program was busy making the page or running its after-show step would
// otherwise arrive afterwards and land on the new page, not on what the
// operator clicked: those queued for the page's window then are dropped.
// Input between the two steps, while the program is free, goes through, as
// does input to other windows (a dialog, the lock screen). GUI thread only.
class PageOpening : public QObject
{
    Q_OBJECT

public:
    // Shows the busy cursor; the object ends itself (see watch and finish).
    static PageOpening *begin();
    // The page is made and placed: drops the input queued meanwhile, and
    // ends once the page's after-show step has run (at once for a page that
    // is not shown, when the page goes, at the latest after kLongestMs).
    void watch(BaseWidget *page);
    // Drops the input queued meanwhile, restores the cursor and deletes the
    // object.
    void finish();

    static constexpr int kLongestMs = 30000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // Delivers what waits in the queue, without the operator's input to the
    // page's window (to every window before the page is placed).
    void dropQueuedInput();

    QPointer<BaseWidget> m_page;
    QTimer *m_deadline = nullptr;
    bool m_isDropping = false;
    bool m_isFinished = false;
};
