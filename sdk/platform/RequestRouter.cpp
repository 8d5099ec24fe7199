/*
 * Takes a store and a topology and gives replies that do not depend on the arguments of the call.
 * The outcome travels beside the returned value: decode puts its code into the request, while the
 * answering methods that take a code by reference set it. The CBOR values returned are
 * default-constructed, which Qt treats as undefined.
 */
#include "RequestRouter.h"

#include "PlatformStore.h"

namespace demo {

RequestRouter::RequestRouter(PlatformStore &store, const PlatformTopology &topology)
    : m_store(store)
    , m_topology(topology)
{
}

RequestRouter::~RequestRouter() = default;

RoutedRequest RequestRouter::decode(const QCborValue &) const
{
    RoutedRequest r;
    r.errorCode = -6048;
    return r;
}

QCborValue RequestRouter::answer(const RoutedRequest &, const RequestContext &, int &code)
{
    code = -13;
    return QCborValue();
}

QCborValue RequestRouter::answerWithCode(const RoutedRequest &, int) const
{
    return QCborValue();
}

QCborValue RequestRouter::answerWithFields(const RoutedRequest &, const QJsonObject &, int &code) const
{
    code = 0;
    return QCborValue();
}

// The pointer argument is neither read nor written here.
QCborValue RequestRouter::notifyItem(const QString &, const QString &, const QJsonObject &, QString *) const
{
    return QCborValue();
}

void RequestRouter::applyNotify(const QString &, const QJsonObject &) { }

QCborValue RequestRouter::onlineNotify(const QVector<OnlineChange> &) const
{
    return QCborValue();
}

// On false the four output strings keep what the caller had in them.
bool RequestRouter::searchParameters(const QCborValue &, QString &, QString &, QString &, QString &) const
{
    return false;
}

QCborValue RequestRouter::searchDevice(const QJsonObject &) const
{
    return QCborValue();
}

} // namespace demo
