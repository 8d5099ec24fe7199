#pragma once

#include "PlatformModule.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace demo {

class PlatformSession;

// The face model of each analysis server: the installed version, the
// available one and its package in the server's file store
// ("upgrade/face-model-<version>.pkg", a zip of manifest.json and the model
// file, kept with its size and SHA-256). The local upgrade account asks the
// state, downloads the package and starts the upgrade; the unit then checks
// its registered faces again, one per step of a timer on the engine thread,
// and pushes (total, done) to the asking session, done -1 on a failure. At
// the end the available version is the installed one.
class FaceUpgradeModule : public PlatformModule
{
public:
    static constexpr int kDefaultStepMs = 20;

    explicit FaceUpgradeModule(PlatformEngine &engine);
    ~FaceUpgradeModule() override;

    QString name() const override { return QStringLiteral("faceupgrade"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

private:
    struct Model {
        QString installed;
        QString available;
        QString package; // remote name in the server's file store
        qint64 size = 0;
        QString sha256;
        int faces = -1; // -1: the persons with a face
    };
    // What ctl staged for a server's next runs, and the run going on.
    struct Unit {
        int stepMs = kDefaultStepMs;
        int failAt = 0;
        int stallAt = 0;
        bool isRunning = false;
        int total = 0;
        int done = 0;
        QPointer<PlatformSession> asker;
        std::unique_ptr<QTimer> timer;
    };

    bool model(const QString &serverUid, Model &out) const;
    bool saveModel(const QString &serverUid, const Model &model, QString *errorText) const;
    // Writes the package of a version into the server's store; fills its
    // remote name, size and digest.
    bool makePackage(const QString &serverUid, const QString &version, Model &model, QString *errorText) const;
    bool stagePackage(const QString &serverUid, const QString &version, const QString &sourceFile, Model &model,
        QString *errorText) const;
    QString filesRoot(const QString &serverUid) const;
    int faceCount(const Model &model) const;
    Unit &unit(const QString &serverUid);
    void step(const QString &serverUid);
    void report(Unit &unit, int done);
    QJsonObject stage(const ControlArgs &args);

    int getState(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int start(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    QHash<QString, std::shared_ptr<Unit>> m_units;
};

} // namespace demo
