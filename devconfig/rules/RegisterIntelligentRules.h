#pragma once

// Registers the intelligent-analysis page and the face-detection preview and
// page with the channel configuration area. The program's start-up calls it
// once; tests call it instead.
void registerIntelligentRules();
