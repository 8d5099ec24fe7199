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
// lists one row per person, column G naming the picture relative to the
// workbook (empty for a person without a face), so that workbook and
// folder import again as they are.
//
// The export is built in a hidden folder of its own beside the workbook
// (kPartPrefix) and moved into place only when the workbook is written:
// the pictures its rows name, then the workbook. What else the folder holds
// (downloads given up) goes with it. A folder left by an export that never
// ended (the program was killed) is removed by the next export into the
// same folder, and one left by a closed dialog at once.
//
// GUI thread only; the downloads run on the file-transfer service and
// report here.
class ExportPersons : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kWatchdogMs = 20000;
    static constexpr int kPageSize = 10000;

    // The name of an export's folder under construction starts so.
    static constexpr const char *kPartPrefix = ".corvane-export-";

    explicit ExportPersons(QWidget *parent = nullptr);
    // An export still running is given up and its folder removed.
    ~ExportPersons() override;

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
    // A template, or an export in which every person got a row and every
    // face its picture.
    void exportSuccess();
    // An export that left persons out or lost pictures: rows written and
    // persons left out of the workbook.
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

    // Folders of earlier exports into folder that never ended.
    static void removeLeftParts(const QString &folder);
    // Moves the written workbook and the pictures its rows name from the
    // part folder into place; false when one cannot, the pictures moved
    // before it taken out again and no workbook placed.
    bool placeExport(const QString &workbook);
    void removePart();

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
    QStringList m_pictures; // downloaded, relative to the workbook
    QString m_targetPath;
    QString m_partFolder; // the export under construction
    int m_nTotal = 0;
    int m_nDone = 0;
    int m_nFailed = 0;
    int m_nLeftOut = 0;
    bool m_isRunning = false;
    QPointer<DevProgressDialog> m_progress;
    QTimer *m_watchdog = nullptr;
};
