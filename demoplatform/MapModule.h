#pragma once

#include "PlatformModule.h"

class OstrelLocalMap;

namespace demo {

// The e-maps: map records (name, code, parent, picture path, note) whose
// pictures live in the platform's file store under their path, where the
// client's transfers put and fetch them. The seeded maps get generated
// pictures. Anyone may list the maps (the face search shows them too);
// adding, changing and deleting them takes the e-map menu.
class MapModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("maps"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int list(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int add(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modify(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int remove(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    bool insert(OstrelLocalMap &map) const;
    // The file store of the platform's own transfers.
    QString fileRoot() const;
};

} // namespace demo
