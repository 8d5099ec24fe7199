#include "ToastHistory.h"

#include <QCoreApplication>
#include <QPointer>

ToastHistory::ToastHistory(QObject *parent)
    : QObject(parent)
{
}

ToastHistory *ToastHistory::instance()
{
    // Owned by the application object, so it goes with it; a later
    // application gets a new one.
    static QPointer<ToastHistory> history;
    if (!history)
        history = new ToastHistory(QCoreApplication::instance());
    return history.data();
}

void ToastHistory::add(int type, const QString &text)
{
    if (m_entries.size() >= kMaxEntries)
        m_entries.removeFirst();
    m_entries.append({ QDateTime::currentDateTime(), type, text });
    emit added(m_entries.constLast());
}

void ToastHistory::clear()
{
    m_entries.clear();
    emit cleared();
}
