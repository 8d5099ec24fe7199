#pragma once

// Registers the PTZ panel and the panorama and fisheye tools with the live
// view (LiveViewToolRegistry): PtzPanelTool, FourEyeTool, FishEyeTool.
void registerPtzTools();
