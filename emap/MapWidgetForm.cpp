/*
 * Builds the page's widget tree in one pass: a left column with the toolbox above three layout
 * buttons, and a right column with a title row above the map area. The page owns all of it through
 * Qt parenting, so the form's pointers are valid only while the page lives. It wires no signals
 * and sets no button texts. Run it once per page, since a widget takes only one top-level layout.
 */
#include "MapWidgetForm.h"

#include "MapGraphWidget.h"
#include "ZqToolBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void MapWidgetForm::setupUi(QWidget *page)
{
    page->setObjectName(QStringLiteral("MapWidget"));
    page->resize(898, 547);
    page->setWindowTitle(QStringLiteral("Form"));
    auto *columns = new QHBoxLayout(page);
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    columns->setContentsMargins(2, 0, 0, 0);
    // Created without a parent; addLayout below hands it to the outer layout, which then owns it.
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    toolbox = new ZqToolBox(page);
    toolbox->setObjectName(QStringLiteral("toolbox"));
    left->addWidget(toolbox);
    auto *layoutRow = new QWidget(page);
    layoutRow->setObjectName(QStringLiteral("widget_4"));
    layoutRow->setFixedHeight(50);
    auto *layoutButtons = new QHBoxLayout(layoutRow);
    layoutButtons->setObjectName(QStringLiteral("horizontalLayout_3"));
    layoutButtons->setContentsMargins(0, 2, 0, 0);
    // Both arrays run in step with mapLayout: i = 1 gives the button mapLayout2 the icon
    // layout_four.png. The object names fit MapWidget's on_mapLayout1_clicked style slots, which
    // Qt's connect-by-name matches by exact objectName.
    const char *const layoutNames[] = { "mapLayout1", "mapLayout2", "mapLayout3" };
    const char *const layoutIcons[] = { "layout_one", "layout_four", "layout_six" };
    for (int i = 0; i < 3; ++i) {
        mapLayout[i] = new QPushButton(layoutRow);
        mapLayout[i]->setObjectName(QLatin1String(layoutNames[i]));
        mapLayout[i]->setFixedSize(45, 45);
        mapLayout[i]->setIcon(
            QIcon(QStringLiteral(":/images/default/preview/%1.png").arg(QLatin1String(layoutIcons[i]))));
        layoutButtons->addWidget(mapLayout[i]);
    }
    left->addWidget(layoutRow);
    // Stretch 1 here against 5 for the right column: at 898 wide, less the margin of 2, roughly
    // 149 to 747 before spacing and size limits.
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *title = new QWidget(page);
    title->setObjectName(QStringLiteral("widget"));
    title->setMaximumHeight(50);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    labelMapName = new QLabel(title);
    labelMapName->setObjectName(QStringLiteral("labelMapName"));
    pushButtonAdd = new QPushButton(title);
    pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
    pushButtonAdd->setFocusPolicy(Qt::NoFocus);
    pushButtonDelete = new QPushButton(title);
    pushButtonDelete->setObjectName(QStringLiteral("pushButtonDelete"));
    pushButtonEdit = new QPushButton(title);
    pushButtonEdit->setObjectName(QStringLiteral("pushButtonEdit"));
    titleRow->addWidget(labelMapName);
    // Takes the spare width, keeping the path at the left and the buttons at the right.
    titleRow->addStretch();
    titleRow->addWidget(pushButtonAdd);
    titleRow->addWidget(pushButtonDelete);
    titleRow->addWidget(pushButtonEdit);
    right->addWidget(title);
    widgetMapContainer = new QWidget(page);
    widgetMapContainer->setObjectName(QStringLiteral("widgetMapContainer"));
    widgetMap = new MapGraphWidget(widgetMapContainer);
    widgetMap->setObjectName(QStringLiteral("widgetMap"));
    // The container has no layout, so the map keeps this geometry when the container resizes,
    // until code sets another.
    widgetMap->setGeometry(10, 0, 640, 480);
    widgetMap->setMinimumSize(0, 0);
    widgetMap->setMaximumSize(16777215, 16777215);
    right->addWidget(widgetMapContainer, 1);
    columns->addLayout(right, 5);
}
