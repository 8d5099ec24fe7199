#pragma once

#include <QObject>
#include <QPointer>

class BaseWidget;
class QTimer;

// What the operator sees while a page opens - made, shown, its after-show
// step run, which can take seconds on a page that loads its lists: a busy
// cursor from the start to the end, so that he sees the program at work
// and does not click again. GUI thread only.
class PageOpening : public QObject
{
    Q_OBJECT

public:
    // Shows the busy cursor; the object ends itself (see watch and finish).
    static PageOpening *begin();
    // The page is made and placed: ends once its after-show step has run
    // (at once for a page that is not shown, when the page goes, at the
    // latest after kLongestMs).
    void watch(BaseWidget *page);
    // Restores the cursor and deletes the object.
    void finish();

    static constexpr int kLongestMs = 30000;

private:
    using QObject::QObject;

    QPointer<BaseWidget> m_page;
    QTimer *m_deadline = nullptr;
    bool m_isFinished = false;
};
