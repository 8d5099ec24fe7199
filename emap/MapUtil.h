#pragma once

#include <QObject>
#include <QString>

// The local and remote places of map pictures, and the watcher of one
// picture download: it starts the download through the map manager and
// polls the manager's download record until the transfer ends, then emits
// downloadFinished (0, or KPTErrorCodeTranslator::kFileTransferFailed).
// The manager has one download at a time: a watcher never closes a download
// it did not open, and download() fails while another is open. GUI thread
// only.
class MapUtil : public QObject
{
    Q_OBJECT

public:
    explicit MapUtil(QObject *parent = nullptr);
    // Closes the download it still watches, so the manager takes the next.
    ~MapUtil() override;

    // The poll interval; tests may shorten it.
    static int pollIntervalMs();
    static void setPollIntervalMsForTest(int ms);

    // The configuration folder's "maps", made when missing; absolute.
    static QString mapsDir();
    // The maps folder + "/" + name, or empty for a name that is not a plain
    // file name (isPlainName).
    static QString localPath(const QString &name);
    static QString remotePath(const QString &name);
    static bool fileExists(const QString &name);
    // One file name: no "/" or "\", not "." or "..", not empty, and unchanged
    // by LocalFileNames::safeComponent.
    static bool isPlainName(const QString &name);

    // Starts fetching the picture; false (nothing emitted) when the name is
    // not plain, a download is open or the open fails.
    bool download(const QString &name);
    bool isWatching() const { return m_nTimerId != 0; }

signals:
    void downloadFinished(int code);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    int m_nTimerId = 0;
    QString m_strPartPath; // where the transfer writes until it finished
    QString m_strFinalPath;
};
