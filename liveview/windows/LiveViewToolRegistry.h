#pragma once

#include <functional>

class QWidget;

// Optional tools of the live view that live in subsystems above it (the PTZ
// panel, the four-eye and fisheye tools, the temperature curve). Their
// subsystem registers a factory; the live view wires the tool by its signal
// and slot signatures and hides the entries and buttons of a tool that is
// not registered. GUI thread only.
namespace LiveViewToolRegistry {

enum Tool { PtzPanelTool = 1, FourEyeTool = 2, FishEyeTool = 3, TemperatureCurveTool = 4 };

using Factory = std::function<QWidget *(QWidget *parent)>;
// Replaces the tool's factory; a null factory removes it. The PTZ panel's
// factory returns a liveviewOperatorWinWidget.
void registerTool(int tool, Factory factory);
bool hasTool(int tool);
// A new tool with the parent, or null without a factory.
QWidget *createTool(int tool, QWidget *parent);

} // namespace LiveViewToolRegistry
