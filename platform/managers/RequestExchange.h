#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// Small pieces the request managers share.

// Exchanges request and response over the platform login and returns the
// SDK's code; logs nothing and sets no last result (some managers keep the
// code apart from their own last result).
int exchangeOnLogin(OstrelRequestMessage &request, OstrelResponseMessage &response);

// Copies the page figures of a list answer (page number, page count, page
// size, total) into a manager's PageInfo; the online and offline counts are
// left as they are.
void takePaging(const OstrelPaging &paging, PageInfo &info);
