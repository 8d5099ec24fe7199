#pragma once

// Registers the resources compiled into the resources library (configuration
// defaults, style sheets, images). Resources in a static library are not
// registered by themselves; every program and test that reads ":/..." paths
// calls this once before the first read. Calling it again is harmless.
void initCorvaneResources();
