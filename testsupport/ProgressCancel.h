#pragma once

// An operator's hand on the Cancel of a long transfer's progress dialog, for
// the tests of pages (they link the widget kit): once the dialog over a page
// shows at least a given value, Cancel is clicked, between two of the
// transfer's steps, as the window is served.

#include "DevProgressDialog.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

class ProgressCancel
{
public:
    ProgressCancel(QWidget *page, int atLeast)
    {
        m_hand.setInterval(0);
        QObject::connect(&m_hand, &QTimer::timeout, &m_hand, [this, page, atLeast] {
            auto *progress = page->findChild<DevProgressDialog *>();
            auto *cancel = progress ? progress->findChild<QPushButton *>(QStringLiteral("pushButtonCancel")) : nullptr;
            if (!cancel || !cancel->isVisible() || progress->value() < atLeast)
                return;
            m_hand.stop();
            m_seen = progress->value();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        m_hand.start();
    }

    // The value the dialog showed when Cancel was clicked; -1 before.
    int seen() const { return m_seen; }

private:
    QTimer m_hand;
    int m_seen = -1;
};
