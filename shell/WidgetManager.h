#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Owns the navigation windows: the top-level windows with the function tabs.
class WidgetManager : public QObject
{
    Q_OBJECT

public:
    explicit WidgetManager(QObject *parent = nullptr);

    QList<QWidget *> navigationWindows() const { return m_navigationWindows; }

public slots:
    // Every navigation window saves its open tabs. Runs on the calling thread;
    // the crash handler calls it too.
    void slot_saveConfigParam();

private:
    QList<QWidget *> m_navigationWindows;
};
