/*
 * Tests how a language is chosen, stored and applied, and which texts, help file, Qt translation
 * file and font follow from it. Most tests build a small program folder in a temporary directory,
 * point an AppTranslationHelper at it and compare the resulting ids or paths. The start tests add
 * a separate configuration folder, because initLanguage() works on both the settings and the
 * translation helper. The program has its own main function, since the language detection needs a
 * fixed system locale before the first locale query.
 */
#include "CorvaneTestMain.h"
#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "IniText.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Creates the parent folders too, so callers can name nested paths in an empty temporary folder.
// The function has to return void because QVERIFY2 leaves it with a plain return. The content
// reaches the disk when file is destroyed at the end.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// A languages.ini as Qt writes arrays, one entry per id.
QByteArray languagesIni(const QList<int> &ids)
{
    // Entries count from 1 and the size comes last. For { 25, 31 } the keys are 1\languageId=25
    // and 2\languageId=31, each with its name and .qm path, then size=2. An empty list gives only
    // the group header and size=0.
    QByteArray text = "[languages]\n";
    for (int i = 0; i < ids.size(); ++i)
        text += QByteArray::number(i + 1) + "\\languageId=" + QByteArray::number(ids.at(i)) + "\n"
            + QByteArray::number(i + 1) + "\\languageName=L" + QByteArray::number(ids.at(i)) + "\n"
            + QByteArray::number(i + 1) + "\\qmFilePath=translations/corvane_" + QByteArray::number(ids.at(i))
            + ".qm\n";
    return text + "size=" + QByteArray::number(ids.size()) + "\n";
}

// Counts the language change events that reach a widget. The event is still passed on to QWidget,
// so its normal handling stays in place.
class LanguageChangeCounter : public QWidget
{
public:
    int count = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        QWidget::changeEvent(event);
    }
};

} // namespace

class TestAppTranslationHelper : public QObject
{
    Q_OBJECT

private slots:
    void valueTexts_data();
    void valueTexts();
    void languageSelection_data();
    void languageSelection();
    void systemLanguage_data();
    void systemLanguage();
    void startLanguageIsDetectedAndStored();
    void startLanguageKeepsStoredId();
    void helpAndQtFiles_data();
    void helpAndQtFiles();
    void switchReachesEveryWidget();
    void fontWithoutFontFile();
    void fontFileWithoutFamily();
};

// The functions under test are called while the table is built, so valueTexts() only compares two
// strings. Many expected values are the translation keys themselves, as no translation for them is
// loaded here. The rows concentrate on the edges of each range and on the fallbacks for values
// outside it.
void TestAppTranslationHelper::valueTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using T = PlatformValueTexts;
    QTest::newRow("codec 8") << T::getCodecName(8) << "H265";
    QTest::newRow("codec 7") << T::getCodecName(7) << "H265";
    QTest::newRow("codec 120") << T::getCodecName(120) << "Audio Hardware";
    QTest::newRow("codec 100") << T::getCodecName(100) << "UNKNOWN";
    QTest::newRow("stream 2") << T::getStreamName(2) << "stream2";
    // The closing space is part of the expected text.
    QTest::newRow("stream 0") << T::getStreamName(0) << "stream Undefined ";
    QTest::newRow("brand 1") << T::getCarBrandText(1) << "DB.Target.Car.Brand.SUBARU";
    QTest::newRow("brand 64") << T::getCarBrandText(64) << "DB.Target.Car.Brand.PORSCHE";
    // 64 is the last brand with a text; 65 and 0 on either side of the range give an empty string.
    QTest::newRow("brand 65") << T::getCarBrandText(65) << "";
    QTest::newRow("brand 0") << T::getCarBrandText(0) << "";
    QTest::newRow("device 100") << T::getDeviceTypeName(100) << "HK DVR";
    QTest::newRow("device 999") << T::getDeviceTypeName(999) << "DB.OstrelDeviceType.DeviceTypeName.Other";
    // Device types have two kinds of miss: 999 gets the general "Other" text, while 8 and 17 give
    // an empty string.
    QTest::newRow("device 10") << T::getDeviceTypeName(10) << "DB.OstrelDeviceType.DeviceTypeName.Nvr_2";
    QTest::newRow("device 8") << T::getDeviceTypeName(8) << "";
    QTest::newRow("device 17") << T::getDeviceTypeName(17) << "";
    QTest::newRow("colour 11") << T::getColorText(11) << "DB.SnapDetail.MinorType.ColorFul";
    QTest::newRow("colour 12") << T::getColorText(12) << "";
    QTest::newRow("colour -1") << T::getColorText(-1) << "";
    QTest::newRow("alarm 0") << T::getAlarmProcessStateText(0) << "TK_AlarmUnAccepted";
    QTest::newRow("alarm 1") << T::getAlarmProcessStateText(1) << "TK_AlarmAcceptting";
    QTest::newRow("alarm 2") << T::getAlarmProcessStateText(2) << "TK_AlarmAccepted";
    // An unknown alarm state is shown like state 0, not as an empty text.
    QTest::newRow("alarm 7") << T::getAlarmProcessStateText(7) << "TK_AlarmUnAccepted";
    // The first argument picks the kind of detail and the second the value within it, so (5, 2) is
    // gender 2 and (1, 6) is car type 6. Kind 6 has no texts and gives an empty string.
    QTest::newRow("snap gender 2") << T::getSnapDetailText(5, 2) << "DB.SnapDetail.MinorType.Female";
    QTest::newRow("snap car type 6") << T::getSnapDetailText(1, 6) << "DB.SnapDetail.MinorType.Truck";
    QTest::newRow("snap brand 2") << T::getSnapDetailText(2, 2) << "DB.Target.Car.Brand.HUMMER";
    QTest::newRow("snap colour 0") << T::getSnapDetailText(3, 0) << "DB.SnapDetail.MinorType.Blue";
    QTest::newRow("snap age 4") << T::getSnapDetailText(4, 4) << "DB.SnapDetail.MinorType.Ageness";
    QTest::newRow("snap kind 6") << T::getSnapDetailText(6, 1) << "";
    QTest::newRow("major 5") << T::getSnapMajorTypeText(5) << "DB.SnapDetail.MajorType.PersonSex";
    QTest::newRow("major 0") << T::getSnapMajorTypeText(0) << "";
    QTest::newRow("direction 3") << T::getTargetDirectionText(3) << "DB.Target.Type.Right";
    QTest::newRow("orientation 2") << T::getTargetOrientationText(2) << "DB.Target.Type.Side";
    QTest::newRow("orientation 3") << T::getTargetOrientationText(3) << "";
    QTest::newRow("non-motor 3") << T::getNonMotorVehicleText(3) << "TK_Motorcycle";
    QTest::newRow("non-motor 0") << T::getNonMotorVehicleText(0) << "";
    QTest::newRow("typed name") << T::translate("Building A") << "Building A";
}

void TestAppTranslationHelper::valueTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestAppTranslationHelper::languageSelection_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QList<int>>("installed");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QString>("warning");
    // Used as a regular expression. The spelling "unknow" has to match the logged text, and
    // "Russian" is there because the rows using it request id 96.
    const QString unknown = "changeAppTranslation failed! unknow language .*Russian";
    QTest::newRow("known") << true << QList<int> { 25, 31 } << 25 << 25 << QString();
    // An id that is not installed falls back to the entry at index 1, so 96 with { 25, 31 }
    // applies 31. With a single entry there is no index 1, and the first one, 25, is taken.
    QTest::newRow("unknown: entry 1") << true << QList<int> { 25, 31 } << 96 << 31 << unknown;
    QTest::newRow("unknown, one entry") << true << QList<int> { 25 } << 96 << 25 << unknown;
    // A missing file and a list of size 0 behave alike: nothing is applied, and the id stays at
    // its initial 0.
    QTest::newRow("no file") << false << QList<int>() << 25 << 0
                             << "changeAppTranslation failed! languages in config is empty";
    QTest::newRow("empty list") << true << QList<int>() << 31 << 0
                                << "changeAppTranslation failed! languages in config is empty";
}

void TestAppTranslationHelper::languageSelection()
{
    QFETCH(bool, hasFile);
    QFETCH(QList<int>, installed);
    QFETCH(int, requested);
    QFETCH(int, applied);
    QFETCH(QString, warning);
    QTemporaryDir program;
    if (hasFile)
        writeFile(program.filePath("translations/languages.ini"), languagesIni(installed));
    AppTranslationHelper helper(program.path());
    QCOMPARE(helper.getLanguages().size(), installed.size());
    QCOMPARE(helper.getLanguageId(), 0);
    // Has to be set up before the call that logs. It also makes the warning compulsory, since
    // QtTest fails a test whose expected message never arrives.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    helper.changeAppTranslation(requested);
    QCOMPARE(helper.getLanguageId(), applied);
}

void TestAppTranslationHelper::systemLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::newRow("mainland China") << "zh_CN" << 25;
    // Taiwan and Hong Kong share id 345, apart from 25 for mainland China. The locales are built
    // by name, so these rows do not depend on the LC_ALL value set for the program.
    QTest::newRow("Taiwan") << "zh_TW" << 345;
    QTest::newRow("Hong Kong") << "zh_HK" << 345;
    QTest::newRow("Russia") << "ru_RU" << 96;
    QTest::newRow("Italy") << "it_IT" << 58;
    QTest::newRow("US") << "en_US" << 31;
}

void TestAppTranslationHelper::systemLanguage()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QCOMPARE(AppTranslationHelper::languageOf(QLocale(locale)), language);
}

// main() runs this test program with LC_ALL=zh_TW.UTF-8.
void TestAppTranslationHelper::startLanguageIsDetectedAndStored()
{
    // Guards the precondition: without the Taiwanese locale the detection below would yield
    // another id than 345.
    QCOMPARE(QLocale::system().country(), QLocale::Taiwan);
    QTemporaryDir program, config;
    // 345 is in the list, so the detected language can be applied as it is, without the fallback
    // for unknown ids.
    writeFile(program.filePath("translations/languages.ini"), languagesIni({ 25, 31, 345 }));
    writeFile(program.filePath("help/help_en_us.pdf"), "%PDF");
    // LanguageID=0 makes initLanguage() detect the language and store it. The username is there to
    // show that storing the id leaves other keys alone.
    writeFile(config.filePath("config.ini"), "[loginSettings]\nLanguageID=0\nusername=u\n");
    AppConfigHelper settings(program.path(), config.path());
    AppTranslationHelper translation(program.path());
    initLanguage(settings, translation);
    QCOMPARE(IniText(config.filePath("config.ini")).value("loginSettings/LanguageID"), QString("345"));
    QCOMPARE(IniText(config.filePath("config.ini")).value("loginSettings/username"), QString("u"));
    QCOMPARE(translation.getLanguageId(), 345);
    // Only the English help exists, yet the Chinese path is expected: id 345 does not fall back to
    // English as 25 does.
    QVERIFY2(translation.getHelpFilePath().endsWith("/help/help_zh_cn.pdf"),
        qPrintable(translation.getHelpFilePath()));
}

// The stored id and the applied one may differ. Id 3 is not installed, so the entry at index 1,
// 31, is applied, but config.ini must keep 3 rather than be overwritten with the fallback.
void TestAppTranslationHelper::startLanguageKeepsStoredId()
{
    QTemporaryDir program, config;
    writeFile(program.filePath("translations/languages.ini"), languagesIni({ 25, 31 }));
    writeFile(config.filePath("config.ini"), "[loginSettings]\nLanguageID=3\n");
    AppConfigHelper settings(program.path(), config.path());
    AppTranslationHelper translation(program.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknow language"));
    initLanguage(settings, translation);
    QCOMPARE(IniText(config.filePath("config.ini")).value("loginSettings/LanguageID"), QString("3"));
    QCOMPARE(translation.getLanguageId(), 31);
}

void TestAppTranslationHelper::helpAndQtFiles_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("helpFiles");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("qtFile");
    QTest::newRow("English") << 31 << QStringList { "help_en_us.pdf" } << "help/help_en_us.pdf"
                             << "translations/qtbase_en_us.qm";
    QTest::newRow("Chinese") << 25 << QStringList { "help_zh_cn.pdf", "help_en_us.pdf" }
                             << "help/help_zh_cn.pdf"
                             << "translations/qtbase_zh_cn.qm";
    // Chinese help falls back to the English file when its own is missing. The Qt file name still
    // follows the language.
    QTest::newRow("Chinese without its own")
        << 25 << QStringList { "help_en_us.pdf" } << "help/help_en_us.pdf"
        << "translations/qtbase_zh_cn.qm";
    // The English path is returned even when no help file exists, so a result does not prove that
    // the file is there.
    QTest::newRow("Russian, nothing there") << 96 << QStringList() << "help/help_en_us.pdf"
                                            << "translations/qtbase_ru_ru.qm";
    // The empty last column tells the test to skip the Qt file check for this row.
    QTest::newRow("Chinese outside China")
        << 345 << QStringList { "help_en_us.pdf" } << "help/help_zh_cn.pdf" << QString();
}

void TestAppTranslationHelper::helpAndQtFiles()
{
    QFETCH(int, language);
    QFETCH(QStringList, helpFiles);
    QFETCH(QString, help);
    QFETCH(QString, qtFile);
    QTemporaryDir program;
    for (const QString &file : helpFiles)
        writeFile(program.filePath("help/" + file), "%PDF");
    AppTranslationHelper helper(program.path());
    // Applies a language directly, so no languages.ini is needed. The .qm file named here does not
    // exist, and the paths must be right all the same.
    helper.applyLanguage(LanguageInfo { language, "L", "translations/none.qm" });
    QCOMPARE(helper.getHelpFilePath(), program.filePath(help));
    if (!qtFile.isEmpty())
        QCOMPARE(helper.getQtTranslationFile(), program.filePath(qtFile));
}

void TestAppTranslationHelper::switchReachesEveryWidget()
{
    QTemporaryDir program;
    AppTranslationHelper helper(program.path());
    LanguageChangeCounter window;
    auto *child = new LanguageChangeCounter;
    // The window owns the child from here on and deletes it, so the child must be created with
    // new.
    child->setParent(&window);
    helper.applyLanguage(LanguageInfo { 25, "A", "translations/a.qm" });
    QCoreApplication::processEvents();
    // Clears what the first switch caused, after its pending events were processed, so the checks
    // below count only the change from 25 to 31.
    window.count = child->count = 0;
    helper.applyLanguage(LanguageInfo { 31, "B", "translations/b.qm" });
    // QTRY_VERIFY keeps the event loop running, as the change event may arrive only after
    // applyLanguage() has returned.
    QTRY_VERIFY(window.count > 0);
    QTRY_VERIFY(child->count > 0);
    QCOMPARE(helper.getLanguageId(), 31);
}

void TestAppTranslationHelper::fontWithoutFontFile()
{
    QTemporaryDir program;
    AppTranslationHelper helper(program.path());
    helper.setAppFont(25);
    // family() gives the name that was asked for, even if no such font is installed. That is why
    // the next check asks the font database for a family that can really show Simplified Chinese.
    QCOMPARE(QApplication::font().family(), QString("Microsoft YaHei"));
    QVERIFY2(!QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty(),
        "no font for Simplified Chinese is installed");
}

void TestAppTranslationHelper::fontFileWithoutFamily()
{
    QTemporaryDir program;
    // The font file exists but holds no font, so loading it yields no family. Both critical
    // messages are expected, and the family name must be set regardless.
    writeFile(program.filePath("font/msyh.ttc"), "not a font");
    AppTranslationHelper helper(program.path());
    // Sets a different font first; otherwise the name left by an earlier test could satisfy the
    // final check.
    QApplication::setFont(QFont("Sans"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("fontStr=.*font/msyh.ttc"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("msyh="));
    helper.setAppFont(31);
    QCOMPARE(QApplication::font().family(), QString("Microsoft YaHei"));
}

namespace {
// The variable must be set before QApplication is created and before anything asks for the system
// locale. LC_ALL overrides LANG and the other LC_ variables, so the result does not depend on the
// machine's own language. startLanguageIsDetectedAndStored() relies on this.
int runTranslationHelperTest(int argc, char **argv)
{
    // The system language is read once per process: Chinese, Taiwan.
    qputenv("LC_ALL", "zh_TW.UTF-8");
    QApplication app(argc, argv);
    TestAppTranslationHelper test;
    return QTest::qExec(&test, argc, argv);
}
} // namespace

CORVANE_TEST_MAIN_FUNCTION(runTranslationHelperTest)

#include "tst_apptranslationhelper.moc"
