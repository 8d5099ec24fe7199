// A language switch in place over pages that show data: each function page
// is opened by the administrator against the demo platform, given what an
// operator puts on it (the channels of its trees ticked, a device chosen,
// a search run on every tab, an alarm, face comparisons and a plate hit
// pushed by the platform), and the language is switched through the user
// menu to Chinese and back. After each switch no text of the window (title
// bar, tabs, the page and every tab of it, and any other window shown) may
// be in the old language: in Chinese no Latin word that is no name of the
// platform's records, number, unit or abbreviation; in English no Chinese.
// The marquee's alarms still waiting to scroll in count too, so do the texts
// the widgets paint themselves (cards, painted labels, chart legends), raw
// translation keys shown as words, in either language; the user menu marks
// the language in use.
#include "CorvaneTestMain.h"
#include "AppTranslationHelper.h"
#include "BaseWidget.h"
#include "FunctionPageRegistry.h"
#include "HorseRaceLampWidget.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "ScreenTexts.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ZqTreeView.h"
#include "ZqStandardItemModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int kAttendancePage = 22;

const QRegularExpression &chinese()
{
    static const QRegularExpression pattern(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return pattern;
}

// The first model index below parent whose node is a device (a key of two
// parts), depth first.
QModelIndex firstDevice(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const Node node = index.data(Qt::UserRole + 1).value<Node>();
        if (keyPartCount(node.key) == 2)
            return index;
        const QModelIndex below = firstDevice(model, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

} // namespace

class TestLanguageSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switchLeavesNoOldLanguage_data();
    void switchLeavesNoOldLanguage();

private:
    void switchLanguageByMenu(int language);
    void pushPlatformData();
    void fillTab(QWidget *page);
    void checkWindow(int language, const QString &where, QStringList &faults) const;
    void checkLanguageMenu(int language, const QString &where, QStringList &faults) const;

    std::unique_ptr<ShellHarness> m_shell;
    AppTranslationHelper *m_translation = nullptr;
    NavigationWidget *m_window = nullptr;
    ScreenTexts::Names m_names;
};

void TestLanguageSwitch::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>(QVector<int>());
    m_translation = PageTour::prepareProgram(QStringLiteral(CORVANE_PROGRAM_DIR));
    QVERIFY(m_shell->login());
    m_window = m_shell->openWindows();
    QVERIFY(m_window);
    m_window->showNormal();
    m_window->setGeometry(0, 0, 1920, 1080);
    PageTour::settle();
}

void TestLanguageSwitch::cleanupTestCase()
{
    m_shell.reset();
}

void TestLanguageSwitch::switchLanguageByMenu(int language)
{
    std::unique_ptr<QMenu> menu(m_window->buildUserMenu());
    QAction *entry = PageTour::languageEntry(menu.get(), language);
    QVERIFY2(entry, qPrintable(QLocale::languageToString(QLocale::Language(language))));
    entry->trigger();
    QCOMPARE(m_translation->getLanguageId(), language);
    PageTour::settle();
}

void TestLanguageSwitch::pushPlatformData()
{
    PlatformHarness &platform = m_shell->platform();
    // An alarm for the title bar's marquee and the alarm pages, a stranger
    // and a known person for the comparison cards, a plate hit in no
    // library for the plate pages.
    QVERIFY(platform.control({ "push-alarm", "--uid", "DEV00013_001", "--type", "5" }));
    QVERIFY(platform.control({ "compare", "--channel", "DEV00013_001", "--stranger", "--user", "admin" }));
    QVERIFY(platform.control({ "compare", "--channel", "DEV00013_001", "--person", "2", "--user", "admin" }));
    QVERIFY(platform.control({ "plate", "--channel", "DEV00014_001", "--plate", "ZZ999", "--user", "admin" }));
    // A stranger for the attendance screen's cards and slides.
    QVERIFY(platform.control({ "attendance", "--channel", "DEV00013_001", "--stranger", "--user", "admin" }));
    QVERIFY(PlatformHarness::settleNotifications());
    QVERIFY(PlatformHarness::settleTransfers());
    PageTour::settle();
}

void TestLanguageSwitch::fillTab(QWidget *page)
{
    // Trees of ticks: every channel ticked; trees of choice: the first
    // device chosen, as a double click does.
    for (ZqTreeView *tree : page->findChildren<ZqTreeView *>()) {
        if (!tree->isVisible() || !tree->model())
            continue;
        const QModelIndex root = tree->model()->index(0, 0);
        if (root.isValid() && root.data(Qt::CheckStateRole).isValid()) {
            tree->setRootCheckState(Qt::Checked);
        } else if (const QModelIndex device = firstDevice(tree->model()); device.isValid()) {
            tree->slotTreeItemClicked(device);
            tree->slot_treeItemdoubleClicked(device);
        }
        PageTour::settle();
    }
    const QStringList searches { tr("TK_Search"), tr("TK_Query"), tr("TK_search") };
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->isEnabled() && searches.contains(button->text())) {
            button->click();
            PageTour::settle();
        }
    }
}

void TestLanguageSwitch::checkWindow(int language, const QString &where, QStringList &faults) const
{
    const auto check = [&](const QString &place, const QString &text) {
        QString fault;
        if (const QString key = ScreenTexts::keyLikeWord(text); !key.isEmpty())
            fault = QStringLiteral("raw key %1").arg(key);
        else if (language == QLocale::Chinese)
            fault = ScreenTexts::latinWord(text, m_names);
        else if (text.contains(chinese()))
            fault = QStringLiteral("Chinese");
        if (!fault.isEmpty())
            faults << QStringLiteral("%1: %2: \"%3\" (%4)").arg(where, place, text, fault);
    };
    // The navigation window and whatever else shows (an alarm's dialog).
    const auto isLanguageName = [this](const QString &text) {
        for (const LanguageInfo &info : m_translation->getLanguages())
            if (info.languageName == text)
                return true;
        return false;
    };
    for (QWidget *window : PageTour::shownWindows()) {
        const QString name = window == m_window ? QString() : QString::fromLatin1(window->metaObject()->className()) + ": ";
        QSet<QString> read;
        for (const ScreenTexts::Shown &shown : ScreenTexts::collect(window)) {
            read.insert(shown.text);
            if (!isLanguageName(shown.text))
                check(name + shown.where, shown.text);
        }
        // What the widgets paint themselves: cards, painted labels, legends.
        // A piece of a text read above (a wrapped line, an elided name) was
        // checked whole.
        for (const QString &text : ScreenTexts::painted(window)) {
            const QString piece = QString(text).remove(QChar(0x2026)).remove(QStringLiteral("...")).trimmed();
            const bool isRead = std::any_of(read.cbegin(), read.cend(),
                [&piece](const QString &whole) { return whole.contains(piece); });
            if (!isRead && !isLanguageName(text))
                check(name + QStringLiteral("painted"), text);
        }
    }
    // What the marquee shows next.
    if (auto *lamp = m_window->findChild<HorseRaceLampWidget *>()) {
        for (const QString &text : lamp->pendingTexts())
            check(QStringLiteral("marquee, waiting"), text);
    }
}

// The user menu built now marks the language in use, and it alone.
void TestLanguageSwitch::checkLanguageMenu(int language, const QString &where, QStringList &faults) const
{
    std::unique_ptr<QMenu> menu(m_window->buildUserMenu());
    for (const LanguageInfo &info : m_translation->getLanguages()) {
        QAction *entry = PageTour::languageEntry(menu.get(), info.languageId);
        if (!entry) {
            faults << QStringLiteral("%1: the language menu lacks %2").arg(where, info.languageName);
            continue;
        }
        // The style draws the check mark only beside an entry without icon.
        const bool isMarked = entry->isCheckable() && entry->isChecked() && entry->icon().isNull();
        if (isMarked != (info.languageId == language))
            faults << QStringLiteral("%1: the language menu %2 %3").arg(where,
                          isMarked ? QStringLiteral("marks") : QStringLiteral("does not mark"), info.languageName);
    }
}

void TestLanguageSwitch::switchLeavesNoOldLanguage_data()
{
    QTest::addColumn<int>("id");
    for (int id = 1; id <= 25; ++id) {
        if (FunctionPageRegistry::hasPage(id))
            QTest::addRow("page %d", id) << id;
    }
}

void TestLanguageSwitch::switchLeavesNoOldLanguage()
{
    QFETCH(int, id);
    if (m_translation->getLanguageId() != QLocale::English)
        switchLanguageByMenu(QLocale::English);
    PageTour tour(m_window);
    // The administrator holds every page: one that does not open is a fault.
    BaseWidget *page = tour.open(id);
    QVERIFY2(page, qPrintable(QStringLiteral("page %1 did not open").arg(id)));
    pushPlatformData();
    // The attendance screen shows the stranger's card (its name is the
    // program's text).
    if (id == kAttendancePage)
        QTRY_VERIFY(tour.page()->findChild<QWidget *>(QStringLiteral("AttendanceCard")));
    tour.forEachTab([&](const QString &) {
        if (tour.page())
            fillTab(tour.page());
    });
    QVERIFY(tour.page());

    QStringList faults;
    for (int language : { int(QLocale::Chinese), int(QLocale::English) }) {
        switchLanguageByMenu(language);
        const QString name = language == QLocale::Chinese ? QStringLiteral("in Chinese") : QStringLiteral("back in English");
        // The tab the switch found first, as it was, then every tab.
        checkWindow(language, name, faults);
        checkLanguageMenu(language, name, faults);
        tour.forEachTab([&](const QString &tabs) { checkWindow(language, name + tabs, faults); });
    }
    tour.closePage();
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

CORVANE_TEST_MAIN(TestLanguageSwitch)
#include "tst_languageswitch.moc"
