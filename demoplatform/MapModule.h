#pragma once

#include "PlatformModule.h"

class OstrelLocalMap;

namespace demo {

// The e-maps: map records (name, code, parent, picture name, note, picture
// size, button position) whose pictures live in the platform's file store
// under "map/" and the picture name, where the client's transfers put and
// fetch them. The seeded maps get generated pictures. Anyone may list the
// maps (the face search shows them too); adding, changing and deleting them
// takes the e-map menu and the administrator (user id 1, else -6047); a
// picture name that is not a plain file name is refused (-7009), and so is
// deleting a map that still has sub-maps (-3045).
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
