#pragma once

// Hands the administration pages to the function page registry: the server
// manager (functions 5 and 17) and the operation log search (6).
void registerAdminPages();
