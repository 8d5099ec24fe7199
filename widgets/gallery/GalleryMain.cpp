// The widget kit's gallery for developers: every widget with sample data in
// the packaged style. Built with the tests, never installed.
// The toast cycles through its three kinds every two seconds.
#include "CorvaneResources.h"
#include "GalleryWindow.h"
#include "KitServices.h"
#include "StyleSheet.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    loadDefaultStyleSheet();
    // Sample device states for the organization tool tips.
    KitServices::setDeviceStateLookup(
        [](int deviceId) -> std::optional<int> { return deviceId % 3 ? 1 : 0; });
    GalleryWindow window;
    window.show();
    return app.exec();
}
