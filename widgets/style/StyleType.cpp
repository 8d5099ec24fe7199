/*
 * Turns a style kind into a property name and value through a table, then sets that property on a
 * widget for the style sheet to match. ButtonDanger, for example, is row 2 and gives buttonType
 * "danger".
 */
#include "StyleType.h"

#include <QDebug>
#include <QStyle>
#include <QWidget>

namespace {

struct StyleInfo {
    const char *property;
    const char *value;
};

// Indexed by StyleType. The style sheet compares the values exactly.
constexpr StyleInfo kStyles[] = {
    { "buttonType", "default" },
    { "buttonType", "import" },
    { "buttonType", "danger" },
    { "buttonType", "Light" },
    { "buttonType", "TextBtn" },
    { "labelType", "TitleLevel1" },
    { "labelType", "TitleLevel2" },
    { "labelType", "Text" },
    { "labelType", "Content" },
    { "lineEditType", "lineEditDisable" },
    { "comboBox", "comboBoxDisable" },
    { "frame", "frameCutLine" },
    { "frame", "frameDashedLine" },
    { "tabWidget", "tabWidget1" },
    { "ListWidget", "ListWidget_Style1" },
    { "ListWidget", "ListWidget_Style2" },
    { "buttonType", "Radio1" },
};
constexpr int kStyleCount = int(sizeof(kStyles) / sizeof(kStyles[0]));
// Catches a missing or surplus row (the last kind is 16, so 17 rows), but not two rows in the
// wrong order.
static_assert(kStyleCount == ButtonRadio1 + 1, "one row per style kind");

} // namespace

bool getStyleInfo(QString &propertyName, QString &value, StyleType kind)
{
    const int index = int(kind);
    // The enum is based on int and can hold a negative number after a cast, so both ends are
    // checked.
    if (index < 0 || index >= kStyleCount) {
        qDebug() << "getStyleInfo faile! unkonw style type!";
        return false;
    }
    propertyName = QString::fromLatin1(kStyles[index].property);
    value = QString::fromLatin1(kStyles[index].value);
    return true;
}

void setWidgetStyle(QWidget *widget, StyleType kind)
{
    QString property;
    QString value;
    if (!widget || !getStyleInfo(property, value, kind))
        return;
    widget->setProperty(property.toLatin1().constData(), value);
    // Qt does not match property selectors again when a property changes; unpolish and polish make
    // it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
