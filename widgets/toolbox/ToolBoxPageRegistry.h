#pragma once

#include <QWidget>

#include <functional>

// The pages of the side tool box belong to the live view and the e-map,
// above the kit. Those subsystems register a factory per page kind at start;
// the tool box creates its pages through them. GUI thread only.
namespace ToolBoxPageRegistry {

enum PageKind { MapPage = 1, LayoutPage = 2, DevicePage = 3, OperatorPage = 4 };

// Makes a page with the given parent. The device page must offer
// setSearchVisible(bool) as a slot or Q_INVOKABLE method.
using PageFactory = std::function<QWidget *(QWidget *parent)>;

// Replaces the factory of a kind; a null factory removes it.
void registerPage(int kind, PageFactory factory);
// The page made by the kind's factory, or null without one.
QWidget *createPage(int kind, QWidget *parent);
bool hasPage(int kind);

} // namespace ToolBoxPageRegistry
