// The panels and windows a page shows only once the operator has put it in
// a state: the live view's PTZ panel with a playing PTZ camera selected,
// its preset and cruise editors; the server backup and recovery dialogs
// idle, running and finished; the recording backup window with a running
// and a finished task; the range calendars of the search pages; the face
// library's cards; the alarm processing dialog with several alarms
// waiting; a person's health record; a map deep in the map tree; an
// organization's users; the lock screen's refusal. Each is read as the page
// tour reads a page (TourChecks): no raw key, nothing in the other
// language, nothing cut, no close button with the delete picture, and
// every window whole on the screen.
//
// The program runs on an X server of its own whose one screen has the
// operator's size (CORVANE_SCREEN_SIZE, 1280x720 unless set), without a
// window manager, so that "on the screen" means what it means for an
// operator; the suite runs the tour at 1280x720 and at 1920x1080, each in
// both languages.
#include "CorvaneTestMain.h"
#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "BaseWidget.h"
#include "DialogPlacement.h"
#include "KptClient.h"
#include "LockScreen.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "PrivateXvfb.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ToastHistory.h"
#include "TourChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QSize screenSize()
{
    const QStringList size = qEnvironmentVariable("CORVANE_SCREEN_SIZE", "1280x720").split('x');
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

// The first visible widget of the kind under root whose object name is
// name (any name when empty).
template <typename T> T *shown(QWidget *root, const QString &name = QString())
{
    if (!root)
        return nullptr;
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

bool clickShown(QWidget *root, const QString &name)
{
    auto *button = shown<QAbstractButton>(root, name);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// The trailing action of a field that opens its picker (a calendar).
QAction *pickerAction(QLineEdit *field)
{
    for (QAction *action : field->actions()) {
        if (action->isVisible() && action->isEnabled())
            return action;
    }
    return nullptr;
}

// Expands the tree and clicks its first row without children below the
// given depth: the first person of a library tree, the first camera of a
// device tree, the deepest first map.
bool clickFirstLeaf(QTreeView *tree)
{
    if (!tree || !tree->model())
        return false;
    tree->expandAll();
    QModelIndex at = tree->model()->index(0, 0);
    while (at.isValid() && tree->model()->hasChildren(at))
        at = tree->model()->index(0, 0, at);
    if (!at.isValid())
        return false;
    tree->scrollTo(at);
    const QRect cell = tree->visualRect(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    return true;
}

void dumpTree(QWidget *w, int depth = 0)
{
    if (depth > 12)
        return;
    qInfo().noquote() << QString(depth * 2, ' ') + w->metaObject()->className() + "#" + w->objectName()
            << w->geometry() << "visible" << w->isVisible() << "hint" << w->sizeHint() << "min" << w->minimumSizeHint();
    for (QObject *c : w->children())
        if (c->isWidgetType() && static_cast<QWidget *>(c)->isVisible())
            dumpTree(static_cast<QWidget *>(c), depth + 1);
}

// The part of the widget, in its own coordinates, that its ancestors (the
// viewports of scroll areas among them) and the screen leave in view.
QRect visiblePart(const QWidget *widget)
{
    QRect part = widget->rect();
    for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
        part &= QRect(at->mapTo(widget->window(), QPoint(0, 0)) - widget->mapTo(widget->window(), QPoint(0, 0)),
            at->size());
        if (at->isWindow())
            break;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return part & QRect(widget->mapFromGlobal(screen.topLeft()), screen.size());
}

bool isWholeInView(const QWidget *widget)
{
    return visiblePart(widget).size() == widget->size();
}

// Clicks the first row of the tree, at any depth, that reads text.
bool clickNamed(QTreeView *tree, const QString &text)
{
    if (!tree || !tree->model())
        return false;
    tree->expandAll();
    const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
        Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    tree->scrollTo(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(found.first()).center());
    return true;
}

} // namespace

class TestPanelTour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void panels_data();
    void panels();

private:
    using Look = std::function<void(const QString &where, QWidget *root)>;
    void ptzPanel(const Look &look);
    void serverBackup(const Look &look);
    void recordBackup(const Look &look);
    void calendars(const Look &look);
    void faceCards(const Look &look);
    void alarmProcessing(const Look &look);
    void healthRecord(const Look &look);
    void mapTree(const Look &look);
    void organizationUsers(const Look &look);
    void lockScreen(const Look &look);
    void deviceChecks(const Look &look);
    // The windows shown now that were not shown before.
    static QList<QWidget *> newWindows(const QList<QWidget *> &before);
    void closeNewWindows(const QList<QWidget *> &before);

    std::unique_ptr<ShellHarness> m_shell;
    NavigationWidget *m_window = nullptr;
    std::unique_ptr<PageTour> m_tour;
    std::unique_ptr<TourChecks> m_checks;
};

void TestPanelTour::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on its own X server");
    // From the program's folder, as the program runs: the card pictures and
    // the idle video picture are files beside it.
    QVERIFY(QDir::setCurrent(QStringLiteral(CORVANE_PROGRAM_DIR)));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), screenSize());
    m_shell = std::make_unique<ShellHarness>(QVector<int>());
    PageTour::prepareProgram(QStringLiteral(CORVANE_PROGRAM_DIR));
    // The title bar's marquee keeps the text an alarm had when it came in:
    // it is no panel of a page (and switching languages is not this tour's).
    AppConfigAlarm alarms = AppConfigHelper::getInstance()->getAlarmConfig();
    alarms.AlarmType = 2;
    AppConfigHelper::getInstance()->setAlarmConfig(alarms);
    QVERIFY(m_shell->login());
    m_window = m_shell->openWindows();
    QVERIFY(m_window);
    // As the program shows it: the whole screen.
    m_window->showNormal();
    m_window->setGeometry(QGuiApplication::primaryScreen()->geometry());
    PageTour::settle();
    m_tour = std::make_unique<PageTour>(m_window);
    m_checks = std::make_unique<TourChecks>(QGuiApplication::primaryScreen()->geometry());
}

void TestPanelTour::cleanupTestCase()
{
    m_tour.reset();
    m_shell.reset();
}

QList<QWidget *> TestPanelTour::newWindows(const QList<QWidget *> &before)
{
    QList<QWidget *> shownNow;
    for (QWidget *window : PageTour::shownWindows()) {
        if (!before.contains(window))
            shownNow.append(window);
    }
    return shownNow;
}

void TestPanelTour::closeNewWindows(const QList<QWidget *> &before)
{
    for (QWidget *window : newWindows(before)) {
        if (window == m_window)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->hide();
    }
    PageTour::settle();
}

void TestPanelTour::panels_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("panel");
    const QStringList panels { "PTZ panel", "server backup", "recording backup", "calendars", "face cards",
        "alarm processing", "health record", "map tree", "organization users", "lock screen", "device checks" };
    for (const auto &language : { qMakePair(int(QLocale::English), QStringLiteral("English")),
             qMakePair(int(QLocale::Chinese), QStringLiteral("Chinese")) }) {
        for (const QString &panel : panels)
            QTest::addRow("%s %s", qPrintable(language.second), qPrintable(panel)) << language.first << panel;
    }
}

void TestPanelTour::panels()
{
    QFETCH(int, language);
    QFETCH(QString, panel);
    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    if (translation->getLanguageId() != language) {
        translation->changeAppTranslation(language);
        PageTour::settle();
    }
    QStringList faults;
    int looks = 0;
    const QString pictures = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    const Look look = [&](const QString &where, QWidget *root) {
        QVERIFY2(root, qPrintable(where + ": not shown"));
        ++looks;
        faults << m_checks->faultsOf(language, panel + " > " + where, root);
        // With CORVANE_SCREENSHOT_DIR: what was read, as a picture.
        if (!pictures.isEmpty()) {
            const QString folder = pictures + (language == QLocale::Chinese ? "/zh_CN" : "/en");
            QDir().mkpath(folder);
            QString name = panel + '-' + where;
            name.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("_"));
            root->grab().save(folder + '/' + name + ".png");
        }
    };
    const QList<QWidget *> before = PageTour::shownWindows();
    const QMap<QString, void (TestPanelTour::*)(const Look &)> tours { { "PTZ panel", &TestPanelTour::ptzPanel },
        { "server backup", &TestPanelTour::serverBackup }, { "recording backup", &TestPanelTour::recordBackup },
        { "calendars", &TestPanelTour::calendars }, { "face cards", &TestPanelTour::faceCards },
        { "alarm processing", &TestPanelTour::alarmProcessing }, { "health record", &TestPanelTour::healthRecord },
        { "map tree", &TestPanelTour::mapTree }, { "organization users", &TestPanelTour::organizationUsers },
        { "lock screen", &TestPanelTour::lockScreen }, { "device checks", &TestPanelTour::deviceChecks } };
    (this->*tours.value(panel))(look);
    closeNewWindows(before);
    m_tour->closePage();
    QVERIFY2(looks > 0, "nothing was shown");
    faults.removeDuplicates();
    if (!faults.isEmpty() && qEnvironmentVariableIsSet("CORVANE_TOUR_DUMP"))
        dumpTree(m_window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// A playing PTZ camera selected in the live view: the control item with
// the pad, the speed and the preset list, the preset editor, and the cruise
// editor on a cruise with points.
void TestPanelTour::ptzPanel(const Look &look)
{
    BaseWidget *page = m_tour->open(1);
    QVERIFY(page);
    auto *box = shown<QToolBox>(page);
    QVERIFY(box);
    QWidget *control = nullptr;
    for (int index = 0; index < box->count(); ++index) {
        if (box->widget(index)->inherits("OperatorWidget")) {
            box->setCurrentIndex(index);
            control = box->widget(index);
        }
    }
    QVERIFY(control);
    PageTour::settle();
    QWidget *panel = nullptr;
    for (QWidget *child : control->findChildren<QWidget *>())
        panel = !panel && child->inherits("PTZControlWidget") ? child : panel;
    QVERIFY(panel);
    const OstrelChannel *dome = KptClient::getInstance()->getChannelByUid("DEV00004_001");
    QVERIFY(dome);
    // The grid tells the panel about the selected window this way; 3: the
    // window plays.
    QVERIFY(QMetaObject::invokeMethod(panel, "setCurrentWindow", Q_ARG(int, dome->get_id()), Q_ARG(int, 3),
        Q_ARG(bool, false)));
    PageTour::settle();
    auto *functions = panel->findChild<QComboBox *>(QStringLiteral("comboBoxFunction"));
    QVERIFY(functions && functions->isEnabled());
    look(QStringLiteral("control"), m_window);
    for (int function = 0; function < functions->count(); ++function) {
        functions->setCurrentIndex(function);
        PageTour::settle();
        auto *entries = panel->findChild<QComboBox *>(QStringLiteral("comboBoxSubFunction"));
        QVERIFY(entries && entries->count() > 0);
        entries->setCurrentIndex(0);
        QVERIFY(clickShown(panel, QStringLiteral("pushButtonEdited")));
        PageTour::settle();
        look(QStringLiteral("%1 editor").arg(functions->currentText()), m_window);
        // The editor opens where the operator sees it: not below the
        // screen's edge in the tool box's scrolled page.
        auto *editor = shown<QWidget>(panel, QStringLiteral("widgetPTZActionList"));
        QVERIFY(editor);
        QStringList chain;
        for (const QWidget *at = editor; at && !at->isWindow(); at = at->parentWidget())
            chain << QStringLiteral("%1 %2x%3").arg(at->metaObject()->className()).arg(at->width()).arg(at->height());
        QVERIFY2(isWholeInView(editor),
            qPrintable(QStringLiteral("%1 editor: %2 of it in view (%3)")
                           .arg(functions->currentText())
                           .arg(visiblePart(editor).height())
                           .arg(chain.join(" < "))));
        QVERIFY(clickShown(panel, QStringLiteral("buttonReturn")));
        PageTour::settle();
    }
    // The picture tab beside the PTZ panel.
    if (auto *tabs = shown<QTabWidget>(control)) {
        tabs->setCurrentIndex(tabs->count() - 1);
        PageTour::settle();
        look(QStringLiteral("picture"), m_window);
    }
}

// The management server's backup dialog idle, running and finished, and
// the recovery dialog.
void TestPanelTour::serverBackup(const Look &look)
{
    BaseWidget *page = m_tour->open(5);
    QVERIFY(page);
    const QList<QWidget *> before = PageTour::shownWindows();
    QVERIFY(clickShown(page, QStringLiteral("pushButtonBack")));
    PageTour::settle();
    QWidget *dialog = m_window->window()->findChild<QWidget *>(QStringLiteral("BackupDataDialog"));
    if (!dialog || !dialog->isVisible()) {
        for (QWidget *window : newWindows(before))
            dialog = window->objectName() == QLatin1String("BackupDataDialog") ? window : dialog;
    }
    QVERIFY(dialog && dialog->isVisible());
    look(QStringLiteral("backup"), dialog);
    QVERIFY(clickShown(dialog, QStringLiteral("pushButtonBackup")));
    auto *download = dialog->findChild<QProgressBar *>(QStringLiteral("progressBarDownload"));
    QVERIFY(download);
    QVERIFY(PlatformHarness::waitFor([&] { return download->value() == 100; }));
    PageTour::settle();
    look(QStringLiteral("backup finished"), dialog);
    QVERIFY(clickShown(dialog, QStringLiteral("pushButtonClose")));
    PageTour::settle();
    const QList<QWidget *> beforeRecovery = PageTour::shownWindows();
    QVERIFY(clickShown(page, QStringLiteral("pushButtonRecover")));
    PageTour::settle();
    const QList<QWidget *> recovery = newWindows(beforeRecovery);
    QVERIFY(!recovery.isEmpty());
    look(QStringLiteral("recovery"), recovery.first());
}

// The title bar's backup window with a task running and one finished.
void TestPanelTour::recordBackup(const Look &look)
{
    const QDateTime end = QDateTime::currentDateTime().addSecs(-120);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    m_window->slot_download(
        QStringLiteral("DEV00002_001"), end.addSecs(-10).toString(format), end.toString(format));
    PageTour::settle();
    QWidget *backup = nullptr;
    for (QWidget *window : PageTour::shownWindows())
        backup = window->objectName() == QLatin1String("FormBackupWidget") ? window : backup;
    QVERIFY(backup);
    auto *tabs = backup->findChild<QTabWidget *>();
    QVERIFY(tabs);
    tabs->setCurrentIndex(0);
    PageTour::settle();
    look(QStringLiteral("running"), backup);
    // The finished tab fills its table once shown.
    tabs->setCurrentIndex(1);
    QWidget *finished = tabs->widget(1);
    const bool isFinished = PlatformHarness::waitFor([&] {
        auto *table = finished->findChild<QTableView *>();
        return table && table->model() && table->model()->rowCount() > 0;
    });
    if (!isFinished) {
        qInfo() << "backup window visible" << backup->isVisible();
        dumpTree(finished);
        QStringList texts;
        for (const ScreenTexts::Shown &text : ScreenTexts::collect(backup))
            texts << text.where.section('/', -1) + ": " + text.text;
        QFAIL(qPrintable("no finished task; the window shows:\n" + texts.join('\n')));
    }
    PageTour::settle();
    look(QStringLiteral("finished"), backup);
}

// The range calendar of each search page, opened from its field.
void TestPanelTour::calendars(const Look &look)
{
    for (const int id : { 6, 11, 12, 19 }) {
        BaseWidget *page = m_tour->open(id);
        QVERIFY2(page, qPrintable(QString::number(id)));
        int opened = 0;
        for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
            QAction *action = field->isVisible() && field->isReadOnly() ? pickerAction(field) : nullptr;
            if (!action)
                continue;
            const QList<QWidget *> before = PageTour::shownWindows();
            action->trigger();
            PageTour::settle();
            for (QWidget *window : newWindows(before)) {
                ++opened;
                look(QStringLiteral("page %1 %2").arg(id).arg(window->metaObject()->className()), window);
            }
            closeNewWindows(before);
        }
        QVERIFY2(opened > 0, qPrintable(QStringLiteral("page %1 opened no calendar").arg(id)));
        m_tour->closePage();
    }
}

// The face library's persons as cards.
void TestPanelTour::faceCards(const Look &look)
{
    BaseWidget *page = m_tour->open(13);
    QVERIFY(page);
    // The library of the numbered staff members: names that differ only at
    // their end.
    QVERIFY(clickNamed(shown<QTreeView>(page), QStringLiteral("Staff")));
    PageTour::settle();
    QVERIFY(clickShown(page, QStringLiteral("marginPushButton")));
    PageTour::settle();
    look(QStringLiteral("cards"), m_window);
}

// Three alarms waiting: the processing dialog with its navigation.
void TestPanelTour::alarmProcessing(const Look &look)
{
    BaseWidget *page = m_tour->open(8);
    QVERIFY(page);
    // The operator looks on from elsewhere: a list under the pointer or
    // holding the focus keeps new alarms back (the pointer of this X
    // server starts in the middle of the screen, over the list).
    QCursor::setPos(m_window->mapToGlobal(QPoint(m_window->width() / 2, 2)));
    if (QWidget *focus = QApplication::focusWidget(); focus && page->isAncestorOf(focus))
        focus->clearFocus();
    QVERIFY(PlatformHarness::waitFor([&] {
        const QWidget *under = QApplication::widgetAt(QCursor::pos());
        return !under || !page->isAncestorOf(under);
    }));
    PageTour::settle();
    QVERIFY(m_shell->platform().control({ "push-alarm", "--uid", "DEV00002_001", "--count", "3" }));
    QVERIFY(PlatformHarness::waitFor([&] {
        auto *table = shown<QAbstractItemView>(page);
        return table && table->model() && table->model()->rowCount() >= 3;
    }));
    PageTour::settle();
    look(QStringLiteral("alarms"), m_window);
    const QList<QWidget *> before = PageTour::shownWindows();
    QVERIFY(clickShown(page, QStringLiteral("pushButtonEdit")));
    PageTour::settle();
    const QList<QWidget *> dialogs = newWindows(before);
    QVERIFY(!dialogs.isEmpty());
    look(QStringLiteral("processing"), dialogs.first());
}

// A person's health record: base record, dynamics and trend.
void TestPanelTour::healthRecord(const Look &look)
{
    BaseWidget *page = m_tour->open(24);
    QVERIFY(page);
    QVERIFY(clickFirstLeaf(shown<QTreeView>(page)));
    PageTour::settle();
    m_tour->forEachTab([&](const QString &tabs) { look(QStringLiteral("person") + tabs, m_window); });
}

// The deepest first map of the map tree.
void TestPanelTour::mapTree(const Look &look)
{
    BaseWidget *page = m_tour->open(7);
    QVERIFY(page);
    auto *box = shown<QToolBox>(page);
    if (box)
        box->setCurrentIndex(0);
    PageTour::settle();
    QTreeView *tree = shown<QTreeView>(page);
    QVERIFY(clickFirstLeaf(tree));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        tree->visualRect(tree->currentIndex()).center());
    PageTour::settle();
    look(QStringLiteral("map"), m_window);
}

// The users of an organization that has some, page by page.
void TestPanelTour::organizationUsers(const Look &look)
{
    BaseWidget *page = m_tour->open(9);
    QVERIFY(page);
    m_tour->forEachTab([&](const QString &tabs) { look(QStringLiteral("root") + tabs, m_window); });
}

// The lock screen refusing an empty password.
void TestPanelTour::lockScreen(const Look &look)
{
    m_window->slot_Lockscreen();
    PageTour::settle();
    QWidget *lock = m_window->lockScreen();
    QVERIFY(lock && lock->isVisible());
    QVERIFY(clickShown(lock, QStringLiteral("pushBtnUnlock")));
    PageTour::settle();
    look(QStringLiteral("empty password"), lock);
    auto *password = shown<QLineEdit>(lock);
    QVERIFY(password);
    password->setText(QStringLiteral("admin123"));
    QVERIFY(clickShown(lock, QStringLiteral("pushBtnUnlock")));
    QVERIFY(PlatformHarness::waitFor([&] { return !lock->isVisible(); }));
}

// The device editor refusing an empty form: every field's reason shown.
void TestPanelTour::deviceChecks(const Look &look)
{
    BaseWidget *page = m_tour->open(3);
    QVERIFY(page);
    const QList<QWidget *> before = PageTour::shownWindows();
    QVERIFY(clickShown(page, QStringLiteral("pushButtonManu")));
    PageTour::settle();
    const QList<QWidget *> dialogs = newWindows(before);
    QVERIFY(!dialogs.isEmpty());
    QWidget *dialog = dialogs.first();
    look(QStringLiteral("add"), dialog);
    QVERIFY(clickShown(dialog, QStringLiteral("pushButtonAdd")));
    PageTour::settle();
    look(QStringLiteral("refused"), dialog);
    // The platform's refusal of an address another device has: its text,
    // longer than the form's, shows whole inside the dialog. The name is
    // one an operator of the shown language would type.
    const bool isChinese = AppTranslationHelper::getInstance()->getLanguageId() == QLocale::Chinese;
    const QString name = isChinese ? QStringLiteral("第二摄像机") : QStringLiteral("Second camera");
    const QList<QPair<QString, QString>> fields { { "lineEditDevName", name },
        { "lineEditDevIp", "10.20.0.11" }, { "lineEditDevPort", "8000" }, { "lineEditDevUsername", "admin" },
        { "lineEditDevPassword", "devPass81" } };
    for (const auto &field : fields) {
        auto *edit = dialog->findChild<QLineEdit *>(field.first);
        QVERIFY2(edit, qPrintable(field.first));
        edit->setText(field.second);
    }
    ToastHistory::instance()->clear();
    QVERIFY(clickShown(dialog, QStringLiteral("pushButtonAdd")));
    QVERIFY(PlatformHarness::waitFor([] { return ToastHistory::instance()->latest().type != 0; }));
    PageTour::settle();
    look(QStringLiteral("address refused"), dialog);
}

namespace {

int runPanelTour(int argc, char **argv)
{
    PrivateXvfb server(screenSize());
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "tst_paneltour: Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return corvanetest::runWithApp<QApplication, TestPanelTour>(argc, argv, __FILE__, QT_TESTCASE_BUILDDIR);
}

} // namespace

CORVANE_TEST_MAIN_FUNCTION(runPanelTour)
#include "tst_paneltour.moc"
