#pragma once

#include <QObject>
#include <QPointer>

class BaseWidget;
class QTimer;

// What the operator sees while a page opens - made, shown, its after-show
// step run, which can take seconds on a page that loads its lists: a busy
// cursor from the start to the end, and no click or key reaching any
// window meanwhile (those given while the program was busy would otherwise
// arrive afterwards and land on the new page, not on what the operator
// clicked). Once the page is placed, only the page's window is held:
// dialogs and the lock screen take input as ever. GUI thread only.
class PageOpening : public QObject
{
    Q_OBJECT

public:
    // Shows the busy cursor and holds the input back; the object ends
    // itself (see watch and finish).
    static PageOpening *begin();
    // The page is made and placed: ends once its after-show step has run
    // (at once for a page that is not shown, when the page goes, at the
    // latest after kLongestMs).
    void watch(BaseWidget *page);
    // Drops the input queued meanwhile, lets input through again, restores
    // the cursor and deletes the object.
    void finish();

    static constexpr int kLongestMs = 30000;
    static constexpr int kLookMs = 20;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    void look();

    QPointer<BaseWidget> m_page;
    QTimer *m_look = nullptr;
    int m_lookedMs = 0;
    bool m_isFinished = false;
};
