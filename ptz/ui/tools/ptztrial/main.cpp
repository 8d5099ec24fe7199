// ptztrial: logs in to a platform (the demo platform by default), plays four
// live windows of the program's window factory with the PTZ panel beside
// them, wired as the live view wires it, and runs an operator's session:
// steer dome A with the pad, zoom and north, add and call a preset, start
// and stop a cruise, open the panorama and fisheye tools on their cameras
// and the PTZ pop-up over the thermal camera. A developer's tool; not
// installed.
//
//   ptztrial [--server 127.0.0.1] [--port 10086] [--user admin]
//            [--password admin123] [--shots DIR]
//
// With --shots it saves a picture of the screen after each step into DIR
// and quits at the end.

#include "CorvaneResources.h"
#include "FormPTZBallWidget.h"
#include "KptClient.h"
#include "LiveViewToolRegistry.h"
#include "PTZPopupWidget.h"
#include "RegisterPtzTools.h"
#include "RegisterVideoWindowKinds.h"
#include "StyleSheet.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "liveviewOperatorWinWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// Entry i plays in window i + 1, and the later steps rely on that order: DEV00011_001 is in window
// 2, where the pop-up opens, DEV00010_001 in window 3 for the panorama tool and DEV00008_001 in
// window 4 for the fisheye tool.
const char *const kChannels[] = { "DEV00004_001", "DEV00011_001", "DEV00010_001", "DEV00008_001" };

// Delivers one left button event straight to the widget, without moving the real cursor. sendEvent
// is synchronous, so the widget has handled the event when this returns.
void press(QWidget *w, QPoint at, QEvent::Type type)
{
    // Qt's buttons argument lists what is still held after the event, so a release passes NoButton
    // while a press passes the left button.
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

// Everything up to the step list runs before the event loop starts; the steps then run from timers
// inside app.exec(). They capture locals of this function by reference, which holds because main
// stays in exec() while they run.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Live windows with the PTZ panel and tools, steered by script.");
    parser.addHelpOption();
    const QCommandLineOption server("server", "Platform address.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "Platform port.", "port", "10086");
    const QCommandLineOption user("user", "User name.", "name", "admin");
    const QCommandLineOption password("password", "Password.", "password", "admin123");
    const QCommandLineOption shots("shots", "Save a screen picture after each step here.", "dir");
    parser.addOptions({ server, port, user, password, shots });
    parser.process(app);

    initCorvaneResources();
    // The relative "translations" path is resolved against the program's own directory from here
    // on, and so is a relative --shots directory.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTranslator texts;
    // The cruise step later finds its combo box entry by English text, so the language loaded here
    // matters to the script.
    if (texts.load(QStringLiteral("corvane_en"), QStringLiteral("translations")))
        QCoreApplication::installTranslator(&texts);
    QTextStream out(stdout);
    KptClient *client = KptClient::getInstance();
    if (!client->login(
            parser.value(server), parser.value(port).toInt(), parser.value(user), parser.value(password))) {
        out << "login failed" << Qt::endl;
        return 1;
    }

    // Both registrations come before the first createTool call and before the factory makes
    // windows.
    registerVideoWindowKinds();
    registerPtzTools();
    loadDefaultStyleSheet();
    QWidget page;
    page.setWindowTitle(QStringLiteral("ptztrial"));
    QPalette dark = page.palette();
    dark.setColor(QPalette::Window, QColor(0x1b, 0x1d, 0x23));
    page.setPalette(dark);
    page.setAutoFillBackground(true);
    page.resize(1600, 900);
    auto *layout = new QHBoxLayout(&page);
    auto *grid = new QWidget(&page);
    layout->addWidget(grid, 1);
    auto *panel = qobject_cast<liveviewOperatorWinWidget *>(
        LiveViewToolRegistry::createTool(LiveViewToolRegistry::PtzPanelTool, &page));
    panel->setFixedWidth(320);
    layout->addWidget(panel);
    page.show();
    auto *factory = new VideoSubWinFactory(grid);
    // Connected before initForm(), so a sendServer emitted during that call already reaches the
    // factory.
    QObject::connect(
        panel, &liveviewOperatorWinWidget::sendServer, factory, &VideoSubWinFactory::addOperatorPanel);
    panel->initForm();
    factory->createSubWins(1, 1, 4);
    // Filled by calcLayout in the first step and used again by resizePlayWnds in the second.
    QMap<int, QRect> rects;

    QWidget *panorama = LiveViewToolRegistry::createTool(LiveViewToolRegistry::FourEyeTool, grid);
    QWidget *fisheye = LiveViewToolRegistry::createTool(LiveViewToolRegistry::FishEyeTool, grid);
    // Stays null until the next to last step creates it; the last step uses it without a check, so
    // those two must keep their order.
    PTZPopupWidget *popup = nullptr;
    // Looks widgets up by object name at any depth below the panel and gives null when there is
    // none, so renaming a widget in the panel breaks the steps that use it.
    const auto child = [&](const char *name) { return panel->findChild<QWidget *>(QLatin1String(name)); };
    const auto button = [&](QWidget *owner, const char *name) {
        return owner->findChild<QPushButton *>(QLatin1String(name));
    };
    // Whether the panel can steer is read from the enabled state of its north button.
    const auto state = [&] {
        out << "step: record channel " << panel->channelId << ", steerable "
            << (child("pushButtonNorth")->isEnabled() ? "yes" : "no") << Qt::endl;
    };

    // The steps, each with the time to wait after it.
    int shot = 0;
    // Each entry holds a wait in milliseconds and an action; the action runs first. The wait also
    // decides about pictures: 1500 or more gives one, while 0 and 500 give none.
    QList<QPair<int, std::function<void()>>> steps;
    steps.append({ 1500, [&] {
                      // The grid's size is read when the step runs, after the page has been shown
                      // and laid out.
                      factory->calcLayout(1, grid->rect(), rects);
                      factory->hideAllSubWins();
                      factory->setSubWinGeometry(rects);
                  } });
    steps.append({ 5000, [&] {
                      factory->resizePlayWnds(rects);
                      // Window ids start at 1 and the array at 0, so id 3 takes kChannels[2]. A
                      // channel the client does not find is skipped and its window gets no stream.
                      for (int id = 1; id <= 4; ++id) {
                          if (const OstrelChannel *c = client->getChannelByUid(kChannels[id - 1]))
                              factory->slot_changeStream(2, c->get_id(), id);
                      }
                  } });
    steps.append({ 2000, [&] { factory->selectWindow(1, true); } });
    steps.append({ 0, [&] { state(); } });
    QWidget *pad = child("ptzBallWidget");
    // A point right of the centre by a third of the height: a pad of 240 x 180 gives (120 + 60,
    // 90) = (180, 90). It is worked out at each use, so it follows the pad's current size.
    const auto padRight = [&] { return QPoint(pad->width() / 2 + pad->height() / 3, pad->height() / 2); };
    // Press and release are separate steps, so the pad is held for the 2000 ms between them.
    // click() would press and release at once.
    steps.append({ 2000, [&] { press(pad, padRight(), QEvent::MouseButtonPress); } });
    steps.append({ 500, [&] { press(pad, padRight(), QEvent::MouseButtonRelease); } });
    steps.append({ 1500,
        [&] { press(button(panel, "pushButtonAmplifier"), QPoint(5, 5), QEvent::MouseButtonPress); } });
    steps.append({ 1500,
        [&] { press(button(panel, "pushButtonAmplifier"), QPoint(5, 5), QEvent::MouseButtonRelease); } });
    steps.append({ 0, [&] { state(); } });
    steps.append({ 1500, [&] { button(panel, "pushButtonNorth")->click(); } });
    steps.append({ 1500, [&] {
                      button(panel, "pushButtonEdited")->click();
                      // Index 5 is the sixth entry. The name typed below is the text by which a
                      // later step finds this preset again.
                      if (auto *numbers = panel->findChild<QComboBox *>("comboBoxPreset"))
                          numbers->setCurrentIndex(5);
                      if (auto *name = panel->findChild<QLineEdit *>("lineEditPresetName"))
                          name->setText(QStringLiteral("Lobby"));
                  } });
    steps.append({ 1500, [&] { button(panel, "buttonSave")->click(); } });
    steps.append({ 1500, [&] { button(panel, "buttonReturn")->click(); } });
    // Turns the dome away from the saved view, so that calling the preset next has a movement to
    // show.
    steps.append({ 1500, [&] { press(pad, padRight(), QEvent::MouseButtonPress); } });
    steps.append({ 1500, [&] { press(pad, padRight(), QEvent::MouseButtonRelease); } });
    steps.append({ 2000, [&] {
                      auto *sub = panel->findChild<QComboBox *>("comboBoxSubFunction");
                      // findText gives -1 when the preset is not listed, which leaves the box
                      // without a current entry.
                      sub->setCurrentIndex(sub->findText(QStringLiteral("Lobby")));
                      button(panel, "pushButtonReply")->click();
                  } });
    steps.append({ 1500, [&] {
                      auto *function = panel->findChild<QComboBox *>("comboBoxFunction");
                      function->setCurrentIndex(function->findText(QStringLiteral("Cruise")));
                      panel->findChild<QComboBox *>("comboBoxSubFunction")->setCurrentIndex(0);
                      button(panel, "pushButtonReply")->click();
                  } });
    steps.append({ 4000, [&] { state(); } });
    steps.append({ 1500, [&] { button(panel, "pushButtonStopCruise")->click(); } });
    steps.append({ 2000, [&] {
                      // The player area's binding of the tools, by signature text and by name.
                      VideoSubWin *four = factory->getSubWin(3);
                      // Text signatures are matched at run time: a misspelt one compiles and only
                      // logs a warning. They must follow the declarations letter by letter,
                      // "Curise" included.
                      QObject::connect(
                          panorama, SIGNAL(sendFourEyeMode(int)), four, SLOT(slot_changeFourEyeMode(int)));
                      QObject::connect(panorama, SIGNAL(sendFourEyeAutoCurise(bool)), four,
                          SLOT(slot_sendAutoCurise(bool)));
                      // The tool is known here only as a QWidget, so its methods are called by
                      // name through the meta-object. A wrong name or argument type makes the call
                      // return false, not fail to build.
                      QMetaObject::invokeMethod(panorama, "setVideoWindow", Q_ARG(QWidget *, four));
                      QMetaObject::invokeMethod(panorama, "setFourEyeMode", Q_ARG(int, 0));
                      panorama->show();
                      // Positions are in screen coordinates. With the grid at (100, 50) and 1280
                      // wide, a tool 300 wide goes to x = 100 + 1280 - 300 - 20 = 1060, y = 90.
                      const QPoint origin = grid->mapToGlobal(QPoint(0, 0));
                      panorama->move(origin.x() + grid->width() - panorama->width() - 20, origin.y() + 40);
                      VideoSubWin *fish = factory->getSubWin(4);
                      QObject::connect(fisheye, SIGNAL(sendFishEyeMountMode(int)), fish,
                          SLOT(slot_changeFishEyeMountMode(int)));
                      QObject::connect(fisheye, SIGNAL(sendFishEyeDisplayMode(int, int)), fish,
                          SLOT(slot_changeFishEyeDisplayMode(int, int)));
                      QMetaObject::invokeMethod(fisheye, "setVideoWindow", Q_ARG(QWidget *, fish));
                      fisheye->show();
                      fisheye->move(origin.x() + grid->width() - fisheye->width() - 5,
                          origin.y() + grid->height() - fisheye->height() - 5);
                      // Each tool's window is selected before its buttons are used, and the
                      // buttons come after the connections above, so that what they emit reaches
                      // the window.
                      factory->selectWindow(4, true);
                      button(fisheye, "pushButtonWallMount")->click();
                      button(fisheye, "pushButton180_Show")->click();
                      factory->selectWindow(3, true);
                      press(button(panorama, "pushButton_ball"), QPoint(3, 3), QEvent::MouseButtonPress);
                      press(button(panorama, "pushButton_ball"), QPoint(3, 3), QEvent::MouseButtonRelease);
                  } });
    steps.append({ 2000, [&] {
                      panorama->close();
                      fisheye->close();
                      VideoSubWin *thermal = factory->getSubWin(2);
                      popup = new PTZPopupWidget(thermal);
                      popup->setObjectName(QStringLiteral("PTZPopupWidget"));
                      // The same channel that window 2 is playing, so the pop-up steers the
                      // picture beneath it.
                      popup->setChannel(client->getChannelByUid("DEV00011_001"));
                      popup->showInCenter();
                      const QPoint corner = thermal->mapToGlobal(QPoint(0, 0));
                      // Replaces the centred position with the window's bottom right corner: a
                      // window of 640 x 430 at (10, 40) and a pop-up of 200 x 150 give (450, 320).
                      popup->move(corner.x() + thermal->width() - popup->width(),
                          corner.y() + thermal->height() - popup->height());
                  } });
    steps.append({ 1500, [&] {
                      out << "pop-up steerable " << (popup->isSteerable() ? "yes" : "no") << Qt::endl;
                      button(popup, "pushButtonAmplifier")->click();
                  } });

    const QString shotDir = parser.value(shots);
    // Runs step i, then starts a timer that takes the picture and calls run again for i + 1. The
    // event loop turns between steps, so video and panel keep working and the stack does not grow.
    std::function<void(int)> run = [&](int i) {
        if (i >= steps.size()) {
            // Without --shots the program stays open after the last step for use by hand.
            if (!shotDir.isEmpty())
                QCoreApplication::quit();
            return;
        }
        steps[i].second();
        // i is captured by value because the parameter is gone when the timer fires.
        QTimer::singleShot(steps[i].first, &page, [&, i] {
            if (!shotDir.isEmpty() && steps[i].first >= 1500) {
                // Only saved pictures are counted, so numbers differ from step positions: the
                // fourth step waits 0 ms and saves nothing, and the pad press after it becomes
                // ptz-04.png.
                const QString file = QDir(shotDir).filePath(
                    QStringLiteral("ptz-%1.png").arg(++shot, 2, 10, QLatin1Char('0')));
                QGuiApplication::primaryScreen()->grabWindow(0).save(file);
                out << "saved " << file << Qt::endl;
            }
            run(i + 1);
        });
    };
    QTimer::singleShot(500, &page, [&] { run(0); });
    const int result = app.exec();
    // The windows are taken down while the application and the page still exist, and the events
    // this posts are handled before main returns.
    factory->deleteAllSubWins();
    QCoreApplication::processEvents();
    return result;
}
