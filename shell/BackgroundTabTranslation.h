#pragma once

#include <QObject>

class QWidget;

// Holds a language change back from a page of the tab frame while the page
// is hidden: a switch then retranslates only what is seen, and a page in the
// background takes the change when it is next shown, before its first
// paint. It watches the page through an event filter, so that pages that
// handle their events (or their show) on their own are held back alike.
// A child of its page; GUI thread only.
class BackgroundTabTranslation : public QObject
{
    Q_OBJECT

public:
    // Watches page (once; later calls do nothing).
    static void install(QWidget *page);
    // Whether page holds a language change back; false for a page not watched.
    static bool isPending(const QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BackgroundTabTranslation(QWidget *page);

    QWidget *m_page;
    bool m_isPending = false;
};
