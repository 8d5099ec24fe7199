#pragma once

#include <QString>

class QWidget;

// The style kinds: a widget is marked with one by a dynamic property that the
// application style sheet selects on (see OstrelCommon.css). The numbers are
// stable; pages and stored forms use them.
enum StyleType : int {
    ButtonDefault = 0, // buttonType "default"
    ButtonImport = 1, // buttonType "import"
    ButtonDanger = 2, // buttonType "danger"
    ButtonLight = 3, // buttonType "Light"
    ButtonText = 4, // buttonType "TextBtn"
    LabelTitleLevel1 = 5, // labelType "TitleLevel1"
    LabelTitleLevel2 = 6, // labelType "TitleLevel2"
    LabelText = 7, // labelType "Text"
    LabelContent = 8, // labelType "Content"
    LineEditDisable = 9, // lineEditType "lineEditDisable"
    ComboBoxDisable = 10, // comboBox "comboBoxDisable"
    FrameCutLine = 11, // frame "frameCutLine"
    FrameDashedLine = 12, // frame "frameDashedLine"
    TabWidget1 = 13, // tabWidget "tabWidget1"
    ListWidgetStyle1 = 14, // ListWidget "ListWidget_Style1"
    ListWidgetStyle2 = 15, // ListWidget "ListWidget_Style2"
    ButtonRadio1 = 16, // buttonType "Radio1"
};

// Fills the property name and value of a kind. A kind outside 0..16 logs
// "getStyleInfo faile! unkonw style type!" and returns false, leaving both
// strings untouched.
bool getStyleInfo(QString &propertyName, QString &value, StyleType kind);

// Marks the widget with the kind and re-polishes it so that the new look
// applies at once, also on a shown widget. An unknown kind changes nothing.
// Kinds sharing a property replace each other (the last one wins).
void setWidgetStyle(QWidget *widget, StyleType kind);
