#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTranslator>

// The program's translator. The sources of its texts are keys ("TK_..."
// and the platform's record names "DB.<class>.<field>.<value>"), and a key
// means the same wherever it is shown. A plain QTranslator finds a text
// only in the context it was filed under; a table of keys read by another
// class than the one it is filed under, or a key the platform hands out,
// would reach the screen as the raw key.
//
// So a key that the asked context lacks is looked up in the shared context
// "QObject" (where the keys of value tables and platform records are
// filed), and then in whichever context of the file holds it first. Texts
// that are not keys are looked up as QTranslator does. GUI thread, like
// every installed translator.
class KeyTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit KeyTranslator(QObject *parent = nullptr);

    // Loads a .qm file as QTranslator::load(path) does and indexes its keys.
    // False (and an empty translator) when the file does not load; a file
    // whose message table does not read leaves only the fallback index
    // empty.
    bool loadFile(const QString &path);
    // Forgets the loaded file.
    void clear();

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
        int n = -1) const override;
    bool isEmpty() const override;

    // Whether a source text is a key: it begins with "TK_" or "DB.".
    static bool isKey(const char *sourceText);
    static bool isKey(const QString &text);

    // Key -> translation of every key in a .qm file's message table, the
    // first context holding a key winning. Empty for anything that is not
    // a readable .qm file.
    static QHash<QByteArray, QString> readKeys(const QByteArray &qmData);

private:
    QHash<QByteArray, QString> m_anyContext;
};
