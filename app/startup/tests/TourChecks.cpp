/*
 * Turns what a window shows into a list of fault lines, empty when no check objects. The window's
 * texts are first judged one by one for their wording in the given language, then the whole widget
 * tree is checked for layout and icons, and a top-level window also for its place on the screen.
 * The layout check needs the language's program texts, which are loaded on first use and kept for
 * later calls.
 */
#include "TourChecks.h"

#include "AppTranslationHelper.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

bool TourChecks::isLanguageName(const QString &text)
{
    // Each language is offered under its own name.
    for (const LanguageInfo &language : AppTranslationHelper::getInstance()->getLanguages())
        if (language.languageName == text)
            return true;
    return false;
}

const ScreenTexts::ProgramTexts *TourChecks::programTexts(int language) const
{
    // Filled from a const method, so the cache is mutable. A language not in the list is cached
    // too, built from an empty file name.
    auto found = m_programTexts.find(language);
    if (found == m_programTexts.end()) {
        QString file;
        for (const LanguageInfo &info : AppTranslationHelper::getInstance()->getLanguages())
            if (info.languageId == language)
                file = QDir(QStringLiteral(CORVANE_PROGRAM_DIR)).filePath(info.qmFilePath);
        found = m_programTexts.insert(language, std::make_shared<ScreenTexts::ProgramTexts>(file));
    }
    // The cache keeps ownership; the pointer stays good when the hash grows, since only the shared
    // pointers move.
    return found->get();
}

QStringList TourChecks::faultsOf(int language, const QString &where, QWidget *root) const
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QStringList faults;
    for (const ScreenTexts::Shown &shown : ScreenTexts::collect(root)) {
        if (isLanguageName(shown.text))
            continue;
        // One fault per text at most: a raw key wins over the language checks, and an empty result
        // means the text passes.
        QString fault;
        if (const QString word = ScreenTexts::keyLikeWord(shown.text); !word.isEmpty())
            fault = QStringLiteral("raw key %1").arg(word);
        else if (language == QLocale::Chinese)
            fault = ScreenTexts::latinWord(shown.text, m_names);
        else if (shown.text.contains(chinese))
            fault = QStringLiteral("Chinese");
        // One arg() call fills all places at once, so a "%1" inside a shown text is not replaced.
        if (!fault.isEmpty())
            faults << QStringLiteral("%1: %2: \"%3\" (%4)").arg(where, shown.where, shown.text, fault);
    }
    for (const ScreenTexts::Shown &cut : ScreenTexts::clipped(root, programTexts(language)))
        faults << QStringLiteral("%1: %2: \"%3\" does not fit").arg(where, cut.where, cut.text);
    for (const ScreenTexts::Shown &chart : ScreenTexts::hiddenCharts(root))
        faults << QStringLiteral("%1: %2: %3").arg(where, chart.where, chart.text);
    for (const ScreenTexts::Shown &toast : ScreenTexts::toastsOverHeaders(root))
        faults << QStringLiteral("%1: %2: %3").arg(where, toast.where, toast.text);
    for (const ScreenTexts::Shown &icon : ScreenTexts::misleadingIcons(root, QString()))
        faults << QStringLiteral("%1: %2: %3").arg(where, icon.where, icon.text);
    if (root && root->isWindow()) {
        const QString outside = ScreenTexts::outsideOf(root, m_screen);
        if (!outside.isEmpty())
            faults << QStringLiteral("%1: %2").arg(where, outside);
    }
    return faults;
}
