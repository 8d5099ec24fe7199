#pragma once

#include "PlatformModule.h"

namespace demo {

struct RuleKind;

// The intelligent-analysis rules of cameras: eight rule kinds, each with an
// ability record by device type (a kind missing from the type's section is
// not offered: -13) and a parameter info kept whole per channel, and each
// device type's intelligence-library versions. A rule is written only
// within its kind's shape count.
class RulesModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("rules"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    // The seed's section for the channel's device type, or its "default";
    // false for an unknown channel.
    bool typeSection(const QString &channelUid, const QString &section, QJsonObject &out) const;
    int ability(const RuleKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int getRule(const RuleKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int setRule(const RuleKind &kind, const OstrelMessage &request) const;
    int libraries(const OstrelMessage &request, OstrelResponseMessage &answer) const;
};

} // namespace demo
