#pragma once

// Hands the administration pages to the function page registry: the server
// manager (functions 5 and 17), the operation log search (6), the
// organizations (9) and the users and roles (10).
void registerAdminPages();
