/*
 * Adds a fallback to QTranslator for texts that are keys, starting with "TK_" or "DB.". loadFile()
 * reads the .qm file twice: QTranslator loads it as usual, then readKeys() walks its blocks and
 * collects the translated keys of all contexts into m_anyContext. translate() asks the given
 * context first, then "QObject", then that table. Ordinary texts get only the first lookup.
 */
#include "KeyTranslator.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace {

// The .qm layout as lrelease writes it: a 16-byte magic, then blocks of
// tag (1 byte), length (4 bytes, big-endian) and data. The message block
// is a run of fields, each a tag followed by its data; a message ends with
// the end tag.
const uchar kMagic[16]
    = { 0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95, 0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD };
constexpr uchar kMessagesBlock = 0x69;

enum Field : uchar {
    End = 1,
    SourceText16 = 2,
    Translation = 3,
    Context16 = 4,
    Obsolete1 = 5,
    SourceText = 6,
    Context = 7,
    Comment = 8,
    Obsolete2 = 9,
};

// Reads forward over bytes it does not own, which must outlive it. m_pos never passes m_size, so
// m_size - m_pos cannot wrap below zero.
class Reader
{
public:
    Reader(const uchar *data, quint32 size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_pos >= m_size; }
    bool byte(uchar &out)
    {
        if (m_pos >= m_size)
            return false;
        out = m_data[m_pos++];
        return true;
    }
    bool number(quint32 &out)
    {
        if (m_size - m_pos < 4)
            return false;
        out = qFromBigEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool skip(quint32 count)
    {
        // Compared with the remainder because a sum could wrap: at position 8 a count of
        // 0xFFFFFFFC would add up to 4 and seem to fit.
        if (count > m_size - m_pos)
            return false;
        m_pos += count;
        return true;
    }
    // A length-prefixed run of bytes; the length ~0 stands for a null text.
    bool run(const uchar *&start, quint32 &length)
    {
        if (!number(length))
            return false;
        // Must be caught before skip(), which would refuse such a length. An empty text differs
        // from a null one: its length is 0 but start is set.
        if (length == 0xFFFFFFFFu) {
            start = nullptr;
            length = 0;
            return true;
        }
        start = m_data + m_pos;
        return skip(length);
    }

private:
    const uchar *m_data;
    quint32 m_size;
    quint32 m_pos = 0;
};

QString utf16BigEndian(const uchar *start, quint32 length)
{
    // Two bytes make one unit, high byte first: 0x00 0x41 gives "A". The caller has already
    // refused odd lengths.
    QString text(int(length / 2), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromBigEndian<quint16>(start + 2 * i));
    return text;
}

// Reads the message block; false at the first field that does not read.
bool readMessages(Reader in, QHash<QByteArray, QString> &keys)
{
    // These three hold the message being read. Only its end tag stores and resets them, so a
    // message without one is not kept.
    QByteArray source;
    QString translation;
    bool hasTranslation = false;
    while (!in.atEnd()) {
        uchar field = 0;
        if (!in.byte(field))
            return false;
        const uchar *start = nullptr;
        quint32 length = 0;
        switch (field) {
        case End:
            // The first translation of a key in file order wins; the same key in a later context
            // is ignored. A message without source text has an empty source here, which is no key.
            if (hasTranslation && KeyTranslator::isKey(source.constData()) && !keys.contains(source))
                keys.insert(source, translation);
            source.clear();
            translation.clear();
            hasTranslation = false;
            break;
        case Translation:
            if (!in.run(start, length) || length % 2 != 0)
                return false;
            // Plural forms follow the first; the first serves.
            if (!hasTranslation && start) {
                translation = utf16BigEndian(start, length);
                hasTranslation = true;
            }
            break;
        case SourceText:
            if (!in.run(start, length))
                return false;
            source = start ? QByteArray(reinterpret_cast<const char *>(start), int(length)) : QByteArray();
            break;
        case Context:
        case Comment:
        case SourceText16:
        case Context16:
            if (!in.run(start, length))
                return false;
            break;
        case Obsolete1:
            if (!in.skip(4))
                return false;
            break;
        case Obsolete2:
            break;
        // The length of an unknown field is unknown too, so the next one cannot be found.
        default:
            return false;
        }
    }
    return true;
}

} // namespace

KeyTranslator::KeyTranslator(QObject *parent)
    : QTranslator(parent)
{
}

bool KeyTranslator::loadFile(const QString &path)
{
    // Comes first so that a failed load leaves no old texts behind.
    clear();
    if (!QTranslator::load(path))
        return false;
    QFile file(path);
    // A file that loads but yields no keys here still counts as loaded; only the last fallback of
    // translate() is then empty.
    if (file.open(QIODevice::ReadOnly))
        m_anyContext = readKeys(file.readAll());
    return true;
}

void KeyTranslator::clear()
{
    QTranslator::load(QString()); // drops what was loaded
    m_anyContext.clear();
}

bool KeyTranslator::isEmpty() const
{
    return QTranslator::isEmpty() && m_anyContext.isEmpty();
}

bool KeyTranslator::isKey(const char *sourceText)
{
    return sourceText && (std::strncmp(sourceText, "TK_", 3) == 0 || std::strncmp(sourceText, "DB.", 3) == 0);
}

bool KeyTranslator::isKey(const QString &text)
{
    return text.startsWith(QLatin1String("TK_")) || text.startsWith(QLatin1String("DB."));
}

QString KeyTranslator::translate(
    const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    const QString own = QTranslator::translate(context, sourceText, disambiguation, n);
    // Null means not found, while an empty but non-null translation is an answer and is returned.
    if (!own.isNull() || !isKey(sourceText))
        return own;
    // Skipped for "QObject" itself, which the first lookup has already tried.
    if (!context || std::strcmp(context, "QObject") != 0) {
        const QString shared = QTranslator::translate("QObject", sourceText, disambiguation, n);
        if (!shared.isNull())
            return shared;
    }
    // This table knows neither disambiguation nor plural forms, so n has no effect here. A missing
    // key gives a null text, as QTranslator does.
    return m_anyContext.value(QByteArray(sourceText));
}

QHash<QByteArray, QString> KeyTranslator::readKeys(const QByteArray &qmData)
{
    QHash<QByteArray, QString> keys;
    const auto *data = reinterpret_cast<const uchar *>(qmData.constData());
    const quint32 size = quint32(qmData.size());
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return keys;
    Reader blocks(data + sizeof kMagic, size - quint32(sizeof kMagic));
    while (!blocks.atEnd()) {
        uchar tag = 0;
        const uchar *start = nullptr;
        quint32 length = 0;
        // run() also moves past the data, so blocks with other tags need no further step: one of
        // 100 bytes takes 105 with tag and length. A damaged block discards the keys gathered so
        // far, so the result is complete or empty.
        if (!blocks.byte(tag) || !blocks.run(start, length) || !start)
            return {};
        if (tag == kMessagesBlock && !readMessages(Reader(start, length), keys))
            return {};
    }
    return keys;
}
