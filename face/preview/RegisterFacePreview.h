#pragma once

// Registers the AI preview page (function 14), the strategy page (function
// 20) and the meta-types its
// records travel as; called once from the program's page registration.
void registerFacePreviewPages();
