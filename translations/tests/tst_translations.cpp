/*
 * Checks the translation catalogues from source to use. The .ts files are read into maps and
 * compared with what lupdate extracts from the sources, with the texts that the compiled .qm files
 * give, and with the quotes in the user guide. Other tests switch languages through the helper,
 * look keys up from foreign contexts and feed damaged data to the key reader. Checks over whole
 * catalogues collect their faults and fail once with the list, and minimum counts keep them from
 * passing on empty input.
 */
#include "AppTranslationHelper.h"
#include "CorvaneTestMain.h"
#include "KPTErrorCodeTranslator.h"
#include "KeyTranslator.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

// One entry of a .ts file; a plural entry is reduced to a single text.
struct Message {
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
};

// "context\nsource" -> message, of a .ts file.
QMap<QString, Message> readTs(const QString &path)
{
    QMap<QString, Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context, source;
    Message message;
    bool isPlural = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("message")) {
            // Starting afresh keeps the text and type of the previous message from leaking into
            // one that has no translation element.
            message = Message();
            isPlural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.isStartElement() && xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
            // The attributes must be read before readElementText, which moves the reader on to the
            // end tag.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural translation holds numerusform elements, and readElementText raises an error
            // on child elements, so its text is left to the branch below.
            if (!isPlural)
                message.translation = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
            // A plural message's first form: what a look-up without a count gives.
            const QString form = xml.readElementText();
            // Later forms are read as well, but fill the text only while it is still empty.
            if (message.translation.isEmpty())
                message.translation = form;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message"))
            messages.insert(context + QLatin1Char('\n') + source, message);
    }
    return xml.hasError() ? QMap<QString, Message>() : messages;
}

// One character from U+4E00 to U+9FFF is enough. Chinese punctuation alone lies outside that range
// and doesn't count.
bool hasHan(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

const QString kProgramDir = QStringLiteral(CORVANE_PROGRAM_DIR);

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageIsTranslated_data();
    void everyMessageIsTranslated();
    void shippedLanguagesLoad();
    void shippedTexts_data();
    void shippedTexts();
    void duplicateEntriesLastWins();
    void keysAreFoundFromEveryContext_data();
    void keysAreFoundFromEveryContext();
    void damagedCatalogueIndexesNothing_data();
    void damagedCatalogueIndexesNothing();
    void guideQuotesProgramTexts();

private:
    // Filled once by everyMessageIsTranslated_data and then read by the test for both of its rows;
    // Qt Test uses the same object for both slots.
    QMap<QString, Message> m_extracted;
};

void TestTranslations::everyMessageIsTranslated_data()
{
    // What lupdate extracts from the sources now.
    QTemporaryDir dir;
    QProcess lupdate;
    // With both channels merged, the readAll below puts error output into the failure message too.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // CMake runs the script given after -P, and the -D definitions must stand before it to be seen
    // by the script.
    lupdate.start(QStringLiteral(CORVANE_CMAKE),
        { "-DLUPDATE=" CORVANE_LUPDATE, "-DSOURCE_DIR=" CORVANE_SOURCE_DIR,
            "-DTS_FILES=" + dir.filePath("extracted.ts"), "-DLIST_FILE=" + dir.filePath("sources.lst"), "-P",
            CORVANE_LUPDATE_SCRIPT });
    // This is false both when the program can't be started and when it takes longer than 60
    // seconds.
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());
    m_extracted = readTs(dir.filePath("extracted.ts"));
    // readTs gives an empty map on failure, and the search for missing messages would then pass
    // with nothing to compare.
    QVERIFY(m_extracted.size() > 400);

    QTest::addColumn<QString>("tsFile");
    QTest::addColumn<bool>("isEnglish");
    QTest::newRow("English") << "corvane_en.ts" << true;
    QTest::newRow("Simplified Chinese") << "corvane_zh_CN.ts" << false;
}

void TestTranslations::everyMessageIsTranslated()
{
    QFETCH(QString, tsFile);
    QFETCH(bool, isEnglish);
    const QMap<QString, Message> shipped = readTs(QStringLiteral(CORVANE_TS_DIR "/") + tsFile);
    QVERIFY(!shipped.isEmpty());
    QStringList faults;
    // This direction finds messages that the sources use and the shipped file lacks. The loop
    // below judges the shipped entries themselves.
    for (auto it = m_extracted.cbegin(); it != m_extracted.cend(); ++it) {
        if (!shipped.contains(it.key()))
            faults << "missing: " + it.key();
    }
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        // Everything after the first newline is the source, so a source that contains newlines
        // stays whole.
        const QString source = it.key().section(QLatin1Char('\n'), 1);
        // Each entry reports its first fault only, and any type at all counts as one, since a
        // finished message has none.
        if (!it.value().type.isEmpty())
            faults << it.value().type + ": " + it.key();
        else if (it.value().translation.trimmed().isEmpty())
            faults << "empty: " + it.key();
        else if (isEnglish && it.value().translation == source)
            faults << "the key itself: " + it.key();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::shippedLanguagesLoad()
{
    AppTranslationHelper helper(kProgramDir);
    const QList<LanguageInfo> languages = helper.getLanguages();
    // The size is checked before at() is used, and the checks after it fix the order as well as
    // the ids.
    QCOMPARE(languages.size(), 2);
    QCOMPARE(languages.at(0).languageId, 25);
    QCOMPARE(languages.at(0).languageName, QStringLiteral("简体中文"));
    QCOMPARE(languages.at(1).languageId, 31);
    QCOMPARE(languages.at(1).languageName, QStringLiteral("English"));
    for (const LanguageInfo &language : languages) {
        QTranslator translator;
        QVERIFY2(translator.load(kProgramDir + "/" + language.qmFilePath), qPrintable(language.qmFilePath));
        QVERIFY(!translator.isEmpty());
    }
    QTranslator qt;
    QVERIFY(qt.load(kProgramDir + "/translations/qtbase_zh_cn.qm"));
}

void TestTranslations::shippedTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("isChinese");
    QTest::newRow("Simplified Chinese") << 25 << true;
    QTest::newRow("English") << 31 << false;
}

void TestTranslations::shippedTexts()
{
    QFETCH(int, language);
    QFETCH(bool, isChinese);
    AppTranslationHelper helper(kProgramDir);
    helper.changeAppTranslation(language);
    QCOMPARE(helper.getLanguageId(), language);

    const QString greeting = AppTranslationHelper::translate("TK_AttendanceSuccess");
    const QString password = KPTErrorCodeTranslator::getInstance()->translateErrorCode(-7002);
    const QString device = AppTranslationHelper::getDeviceTypeName(999);
    // The code is appended to the text in both languages, so a user can quote it.
    QVERIFY(password.endsWith("(-7002)"));
    for (const QString &text : { greeting, password, device }) {
        // Each text must be in the script of the chosen language. A raw key has no Chinese
        // characters and would pass this in the English row, hence the prefix checks on the next
        // line.
        QVERIFY2(hasHan(text) == isChinese, qPrintable(text));
        QVERIFY(!text.contains("TK_") && !text.contains("OSTREL_") && !text.startsWith("DB."));
    }
    // The platform refuses to delete a built-in role or one a user holds
    // with -3025: the text says so, not that a record is missing.
    const QString roleInUse = KPTErrorCodeTranslator::getInstance()->translateErrorCode(-3025);
    QVERIFY2(hasHan(roleInUse) == isChinese, qPrintable(roleInUse));
    QVERIFY2(roleInUse.contains(isChinese ? QStringLiteral("内置角色") : QStringLiteral("built in")),
        qPrintable(roleInUse));
    if (!isChinese)
        QCOMPARE(password, QStringLiteral("Wrong password(-7002)"));
    else // Qt's own texts are Chinese too
        QVERIFY(hasHan(QCoreApplication::translate("QPlatformTheme", "Cancel")));
}

// The user guide quotes the program's own English texts in double quotes
// (file names, formats and other examples are written as code): each one
// must be a text of the English translation file as the program shows it
// (a button's "&&" as "&"), a "%1" standing for any value.
void TestTranslations::guideQuotesProgramTexts()
{
    // The texts as shown, and those with a "%1" as patterns.
    QSet<QString> texts;
    QVector<QRegularExpression> patterns;
    static const QRegularExpression argument(QStringLiteral("%\\d"));
    for (const Message &message : readTs(QStringLiteral(CORVANE_TS_DIR "/corvane_en.ts"))) {
        QString shown = message.translation;
        // A doubled "&&" is parked as \x01 while single mnemonic marks are removed: "&Save &&
        // Close" becomes "&Save \x01 Close", then "Save \x01 Close" and at last "Save & Close".
        shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        // Quotes from the guide get the same treatment, so line breaks and runs of blanks don't
        // matter in the comparison.
        shown = shown.simplified();
        texts.insert(shown);
        if (shown.contains(argument)) {
            // The parts between arguments are escaped before they are joined, so a "?" in the text
            // matches itself while the ".+" between them stays a pattern. "Delete %1?" thus
            // matches "Delete Ann?" but not "Delete ?", as ".+" needs at least one character.
            QStringList parts = shown.split(argument);
            for (QString &part : parts)
                part = QRegularExpression::escape(part);
            patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QLatin1String(".+")))));
        }
    }
    QVERIFY(texts.size() > 1000);
    // The exact look-up comes first, and the patterns are tried only when it fails.
    const auto isProgramText = [&](const QString &text) {
        return texts.contains(text)
            || std::any_of(patterns.cbegin(), patterns.cend(),
                [&text](const QRegularExpression &pattern) { return pattern.match(text).hasMatch(); });
    };

    QFile guide(QStringLiteral(CORVANE_SOURCE_DIR "/docs/user-guide.md"));
    QVERIFY(guide.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression code(QStringLiteral("`[^`]*`"));
    static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
    // Paragraphs, as a quote may run over a line's end; indented lines are
    // commands and examples.
    QStringList paragraphs;
    QString paragraph;
    for (const QString &line : QString::fromUtf8(guide.readAll()).split(QLatin1Char('\n'))) {
        // A blank or indented line ends the paragraph, and the text of an indented one is dropped.
        // An unpaired quote mark can therefore upset its own paragraph only.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("    "))) {
            paragraphs << paragraph;
            paragraph.clear();
        } else {
            paragraph += QLatin1Char(' ') + line;
        }
    }
    // The last paragraph may have no blank line after it to store it.
    paragraphs << paragraph;
    QStringList faults;
    int quotes = 0;
    for (QString prose : qAsConst(paragraphs)) {
        // Code goes before quotes are sought, so quote marks inside it don't pair with those in
        // the prose.
        prose.replace(code, QStringLiteral("``"));
        for (auto it = quote.globalMatch(prose); it.hasNext();) {
            const QString text = it.next().captured(1).simplified();
            ++quotes;
            if (!isProgramText(text))
                faults << QStringLiteral("\"%1\"").arg(text);
        }
    }
    // Without this a guide with no quotes found would pass.
    QVERIFY(quotes > 30);
    QVERIFY2(faults.isEmpty(), qPrintable("not a text of the program:\n" + faults.join('\n')));
}

void TestTranslations::duplicateEntriesLastWins()
{
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.filePath("translations")));
    for (const char *qm : { "corvane_en.qm", "corvane_zh_CN.qm" })
        QVERIFY(QFile::copy(kProgramDir + "/translations/" + qm, program.filePath("translations/") + qm));
    // The helper reads its languages from this file under the program directory, so a temporary
    // directory can stand for an installed program.
    QFile ini(program.filePath("translations/languages.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Both entries claim id 25, English first and Chinese second. Chinese text after switching to
    // 25 therefore shows that the later entry won.
    ini.write("[languages]\n1\\languageId=25\n1\\qmFilePath=translations/corvane_en.qm\n"
              "2\\languageId=25\n2\\qmFilePath=translations/corvane_zh_CN.qm\nsize=2\n");
    // Closing writes out the buffered text before the helper reads the file.
    ini.close();
    AppTranslationHelper helper(program.path());
    helper.changeAppTranslation(25);
    QVERIFY(hasHan(AppTranslationHelper::translate("TK_Welcome")));
}

void TestTranslations::keysAreFoundFromEveryContext_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Simplified Chinese") << "zh_CN";
}

// A key is one text wherever it is looked up: in the context it is filed
// under its own translation, from any other context the shared one's (of
// "QObject"), else the first context's that holds it. Texts that are no
// keys are found in their own context only.
void TestTranslations::keysAreFoundFromEveryContext()
{
    QFETCH(QString, language);
    const QMap<QString, Message> shipped
        = readTs(QStringLiteral(CORVANE_TS_DIR "/corvane_%1.ts").arg(language));
    QVERIFY(!shipped.isEmpty());
    KeyTranslator translator;
    QVERIFY(translator.loadFile(kProgramDir + QStringLiteral("/translations/corvane_%1.qm").arg(language)));
    QStringList faults;
    int keys = 0;
    for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
        // The arrays must be named variables, as the pointers passed to translate are valid only
        // while they live.
        const QByteArray context = it.key().section(QLatin1Char('\n'), 0, 0).toUtf8();
        const QByteArray source = it.key().section(QLatin1Char('\n'), 1).toUtf8();
        if (translator.translate(context.constData(), source.constData()) != it.value().translation)
            faults << "own context: " + it.key();
        if (!KeyTranslator::isKey(source.constData())) {
            // Null means not found, which an empty text would not show.
            if (!translator.translate("NoSuchContext", source.constData()).isNull())
                faults << "a text that is no key found elsewhere: " + it.key();
            continue;
        }
        ++keys;
        const QString elsewhere = translator.translate("NoSuchContext", source.constData());
        const auto shared = shipped.constFind(QStringLiteral("QObject\n") + QString::fromUtf8(source));
        // With a shared entry the text must be that one. Without it any non-empty answer passes,
        // so which context supplied it isn't compared.
        if (elsewhere.isEmpty() || (shared != shipped.cend() && elsewhere != shared.value().translation))
            faults << "from another context: " + it.key() + " -> " + elsewhere;
    }
    QVERIFY(keys > 1000);
    // The first twenty faults are enough to see a pattern without flooding the log.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY(translator.translate("NoSuchContext", "TK_NoSuchKeyAnywhere").isNull());
}

void TestTranslations::damagedCatalogueIndexesNothing_data()
{
    QFile file(kProgramDir + "/translations/corvane_en.qm");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // The undamaged file must yield keys; otherwise the empty results expected from the damaged
    // rows would prove nothing.
    QVERIFY(!KeyTranslator::readKeys(whole).isEmpty());
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a catalogue") << QByteArray("<TS version=\"2.1\"></TS>");
    QTest::newRow("magic only") << whole.left(16);
    // A block starts with one byte and a four-byte length, as built below. With 19 bytes, 16 of
    // magic are followed by only 3 of those 5.
    QTest::newRow("cut in a block header") << whole.left(19);
    QTest::newRow("cut in the middle") << whole.left(whole.size() / 2);
    // Even one missing byte must give no keys at all, not those read before the cut.
    QTest::newRow("cut before the end") << whole.left(whole.size() - 1);
    QByteArray huge = whole.left(16);
    huge += char(0x69);
    // The length is 2147483647 with no data behind it, so it has to be checked against the bytes
    // left before it is used.
    huge += QByteArray::fromHex("7fffffff");
    QTest::newRow("block longer than the file") << huge;
    QByteArray field = whole.left(16);
    field += char(0x69);
    // The block length 6 is right, covering one byte, a four-byte field length and one byte of
    // data. Only the inner length is wrong: ffffff00 is 4294967040, or -256 if read as signed, so
    // a check that overflows or treats it as signed would let it through.
    field += QByteArray::fromHex("00000006");
    field += char(6);
    field += QByteArray::fromHex("ffffff00");
    field += char(1);
    QTest::newRow("field longer than its block") << field;
}

void TestTranslations::damagedCatalogueIndexesNothing()
{
    QFETCH(QByteArray, data);
    QVERIFY(KeyTranslator::readKeys(data).isEmpty());
}

CORVANE_TEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
