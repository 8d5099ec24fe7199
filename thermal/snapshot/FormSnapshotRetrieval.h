#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QStringList>

class CarBigImageWidget;
class DevProgressDialog;
class FileTransStateChangedEvent;
class Piclab;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class ZqFlowView;
class ZqPageToolView;
class ZqTreeView;

// The thermal snapshot retrieval tab: the operator checks thermal cameras,
// keeps a range of at most about a month and searches the over-temperature
// snapshots the platform keeps for them, 50 a page. Every picture is
// downloaded through the file-transfer service and shown as a card once it
// has arrived (one card per picture path); a card's enlarge button shows the
// picture big. Export writes the pictures of every result page into
// "<folder>/<channel>/<day>/<channel>-<time>.jpg" (names made safe, paths
// kept inside the folder) with a progress dialog; a failed page ends the
// export, and pictures that failed are counted and reported. While an export
// runs the search controls are disabled. GUI thread only; the searches are
// synchronous, the downloads come back as file-transfer events.
class FormSnapshotRetrieval : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;

    explicit FormSnapshotRetrieval(QWidget *parent = nullptr);
    ~FormSnapshotRetrieval() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    bool preStartSearch();
    // 1 when no node is checked, else 0; fills the checked channel uids.
    int getYXAAndChannelsSelected();
    void searchSnapFaceFromCMU(int page, int pageSize);
    void downloadPic(const QString &remotePath, const ST_MSGThermalSnapInfo &record);
    void clearFlowLayout();
    void checkDownloadFinished();

    // The local file of an exported picture: the folder, the channel
    // folder, the day folder (none when the time has no blank) and
    // "<channel>-<time>.jpg", every part made safe; empty when the result
    // would lie outside the folder.
    static QString exportPathOf(const QString &folder, const QString &channelName, const QString &snapTime);
    // The first of path, "<base>_1.jpg", "<base>_2.jpg", ... that neither
    // exists nor was given to another picture of this export (two pictures
    // of one second, two cameras of one name).
    QString reserveExportPath(const QString &path);
    // A snapshot's time as the cards are ordered by it.
    static QDateTime snapTimeOf(const ST_MSGThermalSnapInfo &record);

    ZqTreeView *treeView() const { return m_treeView; }
    QDateTimeEdit *startEdit() const { return m_dateTimeEditStart; }
    QDateTimeEdit *endEdit() const { return m_dateTimeEditEnd; }
    QPushButton *findButton() const { return m_pushButtonFind; }
    QPushButton *resetButton() const { return m_pushButtonReset; }
    QPushButton *exportButton() const { return m_pushButtonExport; }
    ZqFlowView *flowView() const { return m_widgetSnap; }
    ZqPageToolView *pageTool() const { return m_snapPage; }
    QList<Piclab *> cards() const { return m_cards.keys(); }
    QStringList checkedChannelUids() const { return m_channelUids; }
    bool isSearching() const { return m_isSearching; }
    bool isExporting() const { return m_isExporting; }
    int pendingTaskCount() const { return m_tasks.size(); }
    DevProgressDialog *progressDialog() const { return m_progressDialog; }
    CarBigImageWidget *bigPictureDialog() const { return m_bigPicture; }
    // The tips asked for since the page was made, in order.
    const QStringList &tipsAsked() const { return m_tipsAsked; }
    // Where the next export goes, instead of asking for a folder (tests).
    void setExportFolderForTest(const QString &folder) { m_folderForTest = folder; }

    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override;

public slots:
    void slot_pushButtonFind_clicked();
    void slot_pushButtonReset_clicked();
    void slot_FuzzyQuery();
    void slot_GoToPage(int page, int pageSize);
    void slot_AdjustDatetime(const QDateTime &dateTime);
    void slot_ExportImage(bool checked = false);
    void slot_AddWidget(ST_MSGThermalSnapInfo *record);
    void slot_showPicBrowser(const QString &path);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void buildTree();
    void cancelTasks();
    void processTransEvent(const FileTransStateChangedEvent &event);
    void countFailed();
    // Ends an export: state back to idle, the dialog gone, the controls on.
    void endExport();
    // The operator's stop from the progress dialog: the downloads under way
    // are cancelled, the pictures saved stay, and a warning counts both.
    void stopExport();
    // The export's progress dialog, made when missing, with its counts.
    void showExportProgress();
    void setControlsEnabled(bool isEnabled);

    bool m_isSearching = false;
    bool m_isPaging = false;
    bool m_isStopped = false; // the stop button ended the running search
    int m_expected = 0;
    int m_succeeded = 0;
    int m_failed = 0;
    QMap<int, ST_MSGThermalSnapInfo *> m_tasks; // queued task id -> its record copy (owned)
    QMap<Piclab *, ST_MSGThermalSnapInfo> m_cards;
    QStringList m_channelUids;
    QString m_exportFolder;
    QString m_folderForTest;
    QSet<QString> m_exportPaths; // the files given to this export's pictures
    int m_exportPage = 1;
    // The export's own count and pages, from its first answer: the analysis
    // manager's paging is shared with every other page's requests.
    int m_exportTotal = 0;
    int m_exportPageCount = 0;
    bool m_isExporting = false;
    int m_exportSucceeded = 0;
    int m_exportFailed = 0;
    DevProgressDialog *m_progressDialog = nullptr;
    CarBigImageWidget *m_bigPicture = nullptr;
    QStringList m_tipsAsked;

    QLabel *m_deviceText = nullptr;
    ZqTreeView *m_treeView = nullptr;
    QLabel *m_timeText = nullptr;
    QDateTimeEdit *m_dateTimeEditStart = nullptr;
    QDateTimeEdit *m_dateTimeEditEnd = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonFind = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    ZqFlowView *m_widgetSnap = nullptr;
    ZqPageToolView *m_snapPage = nullptr;
};
