/*
 * Reads the offered languages from an ini file below the program folder and installs two
 * translators for the chosen one, for the program's texts and for Qt's own. At start-up
 * initLanguage() settles the language id and passes it to changeAppTranslation(), which finds the
 * entry and applies it. The applied id is kept and decides the names of the Qt translation and
 * help files, so both follow the last language applied.
 */
#include "AppTranslationHelper.h"

#include "AppConfigHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>

AppTranslationHelper *AppTranslationHelper::getInstance()
{
    static AppTranslationHelper *const instance
        = new AppTranslationHelper(QCoreApplication::applicationDirPath());
    return instance;
}

AppTranslationHelper::AppTranslationHelper(const QString &programDir, QObject *parent)
    : QObject(parent)
    , m_programDir(programDir)
{
    initTranslationKeys();
    loadLanguages();
}

AppTranslationHelper::~AppTranslationHelper()
{
    // Both translators are members, so the application lets go of them while they still exist.
    QCoreApplication::removeTranslator(&m_appTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

QString AppTranslationHelper::absolutePath(const QString &relative) const
{
    return m_programDir + QLatin1Char('/') + relative;
}

// Only the list is read again. The installed translators stay as they are until the next
// changeAppTranslation().
void AppTranslationHelper::setProgramDir(const QString &programDir)
{
    m_programDir = programDir;
    loadLanguages();
}

void AppTranslationHelper::loadLanguages()
{
    m_languages.clear();
    QSettings file(absolutePath(QStringLiteral("translations/languages.ini")), QSettings::IniFormat);
    // A missing file or array gives size 0 and so an empty list. The entries are numbered from 1
    // in the file but from 0 here.
    const int size = file.beginReadArray(QStringLiteral("languages"));
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        LanguageInfo language;
        language.languageId = file.value(QStringLiteral("languageId")).toInt();
        language.languageName = file.value(QStringLiteral("languageName")).toString();
        language.qmFilePath = file.value(QStringLiteral("qmFilePath")).toString();
        m_languages.append(language);
    }
    file.endArray();
}

// The search does not stop at a match, so with a repeated id the last entry wins. An unknown id
// falls back to the second entry, or to the first if it is the only one; an empty list changes
// nothing.
void AppTranslationHelper::changeAppTranslation(int languageId)
{
    bool isFound = false;
    for (const LanguageInfo &language : qAsConst(m_languages)) {
        if (language.languageId == languageId) {
            applyLanguage(language);
            isFound = true;
        }
    }
    if (m_languages.isEmpty()) {
        qWarning() << "changeAppTranslation failed! languages in config is empty";
        return;
    }
    if (isFound)
        return;
    qWarning() << "AppTranslationHelper::changeAppTranslation failed! unknow language "
               << QLocale::Language(languageId);
    applyLanguage(m_languages.at(m_languages.size() >= 2 ? 1 : 0));
}

void AppTranslationHelper::applyLanguage(const LanguageInfo &language)
{
    // Must come first: getQtTranslationFile() below builds its name from this id.
    m_nLanguageId = language.languageId;
    QCoreApplication::removeTranslator(&m_appTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
    // A file that does not load leaves the translator empty.
    m_appTranslator.loadFile(absolutePath(language.qmFilePath));
    m_qtTranslator.load(getQtTranslationFile());
    QCoreApplication::installTranslator(&m_appTranslator);
    // Qt asks the translator installed last first, so a text found in both comes from Qt's file.
    QCoreApplication::installTranslator(&m_qtTranslator);
}

QStringList AppTranslationHelper::textsInEveryLanguage(const QByteArray &key) const
{
    QStringList texts;
    for (const LanguageInfo &language : m_languages) {
        const QString path = absolutePath(language.qmFilePath);
        // Each file is read once per path. One that cannot be opened is remembered as empty and
        // not tried again.
        auto keys = m_keysOfFiles.find(path);
        if (keys == m_keysOfFiles.end()) {
            QFile file(path);
            keys = m_keysOfFiles.insert(
                path, file.open(QIODevice::ReadOnly) ? KeyTranslator::readKeys(file.readAll()) : QHash<QByteArray, QString>());
        }
        // A key the file lacks gives an empty text, which is left out. Equal texts of several
        // languages appear once, in the order of the list.
        const QString text = keys->value(key);
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

QString AppTranslationHelper::localeName() const
{
    // Turns the id into a lower-case name with country: German gives "de_DE" and then "de_de".
    return QLocale(QLocale::Language(m_nLanguageId)).name().toLower();
}

QString AppTranslationHelper::getQtTranslationFile() const
{
    return absolutePath(QStringLiteral("translations/qtbase_%1.qm").arg(localeName()));
}

QString AppTranslationHelper::getHelpFilePath() const
{
    // This id is the program's own, so it is handled before a locale name is built from it.
    if (m_nLanguageId == kChineseOutsideChina)
        return absolutePath(QStringLiteral("help/help_zh_cn.pdf"));
    const QString own = absolutePath(QStringLiteral("help/help_%1.pdf").arg(localeName()));
    // German looks for help_de_de.pdf and falls back to the English file, whose existence is not
    // checked.
    return QFileInfo::exists(own) ? own : absolutePath(QStringLiteral("help/help_en_us.pdf"));
}

int AppTranslationHelper::languageOf(const QLocale &locale)
{
    // A Chinese system set to Taiwan gets the separate id, one set to China gets plain
    // QLocale::Chinese.
    if (locale.language() == QLocale::Chinese && locale.country() != QLocale::China)
        return kChineseOutsideChina;
    return locale.language();
}

int AppTranslationHelper::getSystemLanguage()
{
    return languageOf(QLocale::system());
}

void AppTranslationHelper::setAppFont(int languageId)
{
    Q_UNUSED(languageId)
    QFont font = QGuiApplication::font();
    const QString fontPath = absolutePath(QStringLiteral("font/msyh.ttc"));
    QString family = QStringLiteral("Microsoft YaHei");
    if (QFileInfo::exists(fontPath)) {
        qCritical() << "fontStr=" << fontPath;
        // A font that cannot be loaded gets the id -1, for which the family list is empty.
        const QStringList families
            = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(fontPath));
        // A file that provides no family keeps the named family usable.
        if (!families.isEmpty())
            family = families.first();
        qCritical() << "msyh=" << families.value(0);
    }
    font.setFamily(family);
    QGuiApplication::setFont(font);
}

void initLanguage(AppConfigHelper &config, AppTranslationHelper &translation)
{
    int languageId = config.getLoginConfig().LanguageID;
    // An id of 2 or less counts as no choice. The system language replaces it and is saved, so a
    // later start finds it in the configuration.
    if (languageId <= 2) {
        languageId = AppTranslationHelper::getSystemLanguage();
        // The whole login configuration is copied and written back, so that its other fields keep
        // their values.
        AppConfigLogin login = config.getLoginConfig();
        login.LanguageID = languageId;
        config.setLoginConfig(login);
    }
    translation.changeAppTranslation(languageId);
}

void initLanguage()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    initLanguage(*config, *AppTranslationHelper::getInstance());
}
