#pragma once

class QLabel;
class QPushButton;
class QWidget;
class MapGraphWidget;
class ZqToolBox;

// The e-map page's form: the tool box and the layout buttons on the left;
// the path label, Add, Delete and Edit, and the map area with the map view
// on the right. The view is placed by the page's layout of the map area.
struct MapWidgetForm {
    void setupUi(QWidget *page);

    ZqToolBox *toolbox = nullptr;
    QPushButton *mapLayout[3] = { nullptr, nullptr, nullptr };
    QLabel *labelMapName = nullptr;
    QPushButton *pushButtonAdd = nullptr;
    QPushButton *pushButtonDelete = nullptr;
    QPushButton *pushButtonEdit = nullptr;
    QWidget *widgetMapContainer = nullptr;
    MapGraphWidget *widgetMap = nullptr;
};
