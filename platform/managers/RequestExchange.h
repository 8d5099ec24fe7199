#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// Small pieces the request managers share.

// Exchanges request and response over the platform login and returns the
// SDK's code; logs nothing and touches no manager. Managers use their own
// CuKPTClientManager::syncExchange, which keeps their results apart from a
// request nested inside the wait.
int exchangeOnLogin(OstrelRequestMessage &request, OstrelResponseMessage &response);

// Exchanges over the platform login for a manager: the code becomes the
// manager's last result; on failure one debug line, logText followed by the
// translated error text. True when the code is 0.
bool exchangeLogged(CuKPTClientManager &manager, OstrelRequestMessage &request,
    OstrelResponseMessage &response, const QString &logText);

// Copies the page figures of a list answer (page number, page count, page
// size, total) into a manager's PageInfo; the online and offline counts are
// left as they are.
void takePaging(const OstrelPaging &paging, PageInfo &info);
