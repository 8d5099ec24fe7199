#pragma once

#include "PlatformModule.h"

#include <vector>

class OstrelLayoutChannelInfo_ST;

namespace demo {

// Live-view layouts, kept per user: a layout and its cells (channel and
// window, in the order the client sent them). A user's layout names are
// unique (-3230); a user reaches only his own layouts (-7009 for any
// other id). A listed cell carries the name of its channel as its text.
// The fixture seeds layouts per user without the name check, as data from
// an older platform may hold two layouts of one name. Deleting a device
// removes its channels' cells (DevicesModule).
class LayoutModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("layouts"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int add(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modify(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int remove(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int list(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    // -3230 when another layout of the user has the name, else 0.
    int checkName(int userId, int layoutId, const std::string &name) const;
    bool isOwnLayout(int userId, int layoutId) const;
    // 0, or -6047 for a layout that tours channels saved by a user without
    // the tour right.
    int checkTours(const RequestContext &context, const std::vector<OstrelLayoutChannelInfo_ST> &cells) const;
    bool writeCells(int layoutId, const std::vector<OstrelLayoutChannelInfo_ST> &cells) const;
};

} // namespace demo
