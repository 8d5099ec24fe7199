#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// Every toast shown in this process, newest last, at most kMaxEntries: a
// toast slides away after a few seconds, its text stays here for whoever
// wants to read it again (the operator's message list, the log, a test that
// checks what was said). GUI thread only.
class ToastHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 200;

    struct Entry {
        QDateTime shownAt;
        int type = 0; // ZqMessageBoxFlowDownWidget::MessageType
        QString text;
    };

    static ToastHistory *instance();

    QList<Entry> entries() const { return m_entries; }
    // The newest entry, or an empty one (type 0) when none was shown since
    // the last clear().
    Entry latest() const { return m_entries.isEmpty() ? Entry() : m_entries.constLast(); }
    void add(int type, const QString &text);
    void clear();

signals:
    void added(const ToastHistory::Entry &entry);
    void cleared();

private:
    explicit ToastHistory(QObject *parent = nullptr);

    QList<Entry> m_entries;
};
