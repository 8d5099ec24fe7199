// The widget kit's gallery for developers: every widget with sample data in
// the packaged style. Built with the tests, never installed.
//   corvane-gallery            tables, trees, dialogs and toasts; the toast
//                              cycles through its three kinds every two seconds
//   corvane-gallery --pickers  combo boxes, pickers, calendars, switches,
//                              picture flow, small widgets and the side panel
#include "CorvaneResources.h"
#include "GalleryPickersWindow.h"
#include "GalleryWindow.h"
#include "KitServices.h"
#include "StyleSheet.h"

#include <QApplication>
#include <QTranslator>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    loadDefaultStyleSheet();
    // The kit's texts are translation keys; show them as an operator would.
    QTranslator english;
    if (english.load(QStringLiteral(CORVANE_PROGRAM_DIR "/translations/corvane_en.qm")))
        app.installTranslator(&english);
    // Sample device states for the organization tool tips.
    KitServices::setDeviceStateLookup(
        [](int deviceId) -> std::optional<int> { return deviceId % 3 ? 1 : 0; });
    std::unique_ptr<QWidget> window;
    if (app.arguments().contains(QStringLiteral("--pickers")))
        window = std::make_unique<GalleryPickersWindow>();
    else
        window = std::make_unique<GalleryWindow>();
    window->move(0, 0);
    window->show();
    return app.exec();
}
