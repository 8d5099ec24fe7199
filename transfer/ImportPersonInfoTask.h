#pragma once

#include "ImportPersonTask.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariant>

class QEventLoop;
class QTimer;

// Imports persons into the face libraries from a person workbook or from a
// folder of face pictures whose file names carry the persons' data. It
// reads and checks every row, creates missing libraries and person types,
// uploads each accepted face through the file-transfer service, adds the
// persons in batches of 30 and writes a result workbook with one verdict
// per person into a private temporary folder. A row without a picture adds
// a person without a face (as an export writes him), and the genders the
// platform stores as unknown (0 and 3) are taken as they are, so that an
// exported workbook imports again unchanged.
//
// Counting: every row gets exactly one verdict (settle), and only there
// are the counts kept: succeeded when the platform stored the person,
// failed when it was refused (by the checks, its upload or the platform).
// An add request that timed out or lost its session is settled by what
// the platform holds afterwards, never by the time-out alone: a row counts
// as stored only when the platform holds a person under its number with
// the picture that row uploaded (for a row without a picture: no face, its
// name and library), and every stored person counts for one row only. A
// cancelled run gives the rows never tried a "not tried" row and no count. The
// progress (importProgress) runs once over the whole import: a row's
// upload is its first half, its verdict the second. The pictures of rows
// that were not stored are removed from the platform at the end.
//
// Threads: everything of a run happens on the task's own thread. The
// transfer results are posted to a receiver that lives on that thread, and
// the watchdog timer lives there too, so the run's state has one owner and
// needs no lock. The signals reach the windows queued. The run never waits
// for the GUI thread, so the GUI thread may wait for the run; it need not:
// cancel() ends a run soon (the request going on is still answered) and the
// owner lets the task delete itself when its thread ends.
class ImportPersonInfoTask : public ImportPersonTask
{
    Q_OBJECT

public:
    static constexpr int kBatchSize = 30;
    static constexpr int kWatchdogMs = 20000;
    // Pictures of more decoded pixel data (4 bytes a pixel) are refused.
    static constexpr qint64 kMaxPictureBytes = 2097152;

    explicit ImportPersonInfoTask(QObject *creator = nullptr);
    ~ImportPersonInfoTask() override;

    void setImportImage(bool isImage) override;
    void setFilePath(const QString &path) override;
    QString resultPath() const { return m_resultPath; }

    // Test seam: a shorter watchdog.
    static void setWatchdogInterval(int ms);
    static int watchdogInterval();

protected:
    void run() override;

private:
    friend class ImportTransferReceiver;

    struct Person {
        OstrelPerson record;
        QString picture; // column G as read
        QString libraryText; // column F as read
        QString typeText; // column E as read
        QString genderText; // column B as read
        // The picture's name on the platform once its upload has begun.
        QString remoteName;
        bool isUploaded = false;
        bool hasVerdict = false;
        bool isStored = false; // the platform holds him
        // Column F names libraries that do not exist yet.
        bool isLibraryToCreate = false;
        // Column D held a number too large for the workbook to keep exact.
        bool isNumberInexact = false;
    };
    // KPTClientAIManager::parsePersonGroupPath without creating: a library
    // of the path is missing.
    static constexpr int kLibraryMissing = -5;
    // The path resolution's answer when the platform refused a library.
    static constexpr int kLibraryNotMade = -4;
    // The platform's answers for a person whose identity number is taken.
    static constexpr int kNumberTaken = -3292;
    static constexpr int kInvalidParameter = -7009;
    // The SDK's codes of a request whose answer never came: the platform
    // may have acted on it all the same.
    static constexpr int kNoAnswerInTime = -4010;
    static constexpr int kSessionLost = -4011;

    // Creates the missing libraries of a person about to be added; false
    // (with the person's failure row) when that fails.
    bool createLibrary(int index);
    // Types the workbook names that the platform lacks stand under codes
    // from kPendingTypeBase down until a person of theirs is about to be
    // added: createType then makes the type (once) and gives the person its
    // code; false (with the person's failure row) when that fails.
    static constexpr int kPendingTypeBase = -1000;
    int pendingType(const QString &name);
    bool createType(int index);
    // Whether the platform holds a person with exactly this number.
    bool isNumberStored(const QString &number);
    // A person the platform holds, with the pictures of his faces.
    struct StoredPerson {
        OstrelPerson record;
        QSet<QString> faces;
    };
    // The persons the platform holds under exactly this number (its filter
    // matches a part of the number), page by page.
    QList<StoredPerson> storedWithNumber(const QString &number);
    // Whether the stored person is the one this row sent.
    bool isSentBy(const StoredPerson &stored, int index) const;

    bool getPersonData(QList<QVariantList> &rows, QVariantList &header);
    void getValidityDate();
    void parseTypeLegend(const QString &cell);
    int addPersonType(const QString &name, int proposedId);
    int getTypeId(const QString &name);
    void organizePersonLine(const QVariantList &row);
    bool isValidity(int index, QString &reason);
    void dataUpload(QObject *receiver);
    bool uploadPicture(int index, QObject *receiver);
    void processTransEvent(QEvent *event);
    void importPerson(int index);
    // The row's one verdict: stored (succeeded) or not (failed, for
    // reason). A row that has one keeps it.
    void settle(int index, bool isStored, const QString &reason, const QString &libraryText = QString());
    void reportProgress();
    void settleIfDone();
    void sendAddPersons();
    // An add whose answer never came: each person by whether the platform
    // now holds him.
    void settleUnanswered(const QList<int> &batch, const QString &reason);
    void importTimeout();
    void appendResultRow(int index, const QString &verdict, const QString &libraryText);
    // The uploads of rows that were not stored go from the platform.
    void removeUnclaimedUploads();
    void setResult();
    void armWatchdog();
    void finish();

    QString m_sourcePath;
    QString m_resultPath;
    QString m_folder;
    bool m_isImageMode = false;

    QList<Person> m_persons;
    QList<int> m_pending; // uploaded, waiting to be added
    int m_uploaded = 0; // rows whose picture is uploaded and who have no verdict yet
    // Uploads under way: transfer task id -> person index.
    QHash<int, int> m_uploads;
    QList<QVariantList> m_resultRows;
    QMap<int, QString> m_types; // code -> translated name
    QMap<int, QString> m_libraries; // id -> name
    QMap<int, int> m_typeTranslation; // workbook code -> platform or pending code
    QMap<int, QString> m_pendingTypes; // pending code -> name, not made yet
    QMap<int, int> m_createdTypes; // pending code -> the platform's code
    QList<int> m_genders;
    // The persons stored for a row of this run: each answers for one row.
    QSet<int> m_claimedIds;
    // The workbook's own header row, kept in the result workbook.
    QVariantList m_header;
    int m_total = 0;
    int m_succeeded = 0;
    int m_failed = 0;
    bool m_isAdding = false;
    bool m_isFinished = false;
    bool m_isLibraryCreated = false;
    QString m_refusal; // why the whole workbook or folder was refused
    QTimer *m_watchdog = nullptr; // lives on the task's thread during a run
    QEventLoop *m_loop = nullptr;
    // The client's person types (code and name) when the task was made, on
    // the creating thread, and the types the run adds: the result
    // workbook's legend, read on the task's thread without touching the
    // client's cache, which belongs to the GUI thread.
    QList<QPair<int, QString>> m_typeLegend;
};
