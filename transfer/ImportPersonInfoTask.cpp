#include "ImportPersonInfoTask.h"

#include "AppTranslationHelper.h"
#include "BoundedImageReader.h"
#include "ExcelHelper.h"
#include "FileTransStateChangedEvent.h"
#include "ImageScaleThread.h"
#include "ImportTransferReceiver.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "PersonWorkbook.h"
#include "TransTaskInfo.h"
#include "TransferEventForwarder.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {
std::atomic<int> g_watchdogMs { ImportPersonInfoTask::kWatchdogMs };
} // namespace

ImportPersonInfoTask::ImportPersonInfoTask(QObject *creator)
    : ImportPersonTask(nullptr)
{
    Q_UNUSED(creator)
    QVector<Node> nodes;
    KptClient::getInstance()->getPersonTypeList(nodes);
    for (const Node &node : qAsConst(nodes))
        m_typeLegend.append({ node.id, node.name });
}

// Normally the task is deleted once its thread has ended; deleting it
// earlier cancels the run and waits for it.
ImportPersonInfoTask::~ImportPersonInfoTask()
{
    cancel();
    wait();
}

void ImportPersonInfoTask::setImportImage(bool isImage)
{
    m_isImageMode = isImage;
}

void ImportPersonInfoTask::setFilePath(const QString &path)
{
    m_sourcePath = path;
}

void ImportPersonInfoTask::setWatchdogInterval(int ms)
{
    g_watchdogMs = ms;
}

int ImportPersonInfoTask::watchdogInterval()
{
    return g_watchdogMs;
}

void ImportPersonInfoTask::run()
{
    QList<QVariantList> rows;
    QVariantList header;
    // Transfer results arrive on the GUI thread; the forwarder posts them
    // to the receiver here, so that they are handled on this thread.
    ImportTransferReceiver receiver(this);
    auto *forwarder = new TransferEventForwarder(&receiver);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QEventLoop loop;
    m_watchdog = &watchdog;
    m_loop = &loop;
    connect(&watchdog, &QTimer::timeout, &receiver, [this] { importTimeout(); });

    if (getPersonData(rows, header) && !isCancelled()) {
        getValidityDate();
        if (!m_isImageMode && header.size() > 4)
            parseTypeLegend(header.at(PersonWorkbook::TypeCode).toString().trimmed());
        if (!m_isImageMode)
            m_header = header.mid(0, PersonWorkbook::kColumnCount);
        for (const QVariantList &row : qAsConst(rows)) {
            if (isCancelled())
                break;
            organizePersonLine(row);
        }
        emit refreshTree();
        qInfo() << "ImportPersonInfoTask::dataProcess persons" << m_persons.size();
        m_total = m_persons.size();
        if (m_total == 0) {
            qInfo() << "ImportPersonInfoTask::run  No personToAdd";
        } else if (!isCancelled()) {
            reportProgress();
            dataUpload(forwarder);
            if (!m_isFinished && !isCancelled()) {
                // Armed once the uploads are queued, so that uploads that all
                // stay silent still end the run.
                armWatchdog();
                loop.exec();
            }
        }
    }
    watchdog.stop();
    finish();
    forwarder->detach();
    m_watchdog = nullptr;
    m_loop = nullptr;
    if (isCancelled()) {
        qInfo() << "ImportPersonInfoTask::run cancelled:" << m_succeeded << "of" << m_total
                << "persons added," << m_failed << "refused";
        // The operator stopped it: the rows never tried say so in the
        // result, uncounted.
        for (int i = 0; i < m_persons.size(); ++i) {
            if (!m_persons.at(i).hasVerdict)
                appendResultRow(i, tr("TK_ImportNotTriedRow"), QString());
        }
    }
    removeUnclaimedUploads();
    qInfo() << "ImportPersonInfoTask : exportPath";
    setResult();
    emit importSummary(m_succeeded, m_failed, m_refusal);
    emit exportPath(m_resultPath);
}

bool ImportPersonInfoTask::getPersonData(QList<QVariantList> &rows, QVariantList &header)
{
    const QFileInfo source(m_sourcePath);
    if (!m_isImageMode) {
        QFile file(m_sourcePath);
        if (!source.isFile() || !file.open(QIODevice::ReadOnly)) {
            qWarning() << "ImportPersonInfoTask::getPersonData : loadfile fail" << m_sourcePath;
            m_refusal = tr("TK_ImportFileUnreadable");
            return false;
        }
        file.close();
        bool isRead = false;
        rows = ExcelHelper::getInstance()->getExcelList(m_sourcePath, header, &isRead);
        m_folder = source.absolutePath();
        // Refused as a whole before any type or library is created.
        if (!isRead)
            m_refusal = tr("TK_ImportFileUnreadable");
        else if (header.isEmpty() || rows.isEmpty())
            m_refusal = tr("TK_ImportNoPersonRows");
        else if (header.size() < PersonWorkbook::kColumnCount)
            m_refusal = tr("TK_ImportColumnsMissing");
        if (!m_refusal.isEmpty()) {
            qWarning() << "ImportPersonInfoTask::getPersonData refused" << m_sourcePath << m_refusal;
            rows.clear();
            return false;
        }
        return true;
    }
    if (!source.isDir()) {
        qWarning() << "ImportPersonInfoTask::getPersonData : no folder" << m_sourcePath;
        m_refusal = tr("TK_ImportFileUnreadable");
        return false;
    }
    m_folder = source.absoluteFilePath();
    const QStringList files = QDir(m_folder).entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png") },
        QDir::Files | QDir::Readable, QDir::Name);
    qInfo() << "ImportPersonInfoTask::getPersonData" << files.size() << m_folder;
    for (const QString &name : files) {
        if (isCancelled())
            return false;
        // The batch tool's scaling step: the original goes to backup/ first,
        // and a picture that cannot be kept there stays as it was.
        ImageScaleThread job(m_folder + QLatin1Char('/') + name, 10000);
        job.setAutoDelete(false);
        bool isScaled = false;
        connect(&job, &ImageScaleThread::finished, &job, [&isScaled](bool ok) { isScaled = ok; },
            Qt::DirectConnection);
        job.run();
        if (!isScaled)
            qWarning() << "ImportPersonInfoTask::imageScaling left unscaled:" << name;
        rows.append(PersonWorkbook::pictureNameRow(name));
    }
    if (files.isEmpty()) {
        m_refusal = tr("TK_ImportNoPersonRows");
        return false;
    }
    return true;
}

void ImportPersonInfoTask::getValidityDate()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    m_types.clear();
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    if (manager->getPersonType(request, response)) {
        for (const auto &type : response.person_types)
            m_types.insert(type.first, AppTranslationHelper::getInstance()->translate(QString::fromStdString(type.second)));
    } else {
        qWarning() << "ImportPersonInfoTask::getPersonType  fail" << manager->getLastErrorString();
    }
    m_libraries.clear();
    for (const OstrelPersonGroup &group : manager->getPersonGroups())
        m_libraries.insert(group.get_id(),
            AppTranslationHelper::getInstance()->translate(QString::fromStdString(group.get_group_name())));
    // Male and female, and the two codes the platform keeps for a person
    // whose gender is not known: an export writes them as they are.
    m_genders = { 0, 1, 2, 3 };
}

void ImportPersonInfoTask::parseTypeLegend(const QString &cell)
{
    m_typeTranslation.clear();
    QList<PersonWorkbook::Type> entries;
    if (!PersonWorkbook::parseLegend(cell, entries))
        return;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    if (!manager->getPersonType(request, response))
        qWarning() << "ImportPersonInfoTask::getPersonType() getPersonType fail" << manager->getLastErrorString();
    QList<PersonWorkbook::Type> platform;
    for (const auto &type : response.person_types)
        platform.append({ type.first, QString::fromStdString(type.second) });
    for (const PersonWorkbook::Type &entry : qAsConst(entries)) {
        if (isCancelled())
            return;
        if (entry.first == 1 || entry.first == 2)
            continue;
        auto same = std::find_if(platform.cbegin(), platform.cend(),
            [&entry](const PersonWorkbook::Type &type) { return type.second == entry.second; });
        if (same != platform.cend()) {
            if (same->first != entry.first)
                m_typeTranslation.insert(entry.first, same->first);
            continue;
        }
        // Made only for a person about to be added (createType): a type no
        // accepted row uses is never created.
        const int pending = pendingType(entry.second);
        platform.append({ pending, entry.second });
        m_typeTranslation.insert(entry.first, pending);
    }
}

int ImportPersonInfoTask::pendingType(const QString &name)
{
    for (auto it = m_pendingTypes.cbegin(); it != m_pendingTypes.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    const int code = kPendingTypeBase - m_pendingTypes.size();
    m_pendingTypes.insert(code, name);
    m_types.insert(code, name);
    return code;
}

bool ImportPersonInfoTask::createType(int index)
{
    Person &person = m_persons[index];
    const int code = person.record.get_person_type_id();
    const auto pending = m_pendingTypes.constFind(code);
    if (pending == m_pendingTypes.cend())
        return true;
    int id = m_createdTypes.value(code, 0);
    if (id == 0) {
        id = addPersonType(pending.value(), -1);
        if (id < 0) {
            settle(index, false, tr("TK_TypeInvalid"), person.libraryText);
            return false;
        }
        m_createdTypes.insert(code, id);
    }
    person.record.set_person_type_code(id);
    return true;
}

int ImportPersonInfoTask::addPersonType(const QString &name, int proposedId)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelAddPersonTypeRequestMessage request;
    request.type_name = name.toStdString();
    OstrelAddPersonTypeResponseMessage response;
    if (!manager->addPersonType(request, response)) {
        qWarning() << "ImportPersonInfoTask::addPersonType() addPersonType fail,name:" << name
                   << manager->getLastErrorString();
        return proposedId;
    }
    OstrelPersonType type;
    type.set_id(response.id);
    type.set_person_type_code(response.id);
    type.set_person_type_name(name.toStdString());
    // Queued, never waited for: the GUI thread may itself be waiting for
    // this run (a page closing while it imports).
    QMetaObject::invokeMethod(
        KptClient::getInstance(), [type] { KptClient::getInstance()->addPersonType(type); },
        Qt::QueuedConnection);
    m_types.insert(response.id, name);
    // As the client's type list names it.
    m_typeLegend.append({ response.id, QCoreApplication::translate("QObject", name.toUtf8().constData()) });
    return response.id;
}

int ImportPersonInfoTask::getTypeId(const QString &name)
{
    for (auto it = m_types.cbegin(); it != m_types.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    const int id = pendingType(name);
    qInfo() << "ImportPersonInfoTask::getTypeID" << name << "made with its first person added";
    return id;
}

void ImportPersonInfoTask::organizePersonLine(const QVariantList &row)
{
    if (row.size() < PersonWorkbook::kColumnCount) {
        qInfo() << "ImportPersonInfoTask::organizePersonLine personLine col invalid";
        return;
    }
    Person person;
    OstrelPerson &p = person.record;
    p.set_id(-99999);
    p.set_name(row.at(PersonWorkbook::Name).toString().trimmed().toStdString());
    // Only a number is a gender: an empty cell or a word is not "unknown".
    bool isNumber = false;
    person.genderText = row.at(PersonWorkbook::Gender).toString().trimmed();
    const int gender = person.genderText.toInt(&isNumber);
    p.set_gender(isNumber ? gender : -1);
    p.set_birthday(PersonWorkbook::birthdayText(row.at(PersonWorkbook::Birthday)).toStdString());
    p.set_certificate_no(PersonWorkbook::numberText(row.at(PersonWorkbook::Number)).toStdString());
    person.isNumberInexact = ExcelHelper::mayHaveLostDigits(row.at(PersonWorkbook::Number));
    int type = 0;
    if (m_isImageMode) {
        type = getTypeId(row.at(PersonWorkbook::TypeCode).toString().trimmed());
    } else {
        type = row.at(PersonWorkbook::TypeCode).toString().trimmed().toInt();
        type = m_typeTranslation.value(type, type);
    }
    p.set_person_type_code(type);
    person.typeText = row.at(PersonWorkbook::TypeCode).toString().trimmed();
    person.libraryText = row.at(PersonWorkbook::Library).toString().trimmed();
    int groupId = -1;
    if (!person.libraryText.isEmpty()) {
        // Missing libraries are created only for persons about to be added
        // (createLibrary), so that refused rows leave no trace.
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        int id = -1;
        const int resolved = manager->parsePersonGroupPath(person.libraryText, id, QStringLiteral("/"), false);
        if (resolved == 0) {
            groupId = id;
            m_libraries.insert(id, person.libraryText.section(QLatin1Char('/'), -1));
        } else if (resolved == kLibraryMissing) {
            person.isLibraryToCreate = true;
        }
    }
    p.set_person_group_id(groupId);
    person.picture = row.at(PersonWorkbook::Picture).toString().trimmed();
    p.set_certificate_type(1);
    p.set_address(row.at(PersonWorkbook::Remark).toString().trimmed().toStdString());
    m_persons.append(person);
}

bool ImportPersonInfoTask::isValidity(int index, QString &reason)
{
    const Person &person = m_persons.at(index);
    const OstrelPerson &p = person.record;
    QStringList reasons;
    if (p.get_name().empty())
        reasons << tr("TK_NameEmpty");
    if (!m_genders.contains(p.get_sex()))
        reasons << tr("TK_GenderInvalid");
    if (p.get_certificate_number().empty())
        reasons << tr("TK_NumberEmpty");
    else if (person.isNumberInexact)
        reasons << tr("TK_NumberDigitsLost");
    else if (isNumberStored(QString::fromStdString(p.get_certificate_number())))
        reasons << tr("TK_NumberExists");
    if (!m_types.contains(p.get_person_type_id()))
        reasons << tr("TK_TypeInvalid");
    if (!person.isLibraryToCreate && !m_libraries.contains(p.get_person_group_id()))
        reasons << tr("TK_GroupInvalid");
    const QString path = m_folder + QLatin1Char('/') + person.picture;
    // A picture must lie inside the workbook's folder; a row without one
    // is a person without a face, with no picture to check.
    const bool hasPicture = !person.picture.isEmpty();
    if (hasPicture && (!LocalFileNames::isInside(m_folder, path) || !QFileInfo(path).isFile())) {
        reasons << tr("TK_PicPathInvalid");
    } else if (hasPicture) {
        const QSize size = BoundedImageReader::size(path);
        if (!size.isValid())
            reasons << tr("TK_PicLoadFail");
        else if (qint64(size.width()) * size.height() * 4 > kMaxPictureBytes)
            reasons << tr("TK_PicTooBig");
        else if (BoundedImageReader::read(path).isNull())
            reasons << tr("TK_PicLoadFail");
    }
    reason = reasons.join(QLatin1Char('/'));
    return reasons.isEmpty();
}

void ImportPersonInfoTask::dataUpload(QObject *receiver)
{
    for (int i = 0; i < m_persons.size() && !m_isFinished && !isCancelled(); ++i) {
        QString reason;
        if (isValidity(i, reason)) {
            if (m_persons.at(i).picture.isEmpty())
                importPerson(i); // nothing to upload
            else
                uploadPicture(i, receiver);
            continue;
        }
        settle(i, false, reason, m_persons.at(i).libraryText);
        settleIfDone();
    }
    qInfo() << "ImportPersonInfoTask::dataUpload";
}

bool ImportPersonInfoTask::uploadPicture(int index, QObject *receiver)
{
    const QString source = m_folder + QLatin1Char('/') + m_persons.at(index).picture;
    if (BoundedImageReader::read(source).isNull()) {
        settle(index, false, tr("TK_FileError"));
        settleIfDone();
        return false;
    }
    QString local;
    QString remote;
    if (!KPTClientAIManager::copyToLocalRegistDir(source, QStringLiteral("defaultPackage"), local, remote)) {
        qWarning() << "copyToLocalRegistDir fail" << source;
        settle(index, false, tr("TK_UploadFailed"));
        settleIfDone();
        return false;
    }
    TransTaskInfo task;
    task.init(KptClient::getInstance()->getLoginHandle(), { qMakePair(local, remote) }, 1, receiver, nullptr);
    m_persons[index].remoteName = remote;
    m_uploads.insert(task.taskId, index);
    KPTClientFileTranser::getInstance()->addTransTask(task);
    return true;
}

void ImportPersonInfoTask::processTransEvent(QEvent *event)
{
    auto *state = static_cast<FileTransStateChangedEvent *>(event);
    const auto upload = m_uploads.constFind(state->m_nTaskId);
    if (m_isFinished || upload == m_uploads.cend())
        return;
    // Every sign of life of the uploads gives them the watchdog's time
    // again; adding has its own time-out per request.
    armWatchdog();
    if (state->m_nProgress == 100 && state->m_nFileIndex == state->m_nFileCount) {
        const int index = upload.value();
        m_uploads.erase(upload);
        importPerson(index);
    } else if (state->m_nProgress == -1) {
        qWarning() << "ImportPersonInfoTask fail" << state->m_nTaskId;
        const int index = upload.value();
        m_uploads.erase(upload);
        settle(index, false, tr("TK_TransFailed"));
        settleIfDone();
    }
}

void ImportPersonInfoTask::importPerson(int index)
{
    if (index < 0 || index >= m_persons.size()) {
        qWarning() << "ImportPersonInfoTask::importPerson fail:" << index;
        return;
    }
    Person &person = m_persons[index];
    person.record.set_face_picture_url(person.remoteName.toStdString());
    person.isUploaded = true;
    ++m_uploaded;
    m_pending.append(index);
    reportProgress();
    settleIfDone();
}

void ImportPersonInfoTask::settle(int index, bool isStored, const QString &reason, const QString &libraryText)
{
    if (index < 0 || index >= m_persons.size() || m_persons.at(index).hasVerdict)
        return;
    m_persons[index].isStored = isStored;
    if (isStored)
        ++m_succeeded;
    else
        ++m_failed;
    if (m_persons.at(index).isUploaded)
        --m_uploaded;
    appendResultRow(index,
        isStored ? tr("TK_Success") : tr("TK_Fail") + QLatin1Char('(') + reason + QLatin1Char(')'),
        libraryText);
    reportProgress();
}

void ImportPersonInfoTask::reportProgress()
{
    // The bar first: a window that shows both has it in step when the
    // counts come.
    emit importProgress(2 * (m_succeeded + m_failed) + m_uploaded, 2 * m_total);
    emit transResult(m_total, m_failed, m_succeeded);
}

void ImportPersonInfoTask::settleIfDone()
{
    if (!m_isFinished && !m_isAdding && m_uploads.isEmpty()
        && m_total <= m_succeeded + m_failed + m_pending.size())
        sendAddPersons();
}

void ImportPersonInfoTask::sendAddPersons()
{
    qInfo() << "ImportPersonInfoTask::sendAddPersons";
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // In the workbook's order, whatever order the uploads finished in: a
    // repeated certificate is then refused on its later row.
    QList<int> pending = m_pending;
    std::sort(pending.begin(), pending.end());
    m_pending.clear();
    m_isAdding = true;
    // Every upload has ended: the watchdog's work is done. An add request
    // is bounded by its own time-out, and what it left open is asked of
    // the platform (settleUnanswered), so the adding is never cut short.
    if (m_watchdog)
        m_watchdog->stop();
    for (int first = 0; first < pending.size(); first += kBatchSize) {
        if (isCancelled())
            break; // the batches not sent are not counted
        QList<int> batch;
        for (int index : pending.mid(first, kBatchSize)) {
            if (createType(index) && createLibrary(index))
                batch.append(index);
        }
        // A cancel that came while a type or library was being made.
        if (isCancelled())
            break;
        if (batch.isEmpty())
            continue;
        OstrelAddPersonsRequestMessage request;
        std::vector<OstrelPerson> persons;
        for (int index : batch)
            persons.push_back(m_persons.at(index).record);
        request.setPersonInfoList(persons);
        OstrelAddPersonsResponseMessage response;
        if (!manager->addPersons(request, response)) {
            const int code = manager->getLastResult();
            const QString reason = manager->getLastErrorString();
            qWarning() << "ImportPersonInfoTask::slotAddPersons addpersons fail" << code << reason;
            if (code == kNoAnswerInTime || code == kSessionLost) {
                settleUnanswered(batch, reason);
            } else {
                for (int index : batch)
                    settle(index, false, reason);
            }
        } else {
            // The answer lists one id or result code per person, in request
            // order, so each verdict goes to its own row.
            for (int i = 0; i < batch.size(); ++i) {
                const int id = i < int(response.ids.size()) ? response.ids.at(i) : 0;
                if (id >= 1) {
                    m_claimedIds.insert(id);
                    settle(batch.at(i), true, QString());
                } else {
                    qWarning() << "ImportPersonInfoTask::slotAddPersons fail errcode" << id;
                    // The platform answers a taken identity number with its
                    // own code (an older one with its general "invalid
                    // parameter"): say what it means.
                    const QString number
                        = QString::fromStdString(m_persons.at(batch.at(i)).record.get_certificate_number());
                    const QString reason = id == kNumberTaken || (id == kInvalidParameter && isNumberStored(number))
                        ? tr("TK_NumberExists")
                        : KPTErrorCodeTranslator::getInstance()->translateErrorCode(id);
                    settle(batch.at(i), false, reason);
                }
            }
        }
    }
    // The pages show the new libraries, types and persons.
    if (m_isLibraryCreated || !m_createdTypes.isEmpty() || m_succeeded > 0)
        emit refreshTree();
    finish();
}

bool ImportPersonInfoTask::createLibrary(int index)
{
    Person &person = m_persons[index];
    if (!person.isLibraryToCreate)
        return true;
    int id = -1;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const int resolved = manager->parsePersonGroupPath(person.libraryText, id);
    if (resolved != 0) {
        // A library the platform refused to make says why (a right the user
        // lacks on its parent, say).
        const QString reason = resolved == kLibraryNotMade
            ? tr("TK_LibraryNotCreated") + manager->getLastErrorString()
            : tr("TK_GroupInvalid");
        settle(index, false, reason, person.libraryText);
        return false;
    }
    person.isLibraryToCreate = false;
    person.record.set_person_group_id(id);
    m_isLibraryCreated = true;
    return true;
}

bool ImportPersonInfoTask::isNumberStored(const QString &number)
{
    return !storedWithNumber(number).isEmpty();
}

QList<ImportPersonInfoTask::StoredPerson> ImportPersonInfoTask::storedWithNumber(const QString &number)
{
    constexpr int kPageSize = 200;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    QList<StoredPerson> found;
    for (int page = 1;; ++page) {
        OstrelGetPersonRequestMessage request;
        request.setCertificateNo(number.toStdString());
        request.page_num = page;
        request.page_size = kPageSize;
        OstrelGetPersonResponseMessage response;
        if (!manager->getPerson(request, response)) {
            qWarning() << "ImportPersonInfoTask::storedWithNumber" << manager->getLastErrorString();
            return found;
        }
        for (const OstrelPerson &person : response.getPersonList()) {
            if (QString::fromStdString(person.get_certificate_number()) != number)
                continue;
            StoredPerson stored { person, {} };
            if (!person.get_face_picture_url().empty())
                stored.faces.insert(QString::fromStdString(person.get_face_picture_url()));
            const auto faces = response.person_faces.find(person.get_id());
            if (faces != response.person_faces.end()) {
                for (const std::string &face : faces->second)
                    stored.faces.insert(QString::fromStdString(face));
            }
            found.append(stored);
        }
        if (response.getPersonList().empty() || page >= response.paging.page_count)
            return found;
    }
}

bool ImportPersonInfoTask::isSentBy(const StoredPerson &stored, int index) const
{
    const Person &row = m_persons.at(index);
    // An upload's name is this row's alone: a person who names it was added
    // by this row, however often the workbook lists him.
    if (!row.remoteName.isEmpty())
        return stored.faces.contains(row.remoteName);
    const OstrelPerson &sent = row.record;
    return stored.faces.isEmpty() && stored.record.get_name() == sent.get_name()
        && stored.record.get_person_group_id() == sent.get_person_group_id();
}

void ImportPersonInfoTask::settleUnanswered(const QList<int> &batch, const QString &reason)
{
    // The platform takes a session's requests in turn, so this query is
    // answered after the add it follows was handled, however late. A
    // stored person answers for the first row of the run that sent him
    // (rows in workbook order), never for a second one.
    for (int index : batch) {
        bool isStored = false;
        const QString number = QString::fromStdString(m_persons.at(index).record.get_certificate_number());
        for (const StoredPerson &stored : storedWithNumber(number)) {
            const int id = stored.record.get_id();
            if (!m_claimedIds.contains(id) && isSentBy(stored, index)) {
                m_claimedIds.insert(id);
                isStored = true;
                break;
            }
        }
        settle(index, isStored, reason);
    }
}

// The uploads went silent: nobody is added, and every row without a
// verdict fails for it. Adding, once begun, is never cut short.
void ImportPersonInfoTask::importTimeout()
{
    qInfo() << "importTimeout";
    if (m_isFinished || m_isAdding)
        return;
    m_pending.clear();
    for (int i = 0; i < m_persons.size(); ++i)
        settle(i, false, tr("TK_Timeout"));
    finish();
}

void ImportPersonInfoTask::removeUnclaimedUploads()
{
    std::vector<std::string> names;
    for (const Person &person : qAsConst(m_persons)) {
        // A row stored keeps its picture; every other row whose upload
        // began may have left one, whole or not.
        if (!person.remoteName.isEmpty() && !person.isStored)
            names.push_back(person.remoteName.toStdString());
    }
    constexpr int kNamesPerRequest = 500;
    for (size_t first = 0; first < names.size(); first += kNamesPerRequest) {
        const auto end = names.begin() + qMin(names.size(), first + kNamesPerRequest);
        KPTClientAIManager::getInstance()->removeUploads(
            std::vector<std::string>(names.begin() + first, end));
    }
    qInfo() << "ImportPersonInfoTask::removeUnclaimedUploads" << names.size();
}

void ImportPersonInfoTask::appendResultRow(int index, const QString &verdict, const QString &libraryText)
{
    if (m_resultRows.isEmpty()) {
        // A workbook's result keeps its header as it was, legend and all,
        // so that its rows can be mended and imported again; a picture
        // folder's gets the legend of the types it used.
        QVariantList header = m_header.isEmpty() ? PersonWorkbook::header(m_typeLegend, true) : m_header;
        header.append(tr("TK_ImportResultColumn"));
        m_resultRows.append(header);
    }
    Person &person = m_persons[index];
    person.hasVerdict = true;
    const OstrelPerson &p = person.record;
    QString library = libraryText;
    if (library.isEmpty() && p.get_person_group_id() < 1) {
        library = person.libraryText; // a library never created
    } else if (library.isEmpty()) {
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        QString rootName;
        int rootId = -1;
        KPTClientAIManager::getRootPersonGroup(manager->getPersonGroups(), rootName, rootId);
        library = manager->getPersonGroupPath(p.get_person_group_id(), rootId);
    }
    // A workbook's row keeps its own code, which its legend explains; a
    // type never made keeps the picture name's text.
    const int type = p.get_person_type_id();
    const QString typeCell
        = !m_header.isEmpty() || m_pendingTypes.contains(type) ? person.typeText : QString::number(type);
    m_resultRows.append({ QString::fromStdString(p.get_name()), p.get_sex() < 0 ? person.genderText : QString::number(p.get_sex()),
        QString::fromStdString(p.get_birthday()), QString::fromStdString(p.get_certificate_number()),
        typeCell, library, person.picture, QString::fromStdString(p.get_address()), verdict });
}

void ImportPersonInfoTask::setResult()
{
    // A private folder of mode 0700 under an unpredictable name, so that
    // nothing planted in the shared temporary folder can be written through.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/corvane-import-XXXXXX"));
    folder.setAutoRemove(false);
    QString path;
    if (folder.isValid()) {
        const QString base = QFileInfo(m_sourcePath).fileName().section(QLatin1Char('.'), 0, 0);
        path = QStringLiteral("%1/%2_result_%3.xlsx")
                   .arg(folder.path(), base, QTime::currentTime().toString(QStringLiteral("hhmmss")));
        if (!ExcelHelper::getInstance()->setExcel(path, m_resultRows)) {
            qWarning() << "importRsFileName open fail" << path;
            path.clear();
        }
    }
    m_resultPath = path;
    m_isImageMode = false;
    qInfo() << "ImportPersonInfoTask::setResult  Result path:" << m_resultPath;
}

void ImportPersonInfoTask::armWatchdog()
{
    if (m_watchdog && !m_isAdding)
        m_watchdog->start(g_watchdogMs);
}

void ImportPersonInfoTask::finish()
{
    m_isFinished = true;
    if (!m_uploads.isEmpty()) {
        KPTClientFileTranser::getInstance()->cancelTransTask(m_uploads.keys());
        m_uploads.clear();
    }
    if (m_watchdog)
        m_watchdog->stop();
    if (m_loop)
        m_loop->quit();
}
