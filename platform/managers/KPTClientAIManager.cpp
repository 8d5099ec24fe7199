#include "KPTClientAIManager.h"

#include "KptClient.h"

#include <ZizariSdk.h>

#include <QDebug>

KPTClientAIManager *KPTClientAIManager::getInstance()
{
    static KPTClientAIManager *instance = new KPTClientAIManager; // never freed
    if (!instance->m_isStarted)
        instance->start();
    return instance;
}

void KPTClientAIManager::start()
{
    m_isStarted = true;
    KptClient::setAnalysisSessionLostHandler([this](int handle) { slotYXAConnectFail(handle); });
    initPersonGroup();
    getYXAServerInfo();
}

void KPTClientAIManager::initPersonGroup()
{
    OstrelGetPersonGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetPersonGroupResponseMessage response;
    if (!sendsyncMessage(request, response)) {
        qWarning() << "initPersonGroup  fail";
        return;
    }
    m_hashPersonGroup.clear();
    for (const OstrelPersonGroup &group : response.getPersonGroupList())
        m_hashPersonGroup.insert(group.get_id(), group);
}

void KPTClientAIManager::getYXAServerInfo()
{
    if (m_isListing)
        return; // a nested call from the event loop: the outer listing goes on
    m_isListing = true;
    struct ListingScope {
        bool &flag;
        ~ListingScope() { flag = false; }
    } scope { m_isListing };

    OstrelGetYXARequestMessage request;
    OstrelGetYXAResponseMessage response;
    m_nLastResult = KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response);
    if (m_nLastResult != 0) {
        qCritical() << "get yxa info error!" << getLastErrorString();
        return;
    }
    QString platformAddress;
    int port = 0;
    QString userName;
    QString password;
    KptClient::getInstance()->getLoginInfo(platformAddress, port, userName, password);
    for (YXAServerInfo server : response.getServerList()) {
        const QString uid = QString::fromStdString(server.uid);
        if (uid.isEmpty())
            continue;
        {
            std::lock_guard<std::mutex> locker(m_sessionMutex);
            if (m_mapYxaUidHandle.contains(uid))
                continue;
        }
        if (server.address == "127.0.0.1")
            server.address = platformAddress.toStdString();
        int handle = 0;
        int userId = 0;
        std::string idText;
        m_nLastResult = KPT_Login(server.address.c_str(), server.port, server.userName.c_str(),
            server.password.c_str(), &handle, &userId, &idText);
        if (m_nLastResult != 0) {
            qDebug() << "yxa server login failed!" << QString::fromStdString(server.address);
            continue;
        }
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        m_mapYxaUidHandle.insert(uid, handle);
        m_mapYxaIdHandle.insert(server.id, handle);
        m_mapYxaHandleInfo.insert(handle, server);
    }
}

int KPTClientAIManager::getYXAServerHandle(int serverId)
{
    auto lookup = [this, serverId](bool &isEmpty) {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        isEmpty = m_mapYxaIdHandle.isEmpty();
        return m_mapYxaIdHandle.value(serverId, -1);
    };
    bool isEmpty = false;
    int handle = lookup(isEmpty);
    if (handle != -1)
        return handle;
    getYXAServerInfo();
    handle = lookup(isEmpty);
    if (isEmpty)
        return -1;
    if (handle == -1)
        qWarning() << "getYXAServerHandle failed! use fist one! yxa server uid:" << serverId;
    return handle;
}

int KPTClientAIManager::getYXAServerHandle(const QString &serverUid)
{
    auto lookup = [this, &serverUid]() {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        return serverUid.isEmpty() ? -1 : m_mapYxaUidHandle.value(serverUid, -1);
    };
    int handle = lookup();
    if (handle != -1)
        return handle;
    getYXAServerInfo();
    handle = lookup();
    if (handle == -1)
        qWarning() << "getYXAServerHandle failed! use fist one! yxa server uid:" << serverUid;
    return handle;
}

QString KPTClientAIManager::getYXAServerUid(int handle) const
{
    std::lock_guard<std::mutex> locker(m_sessionMutex);
    return m_mapYxaUidHandle.key(handle);
}

bool KPTClientAIManager::getYXAServerInfoByHandle(int handle, YXAServerInfo &info) const
{
    std::lock_guard<std::mutex> locker(m_sessionMutex);
    auto it = m_mapYxaHandleInfo.constFind(handle);
    if (it == m_mapYxaHandleInfo.constEnd())
        return false;
    info = *it;
    return true;
}

void KPTClientAIManager::slotYXAConnectFail(int handle)
{
    qCritical() << "KPTClientAIManager::slotYXAConnectFail " << handle;
    std::string userName;
    bool hadSession = false;
    {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        auto info = m_mapYxaHandleInfo.find(handle);
        if (info != m_mapYxaHandleInfo.end()) {
            userName = info->userName;
            hadSession = true;
            m_mapYxaHandleInfo.erase(info);
        }
        const QString uid = m_mapYxaUidHandle.key(handle);
        if (!uid.isEmpty())
            m_mapYxaUidHandle.remove(uid);
        for (auto it = m_mapYxaIdHandle.begin(); it != m_mapYxaIdHandle.end(); ++it) {
            if (it.value() == handle) {
                m_mapYxaIdHandle.erase(it);
                break;
            }
        }
    }
    if (hadSession)
        KPT_Logout(userName.c_str(), handle);
}
