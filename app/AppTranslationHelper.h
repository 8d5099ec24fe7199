#pragma once

#include "KeyTranslator.h"
#include "PlatformValueTexts.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QString>
#include <QTranslator>

class AppConfigHelper;
class QLocale;

// One language installed beside the program (translations/languages.ini).
struct LanguageInfo {
    int languageId = 0; // QLocale language number, or 345
    QString languageName; // as shown in language menus
    QString qmFilePath; // the program's translation file, relative to the program folder
};

// The program's languages: which are installed, which is applied (the
// program's and Qt's translators), the help document and the application
// font; plus the display texts of platform values (PlatformValueTexts).
//
// Languages are QLocale language numbers (25 Chinese, 31 English, 58
// Italian, 96 Russian ...) and 345 for Chinese outside mainland China.
// Files are relative to the program folder. GUI thread only.
class AppTranslationHelper : public QObject, public PlatformValueTexts
{
    Q_OBJECT

public:
    // The program's own number for Chinese outside mainland China.
    static constexpr int kChineseOutsideChina = 345;

    // The process-wide object on the real program folder, made on first use
    // and never freed. Needs a QCoreApplication.
    static AppTranslationHelper *getInstance();

    // An object on an explicit program folder; it reads languages.ini at
    // once. Its translators leave the application with it.
    explicit AppTranslationHelper(const QString &programDir, QObject *parent = nullptr);
    ~AppTranslationHelper() override;

    // Reads translations/languages.ini again; a missing file gives no
    // language.
    void loadLanguages();
    // Another program folder, whose languages are read at once: for
    // programs that run outside the program folder, such as tests.
    void setProgramDir(const QString &programDir);
    QList<LanguageInfo> getLanguages() const { return m_languages; }

    // Applies every installed entry with this id (the last one wins). An
    // unknown id logs a warning and applies entry 1 (entry 0 when there is
    // only one); with no language installed nothing changes.
    void changeAppTranslation(int languageId);
    // Replaces both translators by the entry's; every widget then receives
    // Qt's language-change event. A file that does not load leaves its
    // translator empty.
    void applyLanguage(const LanguageInfo &language);
    // The applied language; 0 until a language has been applied.
    int getLanguageId() const { return m_nLanguageId; }

    // The key's text in every installed language (each language's file is
    // read once, on the first call): a text stored in the language of its
    // writer is known for the key's whatever the current language.
    QStringList textsInEveryLanguage(const QByteArray &key) const;

    // translations/qtbase_<locale name in lower case>.qm of the applied language.
    QString getQtTranslationFile() const;
    // help/help_<locale name>.pdf of the applied language; help_en_us.pdf
    // when that is missing; always help_zh_cn.pdf for language 345. The
    // caller handles a missing file.
    QString getHelpFilePath() const;

    // The system's language: its QLocale language, 345 for Chinese outside
    // China.
    static int getSystemLanguage();
    static int languageOf(const QLocale &locale);

    // Sets the application font: the first family of font/msyh.ttc beside
    // the program, or the family "Microsoft YaHei" (fontconfig substitutes
    // an installed font and falls back to a CJK font for Chinese glyphs).
    // The argument is not used.
    void setAppFont(int languageId);

private:
    QString absolutePath(const QString &relative) const;
    // The lower-case locale name of the applied language, e.g. "zh_cn".
    QString localeName() const;

    QString m_programDir;
    KeyTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    int m_nLanguageId = 0;
    QList<LanguageInfo> m_languages;
    mutable QHash<QString, QHash<QByteArray, QString>> m_keysOfFiles; // by .qm path
};

// Start-up: settles the language. A stored LanguageID of 2 or less is
// replaced by the system language and written back; then the language is
// applied. The first call creates AppConfigHelper and AppTranslationHelper.
void initLanguage();
// The same on given objects.
void initLanguage(AppConfigHelper &config, AppTranslationHelper &translation);
