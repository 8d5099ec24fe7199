#pragma once

#include "DevProgressDialog.h"
#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The person export dialog of the face library page: the empty person
// template, or the persons of the selected library and every library below
// it with their faces. Each face is downloaded into "pic/<library path>/"
// beside the chosen workbook, one folder per library, and the workbook
// lists one row per person with a face, column G naming the picture
// relative to the workbook, so that workbook and folder import again as
// they are. GUI thread only; the downloads run on the file-transfer
// service and report here.
class ExportPersons : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kWatchdogMs = 20000;
    static constexpr int kPageSize = 10000;

    explicit ExportPersons(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void showDialog();

    // Test seams: a shorter watchdog and smaller query pages.
    static void setWatchdogInterval(int ms);
    static void setPageSize(int size);

    // The header row with the type legend of the cached person types.
    static QVariantList getHeaderRow();

    QPushButton *templateButton() const { return m_pushButtonTemplet; }
    QPushButton *exportButton() const { return m_pushButtonExport; }
    QList<QVariantList> rows() const { return m_rows; }
    int leftOut() const { return m_nLeftOut; }

public slots:
    // The libraries to export: id (as text) -> path the page shows. The
    // library whose parent is not among them is the export's top.
    void setLibraries(const QVariantMap &libraries);
    void on_pushButtonExportPersonsTemplet_clicked();
    void on_pushButtonExportPersons_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtoncancel_clicked();
    void importTimeout();
    void wirteExcel();
    // Gives up the downloads still going (their persons are left out) and
    // writes the workbook with what came.
    void stopDownloads();

signals:
    // A template, or an export in which every person got a row with a face.
    void exportSuccess();
    // An export that left persons out or lost pictures: rows written and
    // persons without a face in the workbook.
    void exportIncomplete(int rowsWritten, int leftOut);

protected:
    bool event(QEvent *event) override;
    // The face page shows it with show(): it still opens over the page.
    void showEvent(QShowEvent *event) override;

private:
    struct Download {
        int personId;
        QString column; // column G
    };

    void buildForm();
    QString exportPath(int libraryId) const;
    void downloadPic(const QString &picture, const OstrelPerson &person);
    void addExportRow(int personId, const QString &column);
    void settleIfDone();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QPushButton *m_pushButtonTemplet = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    QPushButton *m_pushButtoncancel = nullptr;
    QFrame *m_line = nullptr;

    QList<int> m_libraryIds;
    QHash<int, OstrelPerson> m_persons;
    QHash<int, Download> m_downloads; // transfer task id -> download
    QList<QVariantList> m_rows;
    QString m_targetPath;
    int m_nTotal = 0;
    int m_nDone = 0;
    int m_nFailed = 0;
    int m_nLeftOut = 0;
    bool m_isRunning = false;
    QPointer<DevProgressDialog> m_progress;
    QTimer *m_watchdog = nullptr;
};
