/*
 * Turns a selection of strangers into library persons through a small form and a chain of uploads.
 * setPersons fills the form, and the OK slot reads the start number and the group and sends each
 * person's picture through uploadPic. Transfer results come back later as events, and event()
 * passes a finished upload to addPerson, which asks the platform and waits for its answer. The
 * counters tie this together: countUp closes the batch once m_successes and m_failures add up to
 * m_total. m_batch marks the running batch, so it must change whenever m_persons or the counters
 * are replaced.
 */
#include "TempLibBatchAdd.h"

#include "DevProgressDialog.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "StyleType.h"
#include "TempLibMainWidget.h"
#include "TransTaskInfo.h"
#include "LibraryPrivilege.h"
#include "ZqTabsComboWidget.h"
#include "ZqTreeView.h"
#include "ZqTreeViewComboBox.h"

#include <AppTranslationHelper.h>

#include <QComboBox>
#include <QDate>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// The number after the last one a batch gave, kept for the next batch.
constexpr char kNextNumberKey[] = "TempLib/nextStartNumber";
// The platform's answer for an identity number another person has.
constexpr int kNumberTakenCode = -3292;
// Tries for one person, not for the batch: after 50 taken numbers in a row that person counts as a
// failure, and the next person goes on from the number reached.
constexpr int kNumberTries = 50;

} // namespace

TempLibBatchAdd::TempLibBatchAdd(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // The widgets must exist first: initForm ends in initTranslation, which writes into the labels
    // and buttons made here.
    buildForm();
    initForm();
}

void TempLibBatchAdd::buildForm()
{
    setObjectName(QStringLiteral("FormTempLibBatchAdd"));
    resize(401, 208);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 9, 18, 9);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/liveview/ptz_reply_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/common/close.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    m_labelStartNum = new QLabel(this);
    m_lineEditStartNum = new QLineEdit(this);
    m_lineEditStartNum->setObjectName(QStringLiteral("lineEditStartNum"));
    m_labelType = new QLabel(this);
    m_labelType->setObjectName(QStringLiteral("labelType"));
    m_comboBoxPersonType = new QComboBox(this);
    m_comboBoxPersonType->setObjectName(QStringLiteral("comboBoxPersonType"));
    m_pushButtonAddType = new QPushButton(this);
    m_pushButtonAddType->setObjectName(QStringLiteral("pushButtonAddType"));
    m_pushButtonAddType->setIcon(QIcon(QStringLiteral(":/images/default/ai/tag_16.png")));
    m_labelPersonGroup = new QLabel(this);
    m_labelPersonGroup->setObjectName(QStringLiteral("labelPersonGroup"));
    m_comboBoxPersonGroup = new ZqTreeViewComboBox(this);
    m_comboBoxPersonGroup->setObjectName(QStringLiteral("comboBoxPersonGroup"));
    for (QWidget *w : std::initializer_list<QWidget *> { m_lineEditStartNum, m_comboBoxPersonType, m_comboBoxPersonGroup })
        w->setMinimumHeight(30);
    grid->addWidget(m_labelStartNum, 0, 0);
    grid->addWidget(m_lineEditStartNum, 0, 1, 1, 2);
    grid->addWidget(m_labelType, 1, 0);
    grid->addWidget(m_comboBoxPersonType, 1, 1);
    grid->addWidget(m_pushButtonAddType, 1, 2);
    grid->addWidget(m_labelPersonGroup, 2, 0);
    grid->addWidget(m_comboBoxPersonGroup, 2, 1, 1, 2);
    outer->addLayout(grid);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);
    auto *buttons = new QHBoxLayout;
    m_labelSelectNumber = new QLabel(this);
    m_labelSelectNumber->setObjectName(QStringLiteral("labelSelectNumber"));
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *b : { m_pushButtonOk, m_pushButtonCancel }) {
        b->setMinimumWidth(80);
        setWidgetStyle(b, ButtonDefault);
    }
    buttons->addWidget(m_labelSelectNumber);
    buttons->addStretch();
    buttons->addWidget(m_pushButtonOk);
    buttons->addWidget(m_pushButtonCancel);
    outer->addLayout(buttons);

    // These slots have the names Qt's automatic connection looks for: on_, the object name, then
    // the signal. They are connected by hand, so a call of QMetaObject::connectSlotsByName on this
    // dialog would run each of them twice per click.
    connect(m_pushButtonOk, &QPushButton::clicked, this, &TempLibBatchAdd::on_pushButtonOk_clicked);
    connect(m_pushButtonAddType, &QPushButton::clicked, this, &TempLibBatchAdd::on_pushButtonAddType_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &TempLibBatchAdd::on_pushButtonClose_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &TempLibBatchAdd::on_pushButtonCancel_clicked);
}

void TempLibBatchAdd::initForm()
{
    m_progress = new DevProgressDialog(this, false);
    // A change of the person types refills the box, which also puts the choice back on the first
    // type.
    connect(KptClient::getInstance(), &KptClient::signalPersonTypeChanged, this, &TempLibBatchAdd::initPersonTypes);
    initTranslation();
}

void TempLibBatchAdd::initTranslation()
{
    setWindowTitle(tr("FormTempLibBatchAdd"));
    m_labelTitle->setText(tr("TK_BatchEnroll"));
    m_labelStartNum->setText(tr("TK_StartNum"));
    m_labelType->setText(tr("TK_Type"));
    m_labelPersonGroup->setText(tr("TK_PersonnelArchive"));
    m_pushButtonOk->setText(tr("TK_Save"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    // The count is part of the label text, so a language change has to build it again from
    // m_persons.
    m_labelSelectNumber->setText(tr("TK_SelectedNum") + QStringLiteral(" : ") + QString::number(m_persons.size()));
}

// The list must not be empty: a batch ends in countUp, which runs only when a person is counted.
// The page returns before this call when nothing is selected.
void TempLibBatchAdd::setPersons(const QList<ST_TempGroupPerson> &persons)
{
    // After the last number a batch of this workstation gave: a second
    // batch does not start on the numbers of the first.
    m_lineEditStartNum->setText(QString::number(QSettings().value(QLatin1String(kNextNumberKey), 0).toInt()));
    showInCenter();
    // Uploads still running for an earlier selection end in nothing.
    ++m_batch;
    m_tasks.clear();
    m_persons = persons;
    initPersonTypes();
    initPersonGroups();
    m_labelSelectNumber->setText(tr("TK_SelectedNum") + QStringLiteral(" : ") + QString::number(m_persons.size()));
}

// Each item's data is the type code, which addPerson reads back from the current item; the
// translated text is only for show.
void TempLibBatchAdd::initPersonTypes()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    // Emptied before the request, so a failed one leaves an empty box and not the types of an
    // earlier fill.
    m_comboBoxPersonType->clear();
    if (!manager->getPersonType(request, response)) {
        qDebug() << "getPersonType fail " << manager->getLastErrorString();
        return;
    }
    for (const auto &type : response.person_types)
        m_comboBoxPersonType->addItem(AppTranslationHelper::translate(type.second.c_str()), type.first);
}

void TempLibBatchAdd::initPersonGroups()
{
    m_comboBoxPersonGroup->clear();
    m_comboBoxPersonGroup->setMaxVisibleItems(25);
    QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    if (nodes.isEmpty())
        return;
    // Strangers are enrolled only into libraries the user may add to.
    for (Node &node : nodes) {
        // A group without the right is disabled and not dropped, so the tree keeps its shape.
        if (!grantsOperations(node.privilege, LibraryAdd))
            node.enabled = false;
    }
    auto *tree = new ZqTreeView(this);
    tree->clearItemData();
    tree->appendItemData(nodes, true);
    tree->expandAllNodes();
    // QComboBox::setView gives the view the box's current model, so the tree's model must be in
    // the box first. The other way round the tree would lose its own.
    m_comboBoxPersonGroup->setModel(tree->model());
    // The combo box owns its view and deletes the one it replaces.
    m_comboBoxPersonGroup->setView(tree);
    // Kept because the OK slot reads the chosen node from the tree; the box itself knows just a
    // row number.
    m_groupTree = tree;
}

void TempLibBatchAdd::on_pushButtonAddType_clicked()
{
    if (!m_typeEditor)
        m_typeEditor = new ZqTabsComboWidget(this);
    // Screen coordinates of the point just below the button's left edge.
    m_typeEditor->move(m_pushButtonAddType->mapToGlobal(QPoint(0, m_pushButtonAddType->height())));
    m_typeEditor->showPersonTypes();
}

void TempLibBatchAdd::on_pushButtonOk_clicked()
{
    const QString text = m_lineEditStartNum->text();
    if (text.isEmpty()) {
        m_lineEditStartNum->clear();
        m_lineEditStartNum->setPlaceholderText(tr("TK_StrCanNotEmpty"));
        return;
    }
    // The pattern covers the whole text, including a trailing line break, which a plain dollar
    // sign would let pass. Nine digits give at most 999999999, which fits an int, so toInt cannot
    // overflow.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,9}\\z"));
    if (!digits.match(text).hasMatch()) {
        // A line edit shows its placeholder only while it is empty, so the refused text has to go
        // for the hint to be seen.
        m_lineEditStartNum->clear();
        m_lineEditStartNum->setPlaceholderText(tr("TK_OnlyInputNumber"));
        return;
    }
    m_startNumber = text.toInt();
    // Group 1 stays in force when there is no tree or the tree has no current item.
    m_personGroupId = 1;
    if (m_groupTree) {
        // The box's current index is a row below its root index. Turned into a model index and
        // made current in the tree, it lets getCurrentItemData return the node with the group id.
        const QModelIndex index = m_comboBoxPersonGroup->model()->index(
            m_comboBoxPersonGroup->currentIndex(), 0, m_comboBoxPersonGroup->rootModelIndex());
        if (index.isValid())
            m_groupTree->setCurrentIndex(index);
        Node node;
        if (m_groupTree->getCurrentItemData(node))
            m_personGroupId = node.id;
    }
    // A new batch number before the counters restart: a result from an earlier run must not be
    // counted in this one.
    ++m_batch;
    m_tasks.clear();
    m_successes = 0;
    m_failures = 0;
    m_total = m_persons.size();
    // Started before the loop, because a person without a face is counted inside it, and countUp
    // may already update or close this window.
    m_progress->startProgress(0, m_total);
    for (int i = 0; i < m_persons.size(); ++i) {
        const QString face = TempLibMainWidget::firstFace(m_persons.at(i));
        if (face.isEmpty()) {
            // Counted, so that the batch still ends; the next person goes on.
            countFailure();
            continue;
        }
        uploadPic(KPTClientAIManager::getLocalPicPath(face), i);
    }
}

// Sends one picture on its way and returns; the outcome arrives in event(). Each early return
// counts a failure, because a person left uncounted would keep the batch from ending.
void TempLibBatchAdd::uploadPic(const QString &localPath, int index)
{
    if (localPath.isEmpty()) {
        setTips(tr("TK_UploadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        countFailure();
        return;
    }
    QString fullPath;
    QString serverPath;
    if (!KPTClientAIManager::copyToLocalRegistDir(localPath, QStringLiteral("defaultPackage"), fullPath, serverPath)) {
        qDebug() << "TempLibBatchAdd::uploadPic() fail " << localPath;
        countFailure();
        return;
    }
    // Source and target are the same file, so the copy is adjusted in place. A failed adjustment
    // is only logged, and the upload goes on.
    const bool isAdjusted = KPTClientAIManager::adjustedPicture(fullPath, fullPath);
    qDebug() << "TempLibBatchAdd::uploadPic() adjustedPicture:" << isAdjusted << fullPath;
    ST_TempGroupPerson &person = m_persons[index];
    // The uid is read before the faces are cleared and then put back with the uploaded path as its
    // one face, so that firstFace in addPerson finds the new path. m_persons is this dialog's own
    // list, so the page's persons keep the old one.
    QString serverUid;
    TempLibMainWidget::firstFace(person, &serverUid);
    person.faces.clear();
    person.faces[serverUid.toStdString()] = { serverPath.toStdString() };
    TransTaskInfo task;
    // Kind 1 is what event() compares m_nTransType with; the task holds a single pair of local and
    // server path.
    task.init(KptClient::getInstance()->m_nLoginHandle, { qMakePair(fullPath, serverPath) }, 1, this, nullptr);
    task.retryTimes = 3;
    task.timeout = 3;
    m_tasks.insert(KPTClientFileTranser::getInstance()->addTransTask(task), qMakePair(m_batch, index));
}

bool TempLibBatchAdd::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return ZqDialog::event(event);
    const auto *state = static_cast<FileTransStateChangedEvent *>(event);
    // Consumed even when unknown: results of forgotten tasks, or of another kind, end here without
    // being counted.
    if (state->m_nTransType != 1 || !m_tasks.contains(state->m_nTaskId))
        return true;
    const QPair<int, int> owner = m_tasks.value(state->m_nTaskId);
    if (owner.first != m_batch) {
        m_tasks.remove(state->m_nTaskId);
        return true;
    }
    // -1 is a failed transfer and 100 on the last file a finished one; values in between change
    // nothing.
    if (state->m_nProgress == -1) {
        qDebug() << "TempLibBatchAdd::upload fail" << state->m_nTaskId;
        m_tasks.remove(state->m_nTaskId);
        countFailure();
    } else if (state->m_nProgress == 100 && state->m_nFileIndex == state->m_nFileCount) {
        // Removed before addPerson, which may end the batch; owner is a copy and still holds the
        // index.
        m_tasks.remove(state->m_nTaskId);
        addPerson(owner.second);
    }
    return true;
}

void TempLibBatchAdd::addPerson(int index)
{
    if (index < 0 || index >= m_persons.size())
        return;
    const ST_TempGroupPerson &stranger = m_persons.at(index);
    const QString face = TempLibMainWidget::firstFace(stranger);
    if (face.isEmpty()) {
        countFailure();
        return;
    }
    OstrelPerson person;
    person.set_birthday(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    person.set_name(stranger.name);
    person.set_person_type_code(m_comboBoxPersonType->currentData().toInt());
    person.set_person_group_id(m_personGroupId);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Identity numbers are unique on the platform: a number another person
    // has is skipped for the next one, a few times at most.
    bool isAdded = false;
    // The number is raised before each try, so the one in the field is not given out itself. With
    // 100 entered and 101 taken, 101 is refused, 102 is added and the next person begins with 103.
    // An error other than a taken number ends the tries at once, since another number would not
    // help.
    for (int tries = 0; tries < kNumberTries && !isAdded; ++tries) {
        ++m_startNumber;
        person.set_certificate_no(std::to_string(m_startNumber));
        OstrelAddPersonRequestMessage request;
        request.setPerson(person);
        request.addPersonFace(face.toStdString());
        OstrelAddPersonResponseMessage response;
        isAdded = manager->addPerson(request, response);
        if (!isAdded && manager->getLastResult() != kNumberTakenCode)
            break;
    }
    // Stored after a failure as well, as the last number tried. After 102 the next batch shows 102
    // in the field and tries 103 first.
    QSettings().setValue(QLatin1String(kNextNumberKey), m_startNumber);
    if (!isAdded) {
        setTips(KPTErrorCodeTranslator::getInstance()->translateErrorCode(manager->getLastResult()), ZqMessageBoxFlowDownWidget::Warning);
        countFailure();
        return;
    }
    // Added: the stranger leaves the temporary library (a failed delete
    // leaves it there, the enrolment still counts).
    OstrelDelPersonRequestMessage drop;
    drop.setListID({ stranger.id });
    OstrelDelPersonResponseMessage dropped;
    manager->delPerson(drop, dropped);
    ++m_successes;
    countUp();
}

void TempLibBatchAdd::countFailure()
{
    ++m_failures;
    countUp();
}

// Ends the batch when both counters together reach the total: of 3 persons, 1 failure and 1
// success return early, and the next result of either kind goes on to close the windows.
void TempLibBatchAdd::countUp()
{
    m_progress->updateProgress(m_total, m_failures, m_successes);
    if (m_successes + m_failures < m_total)
        return;
    // Both windows go before the signal, because the page answers it with a tip and a reload.
    m_progress->close();
    closeDialog();
    emit batchAddFinished(m_total, m_failures, m_successes);
}

void TempLibBatchAdd::on_pushButtonClose_clicked()
{
    closeDialog();
}

void TempLibBatchAdd::on_pushButtonCancel_clicked()
{
    closeDialog();
}
