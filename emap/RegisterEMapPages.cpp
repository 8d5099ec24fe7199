#include "RegisterEMapPages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "MapLiveVideoSubWin.h"
#include "MapTrackReplayDialog.h"
#include "MapTreeView.h"
#include "MapWidget.h"
#include "NeighbourRegistry.h"
#include "ToolBoxPageRegistry.h"
#include "VideoSubWinRegistry.h"

static void initEMapResources()
{
    Q_INIT_RESOURCE(emap);
}

void registerEMapPages()
{
    initEMapResources();
    qRegisterMetaType<MapIpcInfo>("MapIpcInfo");
    qRegisterMetaType<QVector<MapIpcInfo>>("QVector<MapIpcInfo>");
    FunctionPageRegistry::registerPage(Map, [] { return new MapWidget; });
    ToolBoxPageRegistry::registerPage(
        ToolBoxPageRegistry::MapPage, [](QWidget *parent) { return new MapTreeView(parent); });
    VideoSubWinRegistry::registerKind(7, [](QWidget *parent) { return new MapLiveVideoSubWin(parent); });
    // The track replay dialog, made under the face page. Arguments: none
    // (the dialog only; fill it later through its invokable
    // setTrackInfoArgs), or five: the map's picture name (QString, the map
    // record's local_map_url), the track's cameras in track order
    // (QVector<MapIpcInfo> in a QVariant), one snapshot path per camera
    // (QStringList), and two ints the replay keeps but does not read (the
    // face search passes 5 and 1); with five the dialog is filled and shown.
    NeighbourRegistry::registerNeighbour(
        QLatin1String(NeighbourRegistry::TrackReplayDialog), [](QWidget *parent, const QVariantList &args) {
            auto *dialog = new MapTrackReplayDialog(parent);
            if (!args.isEmpty() && !dialog->setTrackInfoArgs(args)) {
                delete dialog;
                return static_cast<QWidget *>(nullptr);
            }
            return static_cast<QWidget *>(dialog);
        });
}
