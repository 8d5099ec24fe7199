/*
 * Builds the alarm search form and starts a search on the chosen kind's page when Search is
 * pressed or the kind or state changes. The constructor lays out the bar and creates the pages;
 * libraries, alarm types and combo entries load at the first show, which ends in a first search.
 * The kind number ties the parts together: it indexes kKinds, the page stack, m_pages and
 * m_subtypes and is the kind combo's item data. The kind and state combos are connected only while
 * nobody fills them, because filling changes the current entry and would search under a half-built
 * condition.
 */
#include "AllAlramWidget.h"

#include "AlarmSearchNeighbours.h"
#include "AlarmSearchWidget.h"
#include "AppTranslationHelper.h"
#include "CalendarWidget.h"
#include "CuKPTClientUserManager.h"
#include "FunctionWidget.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "NeighbourRegistry.h"
#include "WholeTextWidth.h"
#include "ZqCheckboxComboBox.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Both written and parsed with this format: slotCalendarChanged joins two such times with '~' and
// showZqCalendarWidget splits them again, so the format must not contain a '~' itself.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Item data of the "all states" entry. It shares its value with kStranger, which is harmless
// because the two live in different combos: this one in the state combo, the other in the subtype
// combo.
constexpr int kAll = -99999;
constexpr int kStranger = -99999;
// The over-temperature subtype that shows the face library chooser; slotDevTypeChanged hides it
// for the other entries.
constexpr int kThermalOverTemperatureCode = 2029;
// Library ids sent when the chooser has no current node, for instance because its library list was
// empty. The face one is also sent while the face chooser is hidden.
constexpr int kDefaultFaceLibrary = 1;
constexpr int kDefaultPlateLibrary = 2;
constexpr int kOverTemperaturePrivilege = 13;
constexpr int kComparePrivilege = 14;

// The page names and search types of the kinds, in kind order; a page with
// a neighbour name comes from that neighbour's factory.
struct KindLook {
    const char *objectName;
    // An untranslated key. tr() is applied where the text is shown, so a language change can start
    // again from the key.
    const char *text;
    int searchType; // of an AlarmSearchWidget; 0 for a neighbour's page
    const char *neighbour;
};
// Indexed directly by kind, so the rows must stay in the order of AlarmSearchKind: kKinds[3] has
// to be the server page because ServerKind is 3. What the operator sees in the combo is ordered by
// kKindOrder instead.
const KindLook kKinds[AllAlramWidget::KindCount] = {
    { "pageDeviceAlram", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_DeviceAlarm"), 2, nullptr },
    { "pageAlarmOverTemp", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_OverTemperature"), 0,
        AlarmSearchNeighbours::OverTemperatureAlarm },
    { "pageCompareAlarm", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_ComparisonAlarm"), 0,
        AlarmSearchNeighbours::CompareAlarm },
    { "pageServerAlarm", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_ServerAlarm"), 1, nullptr },
    { "pageChannelAlarm", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_ChannelAlarm"), 3, nullptr },
    { "pageLicensePlateAlarm", QT_TRANSLATE_NOOP("AllAlramWidget", "TK_LicensePlateAlarm"), 0,
        AlarmSearchNeighbours::LicensePlateAlmRetrieval },
};

// The kind combo's order.
const int kKindOrder[] = { AllAlramWidget::DeviceKind, AllAlramWidget::ChannelKind, AllAlramWidget::ServerKind,
    AllAlramWidget::OverTemperatureKind, AllAlramWidget::CompareKind, AllAlramWidget::LicensePlateKind };

QLabel *centredLabel(QWidget *parent, const char *name, int maxWidth)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMaximumWidth(maxWidth);
    return label;
}

} // namespace

AllAlramWidget::AllAlramWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("AllAlramWidget"));
    setFunctionWidget(AlarmSearch);
    // The widgets must exist before initForm sets their texts and icons. Within the constructor
    // the virtual call reaches this class's initForm, not an override in a derived class.
    buildForm();
    initForm();
}

void AllAlramWidget::buildForm()
{
    resize(1840, 534);
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    // Puts a label and its fields into one sub-layout, so that the bar shares out spare width by
    // group, in proportion to the stretch, rather than by single widget.
    auto group = [bar](std::initializer_list<QWidget *> widgets, int stretch) {
        auto *row = new QHBoxLayout;
        for (QWidget *widget : widgets)
            row->addWidget(widget);
        bar->addLayout(row, stretch);
    };
    m_labelAlarmType = centredLabel(this, "labelAlarmTyoe", 70);
    m_comboBoxAlramType = new QComboBox(this);
    m_comboBoxAlramType->setObjectName(QStringLiteral("comboBoxAlramType"));
    m_comboBoxAlramType->setFixedWidth(140);
    m_comboBoxAlramSubType = new ZqCheckboxComboBox(this);
    m_comboBoxAlramSubType->setObjectName(QStringLiteral("comboBoxAlramSubType"));
    m_comboBoxAlramSubType->setMinimumWidth(100);
    m_comboBoxAlramSubType->setMaximumWidth(280);
    group({ m_labelAlarmType, m_comboBoxAlramType, m_comboBoxAlramSubType }, 5);
    m_labelProStatus = centredLabel(this, "labelProStatus", 70);
    m_comboBoxProStatus = new QComboBox(this);
    m_comboBoxProStatus->setObjectName(QStringLiteral("comboBoxProStatus"));
    // As wide as its longest state ("Not processed", "未处理").
    m_comboBoxProStatus->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    group({ m_labelProStatus, m_comboBoxProStatus }, 2);
    m_labelTime = centredLabel(this, "labelTime", 30);
    m_lineEditTime = new QLineEdit(this);
    m_lineEditTime->setObjectName(QStringLiteral("lineEditTime"));
    m_lineEditTime->setFixedWidth(290);
    group({ m_labelTime, m_lineEditTime }, 4);
    m_labelPersonGroup = centredLabel(this, "labelPersonGroup", 70);
    m_comboBoxPerson = new QComboBox(this);
    m_comboBoxPerson->setObjectName(QStringLiteral("comboBoxPerson"));
    m_comboBoxPerson->setMinimumWidth(200);
    m_comboBoxPerson->setMaximumWidth(250);
    group({ m_labelPersonGroup, m_comboBoxPerson }, 3);
    m_labelLicensePlate = centredLabel(this, "labelLicensePlate", 70);
    m_comboBoxPlate = new QComboBox(this);
    m_comboBoxPlate->setObjectName(QStringLiteral("comboBoxPlate"));
    m_comboBoxPlate->setMinimumWidth(200);
    m_comboBoxPlate->setMaximumWidth(250);
    group({ m_labelLicensePlate, m_comboBoxPlate }, 2);
    m_labelDevName = centredLabel(this, "labelDevName", 80);
    m_lineEditDevName = new QLineEdit(this);
    m_lineEditDevName->setObjectName(QStringLiteral("lineEditDevName"));
    m_lineEditDevName->setMinimumWidth(60);
    m_lineEditDevName->setMaximumWidth(180);
    m_lineEditDevName->setFocusPolicy(Qt::StrongFocus);
    group({ m_labelDevName, m_lineEditDevName }, 3);
    bar->addStretch(1);
    m_pushButtonSearch = new QPushButton(this);
    m_pushButtonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_pushButtonSearch->setMinimumWidth(80);
    m_pushButtonSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pushButtonProcess = new QPushButton(this);
    m_pushButtonProcess->setObjectName(QStringLiteral("pushButtonProcess"));
    m_pushButtonProcess->setMinimumWidth(80);
    m_pushButtonProcess->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bar->addWidget(m_pushButtonSearch);
    bar->addWidget(m_pushButtonProcess);
    column->addLayout(bar);
    // Without focus these fields take no key presses. For the kind and state combos that matters,
    // since a change of entry starts a search at once.
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_comboBoxAlramType, m_comboBoxAlramSubType, m_comboBoxProStatus, m_lineEditTime })
        widget->setFocusPolicy(Qt::NoFocus);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stackedWidget, 1);
    connect(m_pushButtonSearch, &QPushButton::clicked, this, &AllAlramWidget::on_pushButtonSearch_clicked);
    connect(m_pushButtonProcess, &QPushButton::clicked, this, &AllAlramWidget::on_pushButtonProcess_clicked);
}

// Adds one widget to the stack for each kind, in kind order, so that the stack index equals the
// kind. m_pages receives only the real pages; the other methods take a kind missing there as one
// that cannot be searched.
void AllAlramWidget::createPages()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        const KindLook &look = kKinds[kind];
        QWidget *page = nullptr;
        if (look.neighbour) {
            page = NeighbourRegistry::createNeighbour(QLatin1String(look.neighbour), m_stackedWidget);
            // The page is known here only as a QWidget, so its signal is looked up by signature
            // first. A page without it is left unconnected, and the string-based connect does not
            // print a warning for it.
            if (page && page->metaObject()->indexOfSignal("enableSearchBtn(bool)") >= 0)
                connect(page, SIGNAL(enableSearchBtn(bool)), this, SLOT(slotEnableSearchBtn(bool)));
        } else {
            auto *alarmPage = new AlarmSearchWidget(m_stackedWidget);
            alarmPage->setAlarmSearchType(look.searchType);
            page = alarmPage;
            // Only the channel page has recordings to download or play.
            if (kind == ChannelKind) {
                connect(alarmPage, &AlarmSearchWidget::download, this, &AllAlramWidget::download);
                connect(alarmPage, &AlarmSearchWidget::lockscreen, this, &AllAlramWidget::lockscreen);
            }
        }
        // A kind without a page keeps its place in the stack.
        QWidget *slot = page ? page : new QWidget(m_stackedWidget);
        // A placeholder gets the kind's object name too. Without it the later pages would move up
        // one place: with no over-temperature page, CompareKind (2) would show the server page.
        slot->setObjectName(QLatin1String(look.objectName));
        m_stackedWidget->addWidget(slot);
        if (page)
            m_pages.insert(kind, page);
    }
    // Matches the first entry of kKindOrder, whose page is created here without a neighbour and is
    // therefore present in the combo whatever else is missing.
    m_stackedWidget->setCurrentIndex(DeviceKind);
}

// Meant to run once, from the constructor: it adds the calendar action, creates the calendar and
// fills the page stack, so a second call would double them. Text changes after a language switch
// go through initTranslation.
void AllAlramWidget::initForm()
{
    setTitle(tr("TK_AlarmSearch"));
    m_lineEditDevName->clear();
    m_pushButtonSearch->setIcon(QIcon(QStringLiteral(":images/default/alarm/label_alarmSeach.png")));
    m_pushButtonProcess->setIcon(QIcon(QStringLiteral(":images/default/alarm/alarmProcessing_16.png")));
    m_lineEditTime->setReadOnly(true);
    QAction *calendarAction = m_lineEditTime->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    calendarAction->setObjectName(QStringLiteral("calendarAction"));
    connect(calendarAction, &QAction::triggered, this, &AllAlramWidget::showZqCalendarWidget);
    // The sample has the full length of a range: two times of 19 characters and the '~', 39 in
    // all.
    WholeTextWidth::keep(m_lineEditTime, QStringLiteral("2088-08-28 08:08:08~2088-08-28 08:08:08"));
    m_calendar = new CalendarWidget(this);
    m_calendar->hide();
    connect(m_calendar, &CalendarWidget::signalDataTimeChanged, this, &AllAlramWidget::slotCalendarChanged);
    showDefaultRange();
    createPages();
    // The form starts on the device kind, and showKindControls first runs when the kind changes,
    // so the face and plate choosers are hidden by hand here.
    m_labelPersonGroup->hide();
    m_comboBoxPerson->hide();
    m_labelLicensePlate->hide();
    m_comboBoxPlate->hide();
    m_labelAlarmType->setText(tr("TK_AlarmType"));
    m_labelProStatus->setText(tr("TK_AlarmState"));
    m_labelTime->setText(tr("TK_Time"));
    m_labelPersonGroup->setText(tr("TK_FaceLib"));
    m_labelLicensePlate->setText(tr("TK_LicensePlateLib"));
    m_labelDevName->setText(tr("TK_DevName"));
    m_pushButtonSearch->setText(tr("TK_Search"));
    m_pushButtonProcess->setText(tr("TK_Process"));
}

void AllAlramWidget::initTranslation()
{
    setTitle(tr("TK_AlarmSearch"));
    m_labelAlarmType->setText(tr("TK_AlarmType"));
    m_labelProStatus->setText(tr("TK_AlarmState"));
    m_labelTime->setText(tr("TK_Time"));
    m_labelPersonGroup->setText(tr("TK_FaceLib"));
    m_labelLicensePlate->setText(tr("TK_LicensePlateLib"));
    m_labelDevName->setText(tr("TK_DevName"));
    m_pushButtonSearch->setText(tr("TK_Search"));
    m_pushButtonProcess->setText(tr("TK_Process"));
    // Before the first show the combos are empty, and loadAlarmTypes will fill them in the
    // language then current.
    if (m_bTypesLoaded)
        retranslateCombos();
    setWindowTitle(tr("Form"));
}

// Loads on the first show only; later shows keep the operator's choices and results. The combos
// are connected after loading because the first entry added to an empty combo becomes current and
// emits currentIndexChanged, which would search too early. One explicit search then follows.
void AllAlramWidget::doAfterWidgetShow()
{
    if (m_bTypesLoaded)
        return;
    m_bTypesLoaded = true;
    loadAlarmTypes();
    connectCombos();
    on_pushButtonSearch_clicked();
}

// UniqueConnection makes repeated calls harmless: a second connection to the same slot is refused,
// so one change still starts one search. The subtype combo is left to fillSubtypeCombo.
void AllAlramWidget::connectCombos()
{
    connect(m_comboBoxAlramType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AllAlramWidget::slotAlramTypeChanged, Qt::UniqueConnection);
    connect(m_comboBoxProStatus, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AllAlramWidget::slotProStatusChanged, Qt::UniqueConnection);
}

void AllAlramWidget::disconnectCombos()
{
    disconnect(m_comboBoxAlramType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, nullptr);
    disconnect(m_comboBoxProStatus, QOverload<int>::of(&QComboBox::currentIndexChanged), this, nullptr);
    // Connected by fillSubtypeCombo for the over-temperature kind alone. Dropping it here keeps
    // subtype changes of the next kind from showing or hiding the face library.
    disconnect(m_comboBoxAlramSubType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, nullptr);
}

// Flags and kinds number the same things differently, so one must never be used as the other: flag
// 1 is ServerKind (3), while flag 5 is OverTemperatureKind (1). loadAlarmTypes skips a type whose
// flag yields -1.
int AllAlramWidget::kindOfTypeFlag(int flag)
{
    switch (flag) {
    case 1:
        return ServerKind;
    case 2:
        return DeviceKind;
    case 3:
        return ChannelKind;
    case 4:
        return CompareKind;
    case 5:
        return OverTemperatureKind;
    case 6:
        return LicensePlateKind;
    default:
        return -1;
    }
}

AlarmSearchWidget *AllAlramWidget::alarmPage(int kind) const
{
    // Null for a kind without a page and for a page of another class, which is how
    // on_pushButtonProcess_clicked tells the two sorts of page apart.
    return qobject_cast<AlarmSearchWidget *>(m_pages.value(kind));
}

// Read from the combo, so the result follows the order shown and is empty until the first show has
// loaded the types.
QVector<int> AllAlramWidget::offeredKinds() const
{
    QVector<int> kinds;
    for (int i = 0; i < m_comboBoxAlramType->count(); ++i)
        kinds.append(m_comboBoxAlramType->itemData(i).toInt());
    return kinds;
}

// Turns a combo into a tree chooser and hands the view back through tree. That is a QPointer
// because the combo owns the view and may delete it, after which the pointer reads null. With no
// nodes tree is left alone, and libraryId uses its fallback while it is null.
void AllAlramWidget::loadLibraries(QComboBox *combo, QPointer<ZqTreeView> &tree, const QVector<Node> &nodes)
{
    combo->clear();
    if (nodes.isEmpty())
        return;
    auto *view = new ZqTreeView;
    view->appendItemData(nodes, true);
    // The combo owns its view and releases the one it replaces.
    combo->setModel(view->model());
    // The model has to be set on the combo before this call, since setView gives a view with a
    // different model the combo's own, and the tree would lose its nodes.
    combo->setView(view);
    combo->setMaxVisibleItems(25);
    view->expandToDepth(0);
    tree = view;
}

void AllAlramWidget::loadAlarmTypes()
{
    KPTClientAIManager *ai = KPTClientAIManager::getInstance();
    loadLibraries(m_comboBoxPerson, m_personTree, ai->getPersonGroupNodes());
    loadLibraries(m_comboBoxPlate, m_plateTree, ai->getLicensePlateGroupNodes());

    m_comboBoxAlramType->clear();
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    // The over-temperature and comparison kinds are offered together or not at all: both
    // privileges are needed for either one.
    const bool thermalAndFaces
        = users->hasMenuPrivilege(kOverTemperaturePrivilege) && users->hasMenuPrivilege(kComparePrivilege);
    for (int kind : kKindOrder) {
        if (!m_pages.contains(kind))
            continue; // nobody supplies its page
        if ((kind == OverTemperatureKind || kind == CompareKind) && !thermalAndFaces)
            continue;
        m_comboBoxAlramType->addItem(tr(kKinds[kind].text), kind);
    }

    m_subtypes.clear();
    // Every kind gets a list, if only an empty one, before the types are sorted in.
    for (int kind = 0; kind < KindCount; ++kind)
        m_subtypes.insert(kind, {});
    QVector<OstrelAlarmType> types;
    // A failure is only logged. The loop then runs over whatever arrived; if that is nothing, the
    // subtype lists stay empty and a search by subtype ends with the "subtype empty" tip.
    if (!KptClientAlarmManager::getInstance()->getAlarmTypes(types))
        qDebug() << "AllAlramWidget::loadAlarmTypes the type list failed";
    for (const OstrelAlarmType &type : qAsConst(types)) {
        const int kind = kindOfTypeFlag(type.get_alarm_type_flag());
        if (kind < 0)
            continue;
        Node node;
        node.id = type.get_alarm_type_code();
        // The key keeps the name as delivered, because retranslateCombos translates from it again;
        // translating the already translated name would not find the entry.
        node.key = QString::fromStdString(type.get_alarm_type_name());
        node.name = AppTranslationHelper::translate(node.key);
        node.type = 0;
        node.checked = false;
        node.count = 1;
        m_subtypes[kind].append(node);
    }
    // The device kind is the combo's first entry and so the current one. The signals are not
    // connected yet, so its subtypes and states are filled by direct calls.
    fillSubtypeCombo(DeviceKind);
    fillStateCombo(DeviceKind);
}

void AllAlramWidget::retranslateCombos()
{
    // The lists keep their entries and what is chosen or ticked: only their
    // texts change, and nothing is searched again.
    const QSignalBlocker kinds(m_comboBoxAlramType);
    // Unblocked, a new text on the current entry could reach slots connected to these combos. The
    // blockers release the signals when the method returns, by whichever path.
    const QSignalBlocker subtypes(m_comboBoxAlramSubType);
    const QSignalBlocker states(m_comboBoxProStatus);
    for (int i = 0; i < m_comboBoxAlramType->count(); ++i)
        m_comboBoxAlramType->setItemText(i, tr(kKinds[m_comboBoxAlramType->itemData(i).toInt()].text));
    for (QVector<Node> &nodes : m_subtypes) {
        for (Node &node : nodes)
            node.name = AppTranslationHelper::translate(node.key);
    }
    const int kind = currentKind();
    // This kind's combo holds plain entries instead of checkable nodes, so they are renamed one by
    // one. The stored id finds the name, and an entry without a matching type, such as the
    // stranger entry, keeps the stranger text.
    if (kind == OverTemperatureKind) {
        for (int i = 0; i < m_comboBoxAlramSubType->count(); ++i) {
            const int id = m_comboBoxAlramSubType->itemData(i).toInt();
            QString name = tr("TK_Stranger");
            for (const Node &node : m_subtypes.value(kind))
                if (node.id == id && id != kStranger)
                    name = node.name;
            m_comboBoxAlramSubType->setItemText(i, name);
        }
    } else if (kind >= 0 && kind < KindCount) {
        m_comboBoxAlramSubType->renameNodes(m_subtypes.value(kind));
    }
    // State names are not kept in a member, so they are fetched again. Matching goes by id, not by
    // position: the combo leaves out some states and may begin with the "all" entry, so index 1
    // there need not be index 1 in the list.
    QVector<Node> stateNodes;
    KptClient::getInstance()->getAlarmStateList(stateNodes);
    for (int i = 0; i < m_comboBoxProStatus->count(); ++i) {
        const int id = m_comboBoxProStatus->itemData(i).toInt();
        QString name = tr("TK_ALL");
        for (const Node &state : qAsConst(stateNodes))
            if (state.id == id && id != kAll)
                name = state.name;
        m_comboBoxProStatus->setItemText(i, name);
    }
    fitStateCombo();
}

void AllAlramWidget::fitStateCombo()
{
    // As wide as its longest word: QComboBox renews only its size hint, not
    // its minimum, when an entry's text changes, and the row must neither
    // squeeze nor stretch it.
    m_comboBoxProStatus->setFixedWidth(m_comboBoxProStatus->sizeHint().width());
}

// Fills the subtype combo in one of two forms: a single choice for the over-temperature kind,
// whose search needs just the current entry, or a checklist with everything ticked for the others,
// whose search collects the ticked codes.
void AllAlramWidget::fillSubtypeCombo(int kind)
{
    if (kind == OverTemperatureKind) {
        // Connected before filling, so that the entry becoming current during the fill already
        // decides whether the face library shows. If that first entry has code 2029 the chooser
        // stays visible; with any other code it is hidden before the search reads it.
        connect(m_comboBoxAlramSubType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AllAlramWidget::slotDevTypeChanged, Qt::UniqueConnection);
        m_comboBoxAlramSubType->itemModel()->clear();
        m_comboBoxAlramSubType->setEditable(false);
        for (const Node &node : m_subtypes.value(kind))
            m_comboBoxAlramSubType->addItem(node.name, node.id);
        // One stranger entry after the types: what the search reads is only
        // whether the chosen entry is a type or the stranger.
        m_comboBoxAlramSubType->addItem(tr("TK_Stranger"), kStranger);
        return;
    }
    m_comboBoxAlramSubType->setNodes(m_subtypes.value(kind));
    m_comboBoxAlramSubType->AllCheckBoxState(true);
    m_comboBoxAlramSubType->setCurrentIndex(0);
    m_comboBoxAlramSubType->updateText();
    m_comboBoxAlramSubType->setStyleSheet(QStringLiteral("background-color: #14171C;"));
}

// Offers only the states with id 0 and 2. The face and plate kinds get "all" in front, so their
// first search after a switch carries state -99999, while a device, server or channel search
// starts with the first of the two states.
void AllAlramWidget::fillStateCombo(int kind)
{
    m_comboBoxProStatus->clear();
    QVector<Node> states;
    KptClient::getInstance()->getAlarmStateList(states);
    if (kind == OverTemperatureKind || kind == CompareKind || kind == LicensePlateKind)
        m_comboBoxProStatus->addItem(tr("TK_ALL"), kAll);
    else if (kind != DeviceKind && kind != ServerKind && kind != ChannelKind)
        return;
    for (const Node &state : qAsConst(states)) {
        if (state.id == 0 || state.id == 2)
            m_comboBoxProStatus->addItem(state.name, state.id);
    }
    m_comboBoxProStatus->setCurrentIndex(0);
    fitStateCombo();
}

int AllAlramWidget::currentKind() const
{
    // An empty combo gives invalid data, which toInt() would turn into 0, the device kind; hence
    // the check and the -1.
    return m_comboBoxAlramType->currentData().isValid() ? m_comboBoxAlramType->currentData().toInt() : -1;
}

// Shows the fields that the kind's condition uses and brings its page to the front. For the
// over-temperature kind the face library shown here is provisional: fillSubtypeCombo must run
// afterwards so that the current subtype can hide it.
void AllAlramWidget::showKindControls(int kind)
{
    const bool byDevice = kind == DeviceKind || kind == ServerKind || kind == ChannelKind;
    const bool byFaces = kind == OverTemperatureKind || kind == CompareKind;
    const bool byPlates = kind == LicensePlateKind;
    m_labelDevName->setVisible(byDevice);
    m_lineEditDevName->setVisible(byDevice);
    m_labelPersonGroup->setVisible(byFaces);
    m_comboBoxPerson->setVisible(byFaces);
    m_labelLicensePlate->setVisible(byPlates);
    m_comboBoxPlate->setVisible(byPlates);
    m_stackedWidget->setCurrentIndex(kind);
}

// Switches the bar to the chosen kind with the signals cut, since refilling the state combo would
// otherwise start searches of its own. The order counts: controls, then subtypes, then states, and
// last the one search that reads them all.
void AllAlramWidget::slotAlramTypeChanged(int)
{
    disconnectCombos();
    const int kind = currentKind();
    if (kind >= 0 && kind < KindCount) {
        showKindControls(kind);
        fillSubtypeCombo(kind);
        fillStateCombo(kind);
        on_pushButtonSearch_clicked();
        // The pages share this button, so a disabled state left by the previous page does not
        // carry over to the new kind.
        m_pushButtonSearch->setEnabled(true);
    }
    // Done for an invalid kind as well; otherwise the combos would stay dead after one.
    connectCombos();
}

void AllAlramWidget::slotProStatusChanged(int)
{
    on_pushButtonSearch_clicked();
}

void AllAlramWidget::slotEnableSearchBtn(bool enabled)
{
    m_pushButtonSearch->setEnabled(enabled);
}

// Only adjusts the bar. Unlike a change of kind or state, a new subtype takes effect with the next
// search.
void AllAlramWidget::slotDevTypeChanged(int)
{
    const bool faces = m_comboBoxAlramSubType->currentData().toInt() == kThermalOverTemperatureCode;
    m_labelPersonGroup->setVisible(faces);
    m_comboBoxPerson->setVisible(faces);
}

QString AllAlramWidget::timeRange() const
{
    return m_lineEditTime->text();
}

// The id of the chooser's current node, or the fallback if no tree was built, the combo has
// deleted it, or nothing is current in it.
int AllAlramWidget::libraryId(const QPointer<ZqTreeView> &tree, int fallback) const
{
    Node node;
    if (tree && tree->getCurrentItemData(node))
        return node.id;
    return fallback;
}

// Gathers the condition from the bar and passes it to the current kind's page. It also runs
// without a click, from the first show and from changes of kind or state, so each early return
// leaves the page showing its previous results.
void AllAlramWidget::on_pushButtonSearch_clicked()
{
    const QString deviceName = m_lineEditDevName->text();
    if (!deviceName.isEmpty()) {
        QString error;
        if (!checkDeviceName(deviceName, error) || !checkStringLength(deviceName, error, 0, kMaxDeviceNameLength)) {
            // The message appears as placeholder text, which a line edit draws only while it is
            // empty, so the rejected name has to be cleared first.
            m_lineEditDevName->clear();
            m_lineEditDevName->setPlaceholderText(error);
            return;
        }
    }
    // Until the operator picks a range, a search covers the last month up
    // to this moment: alarms pushed since the page opened are found.
    if (!m_isRangeChosen)
        showDefaultRange();
    // Read after the refresh above, so that the field and the condition carry the same range.
    const QString range = timeRange();
    const int kind = currentKind();
    const int state = m_comboBoxProStatus->currentData().toInt();
    QVector<int> codes;
    // The over-temperature kind has no checkboxes and sends a flag instead. For the others an
    // empty selection stops the search with a tip rather than being sent on as a condition without
    // codes.
    if (kind != OverTemperatureKind) {
        QVector<Node> checked;
        m_comboBoxAlramSubType->getCheckedNodes(checked);
        for (const Node &node : qAsConst(checked))
            codes.append(node.id);
        if (codes.isEmpty()) {
            setTips(tr("TK_SubtypeEmpty"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
    }
    QWidget *page = m_pages.value(kind);
    if (!page)
        return;
    // A library filters only while its chooser shows: one chosen for
    // comparison alarms keeps no say over the over-temperature types that
    // hide it.
    const bool isLibraryShown = !m_comboBoxPerson->isHidden();
    // The test above uses isHidden, which reports only an explicit hide. isVisible would also be
    // false while the form itself is off screen, and the chosen library would then be ignored.
    const int faceLibrary = isLibraryShown ? libraryId(m_personTree, kDefaultFaceLibrary) : kDefaultFaceLibrary;
    const QString faceLibraryName = isLibraryShown ? m_comboBoxPerson->currentText() : QString();
    // The form's own pages are called directly; the null check above and createPages ensure that
    // the cast succeeds for these three kinds. Registered pages are called by slot name, so the
    // name and the type written in Q_ARG must match their declaration exactly. Otherwise the call
    // only fails at run time, and its result is not checked here.
    switch (kind) {
    case DeviceKind:
    case ServerKind:
    case ChannelKind:
        alarmPage(kind)->startSearch({ range, state, deviceName, codes });
        break;
    // The last field is 1 for an alarm type and 0 for the stranger entry: code 2029 gives 1,
    // -99999 gives 0. Which type was chosen is not passed on.
    case OverTemperatureKind: {
        OverTempAlarmSearchCondition condition { range, state, faceLibrary, faceLibraryName,
            m_comboBoxAlramSubType->currentData().toInt() != kStranger ? 1 : 0 };
        QMetaObject::invokeMethod(page, "startSearch", Q_ARG(OverTempAlarmSearchCondition, condition));
        break;
    }
    case CompareKind: {
        AlarmSearchCondition condition { range, state, faceLibrary, faceLibraryName, codes };
        QMetaObject::invokeMethod(page, "slotSearchFilter", Q_ARG(AlarmSearchCondition, condition));
        break;
    }
    case LicensePlateKind: {
        AlarmSearchCondition condition { range, state, libraryId(m_plateTree, kDefaultPlateLibrary),
            m_comboBoxPlate->currentText(), codes };
        QMetaObject::invokeMethod(page, "startSearch", Q_ARG(AlarmSearchCondition, condition));
        break;
    }
    default:
        break;
    }
}

void AllAlramWidget::on_pushButtonProcess_clicked()
{
    const int kind = currentKind();
    // A registered page is asked by name, as in the search; for a kind without a page nothing
    // happens.
    if (AlarmSearchWidget *alarms = alarmPage(kind))
        alarms->processSelectedAlarms();
    else if (QWidget *page = m_pages.value(kind))
        QMetaObject::invokeMethod(page, "processSelectedAlarms");
}

void AllAlramWidget::showZqCalendarWidget(bool)
{
    // The range is taken from the text field, the one place where it is stored. Two times give
    // exactly two parts, and with any other count the calendar stays closed.
    const QStringList parts = m_lineEditTime->text().split(QLatin1Char('~'));
    if (parts.size() != 2)
        return;
    m_calendar->showCalendar(QDateTime::fromString(parts.at(0), QLatin1String(kTimeFormat)),
        QDateTime::fromString(parts.at(1), QLatin1String(kTimeFormat)), m_lineEditTime);
}

void AllAlramWidget::showDefaultRange()
{
    const QDateTime now = QDateTime::currentDateTime();
    // addMonths keeps the day where it can and otherwise takes the last day of the month: 31 March
    // goes back to the end of February.
    slotCalendarChanged(now.addMonths(-1), now);
    // Has to come after slotCalendarChanged, which marks the range as chosen. Left at true, it
    // would freeze the range, and later searches would miss newer alarms.
    m_isRangeChosen = false;
}

// Serves both the calendar's signal and showDefaultRange. Through the flag, a range from the
// calendar stays fixed for later searches instead of moving with the clock.
void AllAlramWidget::slotCalendarChanged(QDateTime start, QDateTime end)
{
    m_isRangeChosen = true;
    m_lineEditTime->setText(start.toString(QLatin1String(kTimeFormat)) + QLatin1Char('~')
        + end.toString(QLatin1String(kTimeFormat)));
}
