/*
 * Lets the user choose which person groups count for attendance, by moving them between a left
 * list of all groups and a right list of chosen ones. A chosen group keeps its left box, ticked
 * and disabled, and gets a second box on the right. Maps from group id to box hold this state for
 * both sides, together with separate maps of the ticked boxes. Showing the page loads the groups
 * and moves across those that already carry the capability. Moves change only the widgets and
 * maps; slot_save sends the result to the platform.
 */
#include "AttendanceList.h"

#include <FunctionPageRegistry.h>
#include <KPTClientAIManager.h>
#include <KPTClientDeviceParamManager.h>
#include <KptClient.h>
#include <PlatformValueTexts.h>
#include <StyleType.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqMessageDialog.h>

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A group belongs to the right list when its capabilities contain this code.
constexpr int kAttendanceCapability = 1;

bool hasCapability(const OstrelPersonGroup &group)
{
    const std::vector<int32_t> &codes = group.get_group_have_capabality();
    return std::find(codes.begin(), codes.end(), kAttendanceCapability) != codes.end();
}

// The height is capped at one pixel so that the layout cannot stretch the separator.
QFrame *cutLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(1);
    return line;
}

// The name "right" leads to right_16.png, right_16_disabled.png and right_16_hover.png; the hover
// picture is registered for the icon's Selected mode.
QIcon arrowIcon(const char *name)
{
    const QString base = QStringLiteral(":/images/default/attendance/%1_16").arg(QLatin1String(name));
    QIcon icon;
    icon.addFile(base + QStringLiteral(".png"), QSize(), QIcon::Normal);
    icon.addFile(base + QStringLiteral("_disabled.png"), QSize(), QIcon::Disabled);
    icon.addFile(base + QStringLiteral("_hover.png"), QSize(), QIcon::Selected);
    return icon;
}

// Returns the scroll area and hands the inner widget back through list. That widget has no layout
// yet; it gets one when its header is built on showing the page. The stretch below it keeps a
// short list at the top.
QScrollArea *listArea(QWidget *parent, const char *name, const char *contentsName, const char *listName,
    const char *layoutName, QWidget *&list)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QLatin1String(name));
    area->setWidgetResizable(true);
    // Created without a parent because setWidget makes the scroll area its owner.
    auto *contents = new QWidget;
    contents->setObjectName(QLatin1String(contentsName));
    auto *layout = new QVBoxLayout(contents);
    layout->setObjectName(QLatin1String(layoutName));
    list = new QWidget(contents);
    list->setObjectName(QLatin1String(listName));
    layout->addWidget(list);
    layout->addStretch();
    area->setWidget(contents);
    return area;
}

} // namespace

AttendanceList::AttendanceList(QWidget *parent)
    : BaseWidget(parent)
{
    // The widgets must exist first, since initForm sets their states, texts and connections.
    buildForm();
    initForm();
}

AttendanceList::~AttendanceList()
{
    // The dialog is created without a parent, so Qt's object tree does not delete it.
    delete m_dialog;
}

void AttendanceList::buildForm()
{
    setObjectName(QStringLiteral("AttendanceList"));
    setWindowTitle(QStringLiteral("Form"));
    resize(713, 433);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_6"));
    // A margin of -1 leaves the style's default at the top and bottom, while the sides get none.
    outer->setContentsMargins(0, -1, 0, -1);

    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelAttendanceList"));
    m_title->setMaximumWidth(130);
    QFrame *line = cutLine(this);
    head->addWidget(m_title);
    head->addWidget(line);
    outer->addLayout(head);
    setWidgetStyle(m_title, LabelTitleLevel2);
    setWidgetStyle(line, FrameCutLine);

    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_5"));
    auto *left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_5"));
    auto *leftHead = new QHBoxLayout;
    leftHead->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_faceLibLabel = new QLabel(this);
    m_faceLibLabel->setObjectName(QStringLiteral("labelFaceLib"));
    m_faceManage = new QPushButton(this);
    m_faceManage->setObjectName(QStringLiteral("pushButtonFaceManage"));
    m_faceManage->setIcon(QIcon(QStringLiteral(":/images/default/devconfig/nav_device.png")));
    // The jump is offered only while the person management page exists.
    m_faceManage->setVisible(FunctionPageRegistry::hasPage(AIPersonManagement));
    leftHead->addWidget(m_faceLibLabel);
    leftHead->addStretch();
    leftHead->addWidget(m_faceManage);
    left->addLayout(leftHead);
    // Sets m_personList as well, through the reference parameter, so it has to run before
    // loadPersonGroups.
    left->addWidget(listArea(this, "scrollArea", "scrollAreaWidgetContentsPerson", "widgetPerson", "verticalLayout",
        m_personList));
    // The left and right columns both have stretch 1 and share the width evenly; the arrow column
    // between them keeps its natural width.
    columns->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->setObjectName(QStringLiteral("verticalLayout_3"));
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("pushButtonAddAttendance"));
    m_add->setIcon(arrowIcon("right"));
    m_sub = new QPushButton(this);
    m_sub->setObjectName(QStringLiteral("pushButtonSubAttendance"));
    m_sub->setIcon(arrowIcon("left"));
    middle->addStretch();
    middle->addWidget(m_add);
    middle->addWidget(m_sub);
    middle->addStretch();
    columns->addLayout(middle);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_4"));
    auto *rightHead = new QHBoxLayout;
    rightHead->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_attendanceLibLabel = new QLabel(this);
    m_attendanceLibLabel->setObjectName(QStringLiteral("labelAttendanceLib"));
    // This button gets no text or click handler and is disabled in initForm, so it merely takes up
    // room in the right header.
    m_null = new QPushButton(this);
    m_null->setObjectName(QStringLiteral("pushButtonNull"));
    m_null->setMinimumHeight(28);
    rightHead->addWidget(m_attendanceLibLabel);
    rightHead->addStretch();
    rightHead->addWidget(m_null);
    right->addLayout(rightHead);
    right->addWidget(listArea(this, "scrollArea_2", "scrollAreaWidgetContentsAttendance", "widgetAttendance",
        "verticalLayout_2", m_attendanceList));
    columns->addLayout(right, 1);
    columns->addStretch();
    outer->addLayout(columns, 1);

    auto *foot = new QHBoxLayout;
    foot->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("pushButtonSave"));
    m_save->setMinimumWidth(80);
    foot->addWidget(m_save);
    foot->addStretch();
    outer->addLayout(foot);
}

void AttendanceList::initForm()
{
    m_null->setEnabled(false);
    m_null->setStyleSheet(QStringLiteral("border:none"));
    // Both arrows start disabled; the tick handlers switch them on once there is something to
    // move.
    m_add->setEnabled(false);
    m_sub->setEnabled(false);
    // Runs while the check-all boxes do not exist yet, which is why the two functions that update
    // their texts test for null.
    initTranslation();
    for (QPushButton *b : { m_save, m_add, m_sub })
        setWidgetStyle(b, ButtonDefault);
    // One dialog is created and reused for later messages; its confirm signal just closes it.
    if (!m_dialog) {
        m_dialog = new ZqMessageDialog;
        connect(m_dialog, &ZqMessageDialog::signalConfirmed, m_dialog, &QWidget::close);
    }
    // Unique connections keep a second initForm from making one click act twice.
    connect(m_faceManage, &QPushButton::clicked, this, &AttendanceList::slot_JumpFaceManage, Qt::UniqueConnection);
    connect(m_add, &QPushButton::clicked, this, &AttendanceList::slot_addAttendance, Qt::UniqueConnection);
    connect(m_sub, &QPushButton::clicked, this, &AttendanceList::slot_subAttendance, Qt::UniqueConnection);
    connect(m_save, &QPushButton::clicked, this, &AttendanceList::slot_save, Qt::UniqueConnection);
}

void AttendanceList::initTranslation()
{
    // Must be set before the two counter texts below, which are composed with this word.
    itemWord = tr("TK_Item");
    m_title->setText(tr("TK_AttendanceLib"));
    m_faceLibLabel->setText(tr("TK_FaceLib"));
    m_faceManage->setText(tr("TK_AI_PersonManage"));
    m_add->setText(tr("TK_AddItem"));
    m_sub->setText(tr("TK_Remove"));
    m_attendanceLibLabel->setText(tr("TK_AttendanceLib"));
    m_save->setText(tr("TK_Apply"));
    updatePersonCheckAllText();
    updateAttendanceCheckAllText();
    // The libraries' names in the new language; ticks stay.
    for (const QMap<int, QCheckBox *> *boxes : { &personGroupBoxes, &attendanceGroupBoxes }) {
        for (auto it = boxes->cbegin(); it != boxes->cend(); ++it) {
            // The new text comes from the stored platform name and not from the box, which already
            // shows a translation. An id without a group keeps its old text.
            if (const OstrelPersonGroup *group = groupById(it.key()))
                it.value()->setText(PlatformValueTexts::translate(QString::fromStdString(group->get_group_name())));
        }
    }
}

// The order matters: loading ticks the groups that already carry the capability, the header
// creates the right-hand layout, and slot_addAttendance, which returns early without that layout,
// then moves the ticked groups across as if the arrow had been pressed.
void AttendanceList::doAfterWidgetShow()
{
    loadPersonGroups();
    initAttendanceGroupHeader();
    slot_addAttendance(true);
}

// The box belongs to the list widget and comes back unticked and unconnected; the caller connects
// it and enters it in the maps.
QCheckBox *AttendanceList::addBox(QWidget *list, QVBoxLayout *layout, const QString &text)
{
    auto *box = new QCheckBox(list);
    box->setText(text);
    layout->addWidget(box);
    return box;
}

// The pointer leads into personGroups and is valid only until that list is loaded again. Null
// means that the id is unknown.
const OstrelPersonGroup *AttendanceList::groupById(int id) const
{
    for (const OstrelPersonGroup &group : personGroups) {
        if (group.get_id() == id)
            return &group;
    }
    return nullptr;
}

void AttendanceList::loadPersonGroups()
{
    // The check-all box and the line are created once and so stay above the group boxes.
    if (!m_personLayout) {
        m_personLayout = new QVBoxLayout(m_personList);
        personCheckAllBox = new QCheckBox(m_personList);
        personCheckAllBox->setObjectName(QStringLiteral("personCheckAll"));
        connect(personCheckAllBox, &QCheckBox::clicked, this, &AttendanceList::slot_checkAllPersonGroup);
        m_personLayout->addWidget(personCheckAllBox);
        QFrame *line = cutLine(m_personList);
        setWidgetStyle(line, FrameCutLine);
        m_personLayout->addWidget(line);
    }
    OstrelGetPersonGroupRequestMessage request;
    request.setCmd("get_person_group");
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetPersonGroupResponseMessage response;
    // If the request fails, no boxes are added and only the counter text is refreshed.
    if (KPTClientAIManager::getInstance()->getPersonGroup(request, response)) {
        personGroups = response.getPersonGroupList();
        personGroupCount = int(personGroups.size());
        for (const OstrelPersonGroup &group : personGroups) {
            QCheckBox *box = addBox(m_personList, m_personLayout,
                PlatformValueTexts::translate(QString::fromStdString(group.get_group_name())));
            // The slots listen to clicked, which setChecked does not emit, so the count and the
            // map of ticked groups have to be updated by hand here.
            if (hasCapability(group)) {
                ++checkedPersonCount;
                box->setChecked(true);
                checkedPersonGroups.insert(group.get_id(), box);
            }
            connect(box, &QCheckBox::clicked, this, &AttendanceList::slot_personGroupOperation);
            personGroupBoxes.insert(group.get_id(), box);
        }
    }
    updatePersonCheckAllText();
}

// Builds the right list's header on the first call. Its layout doubles as the sign for
// slot_addAttendance that the list can take boxes.
void AttendanceList::initAttendanceGroupHeader()
{
    if (!m_attendanceLayout) {
        m_attendanceLayout = new QVBoxLayout(m_attendanceList);
        attendanceCheckAllBox = new QCheckBox(m_attendanceList);
        attendanceCheckAllBox->setObjectName(QStringLiteral("attendanceCheckAll"));
        connect(attendanceCheckAllBox, &QCheckBox::clicked, this, &AttendanceList::slot_checkAllAttendanceGroup);
        m_attendanceLayout->addWidget(attendanceCheckAllBox);
        QFrame *line = cutLine(m_attendanceList);
        setWidgetStyle(line, FrameCutLine);
        m_attendanceLayout->addWidget(line);
    }
    updateAttendanceCheckAllText();
}

void AttendanceList::updatePersonCheckAllText()
{
    if (personCheckAllBox)
        personCheckAllBox->setText(
            QStringLiteral("%1/%2 %3").arg(checkedPersonCount).arg(personGroupCount).arg(itemWord));
}

// Counts the ticked boxes on the right, not the groups that list holds.
void AttendanceList::updateAttendanceCheckAllText()
{
    if (attendanceCheckAllBox)
        attendanceCheckAllBox->setText(QStringLiteral("%1 %2").arg(checkedAttendanceGroups.size()).arg(itemWord));
}

// Gives every ticked left group a box on the right. The left box stays ticked and in
// checkedPersonGroups, and being disabled is what marks it as already moved.
void AttendanceList::slot_addAttendance(bool)
{
    if (checkedPersonGroups.isEmpty() || !m_attendanceLayout)
        return;
    for (auto it = checkedPersonGroups.cbegin(); it != checkedPersonGroups.cend(); ++it) {
        // Already on the right; without this test each further press would add a second box for
        // the same group.
        if (!it.value()->isEnabled())
            continue;
        const OstrelPersonGroup *group = groupById(it.key());
        if (!group)
            continue;
        QCheckBox *box = addBox(m_attendanceList, m_attendanceLayout,
            PlatformValueTexts::translate(QString::fromStdString(group->get_group_name())));
        it.value()->setEnabled(false);
        attendanceGroupBoxes.insert(it.key(), box);
        connect(box, &QCheckBox::clicked, this, &AttendanceList::slot_attendanceGroupOperation);
    }
    m_add->setEnabled(false);
    // With every group on the right there is nothing left to choose, so the check-all box is
    // locked until slot_subAttendance opens it again.
    if (checkedPersonGroups.size() == personGroupCount) {
        personCheckAllBox->setChecked(true);
        personCheckAllBox->setEnabled(false);
    }
}

void AttendanceList::slot_personGroupOperation(bool bFlag)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    // The id is found by searching the map for the clicked box. A sender that is not in the map
    // gives -1 and is ignored.
    const int id = personGroupBoxes.key(box, -1);
    if (id < 0)
        return;
    if (bFlag) {
        ++checkedPersonCount;
        checkedPersonGroups.insert(id, box);
    } else {
        checkedPersonCount = qMax(0, checkedPersonCount - 1);
        checkedPersonGroups.remove(id);
    }
    m_add->setEnabled(!checkedPersonGroups.isEmpty());
    // Ticking the last open group by hand thus ticks the check-all box as well, and unticking one
    // clears it.
    personCheckAllBox->setChecked(checkedPersonGroups.size() == personGroupCount);
    updatePersonCheckAllText();
}

// Sets every left box that is still enabled; disabled ones belong to the right list and keep their
// tick either way. With 5 groups, 2 of them moved, ticking gives a count of 5 and enables the
// arrow for the other 3, while unticking brings the count back to 2.
void AttendanceList::slot_checkAllPersonGroup(bool bFlag)
{
    int enabled = 0;
    int ticked = 0;
    int disabled = 0;
    for (auto it = personGroupBoxes.cbegin(); it != personGroupBoxes.cend(); ++it) {
        QCheckBox *box = it.value();
        if (!box->isEnabled()) {
            ++disabled;
            ++ticked;
            continue;
        }
        ++enabled;
        box->setChecked(bFlag);
        if (bFlag) {
            checkedPersonGroups.insert(it.key(), box);
            ++ticked;
        } else {
            checkedPersonGroups.remove(it.key());
        }
    }
    // ticked already includes the disabled boxes, so neither direction loses the moved groups from
    // the count.
    checkedPersonCount = bFlag ? ticked : disabled;
    m_add->setEnabled(bFlag && enabled > 0);
    updatePersonCheckAllText();
}

// Ticks on the right only select groups for removal; membership changes when slot_subAttendance
// runs.
void AttendanceList::slot_attendanceGroupOperation(bool bFlag)
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    const int id = attendanceGroupBoxes.key(box, -1);
    if (id < 0)
        return;
    if (bFlag)
        checkedAttendanceGroups.insert(id, box);
    else
        checkedAttendanceGroups.remove(id);
    m_sub->setEnabled(!checkedAttendanceGroups.isEmpty());
    attendanceCheckAllBox->setChecked(
        !checkedAttendanceGroups.isEmpty() && checkedAttendanceGroups.size() == checkedPersonCount);
    updateAttendanceCheckAllText();
}

// The map of ticked boxes is maintained here because setChecked does not trigger the click handler
// of each box.
void AttendanceList::slot_checkAllAttendanceGroup(bool bFlag)
{
    int enabled = 0;
    for (auto it = attendanceGroupBoxes.cbegin(); it != attendanceGroupBoxes.cend(); ++it) {
        if (!it.value()->isEnabled())
            continue;
        ++enabled;
        it.value()->setChecked(bFlag);
        if (bFlag)
            checkedAttendanceGroups.insert(it.key(), it.value());
        else
            checkedAttendanceGroups.remove(it.key());
    }
    // Ticking an empty list leaves the arrow disabled.
    m_sub->setEnabled(bFlag && enabled > 0);
    updateAttendanceCheckAllText();
}

// Moves the ticked right groups back to the left, except those in use. With 3 and 7 ticked and 7
// in use, 3 loses its right box and becomes selectable again on the left, while 7 stays, loses its
// tick and is named in the message.
void AttendanceList::slot_subAttendance(bool)
{
    if (checkedAttendanceGroups.isEmpty())
        return;
    // A group an attendance point uses stays. Without the points nothing
    // can be known to be free, so nothing moves.
    OstrelGetFaceCompareParamRequestMessage request;
    request.setCmd("get_face_compare_param");
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.setServerUID("");
    request.setUpdateTime("");
    request.param_type = 2;
    OstrelGetFaceCompareParamResponseMessage response;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    // On failure the platform's error is shown and the ticks stay, so the user can simply try
    // again.
    if (!manager->getFaceCompareParam(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // Collects the group ids over all parameters and all their channels; one use anywhere is
    // enough to hold a group.
    QSet<int> used;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        for (const auto &channel : param.channel_groups) {
            for (int id : channel.second)
                used.insert(id);
        }
    }
    QStringList blocked;
    for (auto it = checkedAttendanceGroups.cbegin(); it != checkedAttendanceGroups.cend(); ++it) {
        const int id = it.key();
        QCheckBox *right = it.value();
        if (used.contains(id)) {
            right->setChecked(false);
            // The text of the box is used, so the message names the group just as the list shows
            // it.
            blocked << right->text();
            continue;
        }
        // Enabling the left box makes the group available again; it returns unticked.
        if (QCheckBox *left = personGroupBoxes.value(id)) {
            left->setEnabled(true);
            left->setChecked(false);
        }
        // deleteLater acts only when control is back in the event loop, so hiding takes the box
        // off the screen at once.
        right->hide();
        right->deleteLater();
        checkedPersonCount = qMax(0, checkedPersonCount - 1);
        // These removals touch other maps than the one being walked; checkedAttendanceGroups
        // itself is cleared after the loop so that its iterator stays valid.
        attendanceGroupBoxes.remove(id);
        checkedPersonGroups.remove(id);
    }
    checkedAttendanceGroups.clear();
    m_sub->setEnabled(false);
    personCheckAllBox->setEnabled(true);
    if (personCheckAllBox->isChecked())
        personCheckAllBox->setChecked(false);
    if (attendanceGroupBoxes.isEmpty())
        attendanceCheckAllBox->setChecked(false);
    // No tick is left on the right at this point, neither on moved nor on blocked groups.
    attendanceCheckAllBox->setChecked(false);
    updatePersonCheckAllText();
    updateAttendanceCheckAllText();
    if (!blocked.isEmpty()) {
        // One sentence with the names in it, whatever the language's order.
        m_dialog->showMessage(tr("TK_AttendanceLib"),
            tr("TK_AttendanceLibsInUse").arg(blocked.join(tr("TK_ListSeparator"))), 0);
    }
}

// Returns the complete capability list for every group with a left box, so a group taken off the
// right list is sent without the code, possibly with an empty list. Other capabilities keep their
// order.
std::map<int32_t, std::vector<int32_t>> AttendanceList::capabilitiesToSave() const
{
    std::map<int32_t, std::vector<int32_t>> lists;
    for (auto it = personGroupBoxes.cbegin(); it != personGroupBoxes.cend(); ++it) {
        const OstrelPersonGroup *group = groupById(it.key());
        std::vector<int32_t> codes = group ? group->get_group_have_capabality() : std::vector<int32_t>();
        // Removing the code first means that a group on the right ends up with it exactly once.
        codes.erase(std::remove(codes.begin(), codes.end(), kAttendanceCapability), codes.end());
        if (attendanceGroupBoxes.contains(it.key())) {
            // Back where it was when the group already carried it.
            const std::vector<int32_t> loaded = group ? group->get_group_have_capabality() : std::vector<int32_t>();
            const auto at = std::find(loaded.begin(), loaded.end(), kAttendanceCapability);
            // A loaded list of 4, 1, 6 is reduced to 4, 6 and gets the 1 back at index 1. A list
            // of 4, 6 that never had it becomes 4, 6, 1.
            const size_t position = at == loaded.end() ? codes.size() : size_t(at - loaded.begin());
            codes.insert(codes.begin() + std::min(position, codes.size()), kAttendanceCapability);
        }
        lists[it.key()] = codes;
    }
    return lists;
}

void AttendanceList::slot_save(bool)
{
    OstrelModifyPersonGroupsRequestMessage request;
    request.setCmd("modify_person_groups");
    request.setPersonGroupList(capabilitiesToSave());
    // After a failure the boxes and the stored groups stay as they are, so the same choice can be
    // sent again.
    if (!KPTClientDeviceParamManager::getInstance()->setPersonGroupsToAttendanceGroups(request)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SaveFail"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // What was sent is now what the platform holds.
    for (OstrelPersonGroup &group : personGroups) {
        // Updating the stored lists makes the next save start from the saved state, including the
        // position of the code.
        const auto sent = request.getPersonGroupList().find(group.get_id());
        if (sent != request.getPersonGroupList().end())
            group.set_group_have_capabality(sent->second);
    }
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SaveSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    // Emitted on the manager's behalf and only after success; AttendanceLibrary listens to it and
    // reloads its tree.
    emit KPTClientAIManager::getInstance()->signalAttendanceLibraryChanged();
}

// Only asks for the page by signal; the switch itself is up to the receiver.
void AttendanceList::slot_JumpFaceManage(bool)
{
    ParamMap params;
    params.insert(QString(), QString());
    emit signal_gotoFunctionCard(AIPersonManagement, params);
}
