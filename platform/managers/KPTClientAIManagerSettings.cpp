// E-mail strategies, the temporary library, temperature parameters and
// thermal snapshots of the analysis request manager, and its display helpers.

#include "KPTClientAIManager.h"

#include "KptClient.h"
#include "LibraryTree.h"

#include <QDebug>

// The request needs nothing from the caller, so it is built here and only the response is passed
// in.
bool KPTClientAIManager::getEmailStrategy(OstrelGetMailStrategyResponseMessage &response)
{
    OstrelGetMailStrategyRequestMessage request;
    return send(request, response, nullptr);
}

bool KPTClientAIManager::getTemperatureParam(OstrelGetTemperatureParamResponseMessage &response)
{
    OstrelGetTemperatureParamRequestMessage request;
    return sendsyncMessage(request, response);
}

bool KPTClientAIManager::setTemperatureParam(OstrelSetTemperatureParamRequestMessage &request)
{
    OstrelSetTemperatureParamResponseMessage response;
    return sendsyncMessage(request, response);
}

// Sends over the session given by handle instead of the platform login, for requests that have no
// method of their own.
bool KPTClientAIManager::sendRequest(
    int handle, OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return sendOver(handle, request, response, nullptr);
}

// Goes from channel to device to the device's organisation. Each lookup runs only if the one
// before found something, so a gap anywhere ends in a null orga, and the channel uid is returned
// as the text to display. Example: a known channel whose device is missing shows its uid.
QString KPTClientAIManager::getOrgaNameByChannelUid(const std::string &channelUid) const
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(channelUid);
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    const OstrelGroup *orga = device ? client->getOrgaInfoById(device->get_group_id()) : nullptr;
    if (!orga)
        return QString::fromStdString(channelUid);
    return LibraryTree::translate(QString::fromStdString(orga->get_group_name()));
}
