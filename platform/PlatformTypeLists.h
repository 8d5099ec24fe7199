#pragma once

#include <Node.h>
#include <OstrelGetOstrelTypeResponseMessage.h>

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

// The platform's fixed vocabularies as login loaded them, answered from
// memory. Lookups give the first match in the platform's order, as a pointer
// that stays valid until the next login: the two lists that pages edit
// (person types, over-temperature reasons) keep each record in its own
// allocation, and a deleted one is only detached. GUI thread.
class PlatformTypeLists
{
public:
    // Takes the lists of a type-list answer.
    void reset(OstrelGetOstrelTypeResponseMessage lists);
    void clear() { reset(OstrelGetOstrelTypeResponseMessage()); }

    const std::vector<OstrelAlarmRank> &alarmRanks() const { return m_lists.alarm_ranks; }
    OstrelAlarmRank *alarmRankById(int id) const;
    OstrelAlarmType *alarmTypeByCode(int code) const;
    // Translated; empty when no type has the code.
    QString alarmNameByCode(int code) const;
    OstrelDeviceType *deviceTypeByCode(int code) const;
    OstrelDeviceType *deviceTypeById(int id) const;
    OstrelLogTypeOption *logTypeOptionById(int id) const;
    OstrelOverTemperatureReason *overTmpReasonById(int id) const;
    OstrelPersonType *personTypeById(int id) const;
    OstrelDeviceProvider *providerByProtocol(int protocol) const;

    void deviceTypeItems(QVector<Node> &items) const;
    void logTypeItems(QVector<Node> &items) const;
    void logTypeOptionItems(QVector<Node> &items) const;
    void overTmpReasonItems(QVector<Node> &items) const;
    void personTypeItems(QVector<Node> &items) const;
    // One item per access protocol, in order of first appearance.
    void protocolItems(QVector<Node> &items) const;

    void addOverTmpReason(int id, const QString &reasonTypeName);
    // False when no entry has the id.
    bool deleteOverTmpReason(int id);
    void addPersonType(const OstrelPersonType &type);
    bool deletePersonType(int id);
    const std::vector<OstrelPersonType *> &personTypes() const { return m_personTypes; }
    const std::vector<OstrelOverTemperatureReason *> &overTmpReasons() const { return m_reasons; }

private:
    // Lists that are never edited stay in the answer; its vectors do not
    // change until the next reset.
    mutable OstrelGetOstrelTypeResponseMessage m_lists;
    std::vector<std::unique_ptr<OstrelPersonType>> m_personTypeStore;
    std::vector<OstrelPersonType *> m_personTypes;
    std::vector<std::unique_ptr<OstrelOverTemperatureReason>> m_reasonStore;
    std::vector<OstrelOverTemperatureReason *> m_reasons;
};
