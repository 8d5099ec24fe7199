/*
 * Runs the page where an operator views and edits a channel's detection rules, one kind at a time.
 * The list row is the kind number, and it indexes the stacked forms, m_forms and the request table
 * alike. Choosing a row or setting a channel asks the camera for the kind's ability and then for
 * its rules, and fills the form and the overlay from them. Saving goes the other way: form values,
 * m_schedule and drawn figures are merged into m_paramInfo, which is sent whole. The
 * m_isKindLoaded flag ties the two paths together, since saving is refused unless the last load
 * succeeded.
 */
#include "IntelligentAnalysis.h"

#include "FormInvadeWidget.h"
#include "FormLegacyWidget.h"
#include "FormLotierWidget.h"
#include "FormMultiLoiterWidget.h"
#include "FormMultiTripWireWidget.h"
#include "FormRemovalWidget.h"
#include "FormSignalAbnormalityWidget.h"
#include "KPTClientDevIntManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "RuleConversion.h"
#include "ScheduleTimeWidget.h"
#include "SensorVideoWin.h"
#include "StyleType.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace {

constexpr int kStreamType = 1;
constexpr int kStretchDelayMs = 500;
// The overlay's point limit of a hand-drawn figure on every rule kind.
constexpr int kMaxPoints = 32;
constexpr int kPolygonMode = 104;
constexpr int kDirectionLineMode = 105;
constexpr int kDoubleLineMode = 106;
constexpr int kNoNewFigures = 112;

// Indexed by rule kind, so the order must follow IntelligentRuleKind. QT_TRANSLATE_NOOP only marks
// the keys for the translation tools; initTranslation looks them up at run time, so the texts can
// follow a language change.
const char *const kKindTexts[RuleKindCount] = { QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_Intrusion"),
    QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_Cordon"), QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_DualCordon"),
    QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_Wandering"),
    QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_PeoplesLinger"),
    QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_Legacy"), QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_Removal"),
    QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_SignalAbnormality") };

// Who a request goes to: the device's CMU id in decimal and the channel.
struct RuleTarget {
    std::string cmuId;
    std::string channelUid;
};

// One rule kind's three requests through the rule manager.
struct KindRequests {
    std::function<bool(const RuleTarget &, ST_IntelligentAbility &, int &)> ability;
    std::function<bool(const RuleTarget &, IntelligentAnalysisParamInfo &, int &)> get;
    std::function<bool(const RuleTarget &, const IntelligentAnalysisParamInfo &, int &)> set;
};

template <typename Request> void address(Request &request, const RuleTarget &target)
{
    request.setCMUID(target.cmuId);
    request.setChannelUID(target.channelUid);
}

// Request and Response are deduced from the member pointer, so a table row names just the
// manager's method and cannot pair it with the wrong message types. The ability is handed out only
// on success.
template <typename Request, typename Response>
std::function<bool(const RuleTarget &, ST_IntelligentAbility &, int &)> abilityRequest(
    bool (KPTClientDevIntManager::*operation)(Request &, Response &, int &))
{
    return [operation](const RuleTarget &target, ST_IntelligentAbility &ability, int &code) {
        Request request;
        address(request, target);
        Response response;
        const bool isDone = (KPTClientDevIntManager::getInstance()->*operation)(request, response, code);
        if (isDone)
            ability = response.ability;
        return isDone;
    };
}

template <typename Request, typename Response>
std::function<bool(const RuleTarget &, IntelligentAnalysisParamInfo &, int &)> paramRequest(
    bool (KPTClientDevIntManager::*operation)(Request &, Response &, int &))
{
    return [operation](const RuleTarget &target, IntelligentAnalysisParamInfo &info, int &code) {
        Request request;
        address(request, target);
        Response response;
        const bool isDone = (KPTClientDevIntManager::getInstance()->*operation)(request, response, code);
        if (isDone)
            info = RuleConversion::load(response.info);
        return isDone;
    };
}

// Info is deduced from the setter's parameter and then selects the save overload: the record that
// the setter takes is declared, filled by save, handed over and sent. The call needs a response
// object, but nothing is read from it.
template <typename Info, typename Request, typename Response>
std::function<bool(const RuleTarget &, const IntelligentAnalysisParamInfo &, int &)> setRequest(
    void (Request::*setter)(const Info &), bool (KPTClientDevIntManager::*operation)(Request &, Response &, int &))
{
    return [setter, operation](const RuleTarget &target, const IntelligentAnalysisParamInfo &info, int &code) {
        Request request;
        address(request, target);
        Info written;
        RuleConversion::save(info, written);
        (request.*setter)(written);
        Response response;
        return (KPTClientDevIntManager::getInstance()->*operation)(request, response, code);
    };
}

const KindRequests &requestsOf(int kind)
{
    using M = KPTClientDevIntManager;
    // Rows stand in the order of IntelligentRuleKind, since the kind is the index: LoiterKind is 3
    // and reads the fourth row. A kind added to the enum without a row here would leave empty
    // std::function objects, which throw std::bad_function_call when called. The table is built
    // once, on the first call.
    static const KindRequests kinds[RuleKindCount] = {
        { abilityRequest(&M::getInvadeAbility), paramRequest(&M::getPerimeterParam),
            setRequest(&OstrelSetPerimeterParamRequestMessage::setPerimeterParamInfo, &M::setPerimeterParam) },
        { abilityRequest(&M::getTripwireAbility), paramRequest(&M::getTripwireParam),
            setRequest(&OstrelSetTripWireParamRequestMessage::setTripWireParamInfo, &M::setTripwireParam) },
        { abilityRequest(&M::getMultiTripwireAbility), paramRequest(&M::getMultiTripwireParam),
            setRequest(
                &OstrelSetMultiTripWireParamRequestMessage::setTripWireParamInfo, &M::setMultiTripwireParam) },
        { abilityRequest(&M::getLoiterAbility), paramRequest(&M::getLoiterParam),
            setRequest(&OstrelSetLoiterParamRequestMessage::setLoiterParamInfo, &M::setLoiterParam) },
        { abilityRequest(&M::getMultiLoiterAbility), paramRequest(&M::getMultiLoiterParam),
            setRequest(&OstrelSetMultiLoiterParamRequestMessage::setLoiterParamInfo, &M::setMultiLoiterParam) },
        { abilityRequest(&M::getLegacyAbility), paramRequest(&M::getLegacyParam),
            setRequest(&OstrelSetObjLeftParamRequestMessage::setObjLeftParamInfo, &M::setLegacyParam) },
        { abilityRequest(&M::getRemovalAbility), paramRequest(&M::getRemovalParam),
            setRequest(&OstrelSetObjMovedParamRequestMessage::setObjMovedParamInfo, &M::setRemovalParam) },
        { abilityRequest(&M::getSignalAbnormalAbility), paramRequest(&M::getSignalAbnormalParam),
            setRequest(&OstrelSetSignalBadParamRequestMessage::setSignalBadParamInfo, &M::setSignalAbnormalParam) },
    };
    // There is no range check here: callers must have ruled out -1, the list's row when nothing is
    // selected, and anything from RuleKindCount up.
    return kinds[kind];
}

QString errorText(int code)
{
    return KPTErrorCodeTranslator::getInstance()->translateErrorCode(code);
}

} // namespace

// The order matters: initForm fills the list, stack and video widgets that buildForm creates. The
// row signal is connected before row 0 is chosen, so that choice runs slotItemsChange, which has
// no channel yet and only brings up the first form.
IntelligentAnalysis::IntelligentAnalysis(QWidget *parent)
    : AnalysisConfigFrame(parent)
{
    buildForm();
    initForm();
    connect(m_listWidget, &QListWidget::currentRowChanged, this, &IntelligentAnalysis::slotItemsChange);
    m_listWidget->setCurrentRow(0);
}

IntelligentAnalysis::~IntelligentAnalysis()
{
    // The dialog is created without a parent, so no widget tree deletes it. The QPointer is null
    // if the dialog was never opened or is already gone, and deleting null does nothing.
    delete m_scheduleDialog;
}

void IntelligentAnalysis::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("IntelligentAnalysis"));
    resize(1011, 549);
    m_verticalLayout2 = new QVBoxLayout(this);
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_horizontalLayout3 = new QHBoxLayout;
    m_horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(0);
    m_listWidget->setSizePolicy(policy);
    m_listWidget->setMinimumSize(180, 0);
    QFont font = m_listWidget->font();
    font.setPointSize(11);
    m_listWidget->setFont(font);
    m_listWidget->setSpacing(0);
    const bool wasSorting = m_listWidget->isSortingEnabled();
    // Sorting could move items away from their row, and the row number is the rule kind. The items
    // start empty; initTranslation writes their texts by row.
    m_listWidget->setSortingEnabled(false);
    for (int kind = 0; kind < RuleKindCount; ++kind)
        m_listWidget->addItem(QString());
    m_listWidget->setSortingEnabled(wasSorting);
    m_horizontalLayout3->addWidget(m_listWidget);
    m_videoWidget = new SensorVideoWin(this);
    m_videoWidget->setObjectName(QStringLiteral("videoWidget"));
    m_horizontalLayout3->addWidget(m_videoWidget);
    m_horizontalLayout2 = new QHBoxLayout;
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_verticalLayout = new QVBoxLayout;
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(10);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_verticalLayout->addWidget(m_stackedWidget);
    m_verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_horizontalLayout2->addLayout(m_verticalLayout, 3);
    m_horizontalLayout3->addLayout(m_horizontalLayout2);
    m_horizontalLayout3->setStretch(0, 0);
    m_horizontalLayout3->setStretch(1, 1);
    m_horizontalLayout3->setStretch(2, 1);
    m_verticalLayout2->addLayout(m_horizontalLayout3);
}

void IntelligentAnalysis::initForm()
{
    m_forms.clear();
    for (int kind = 0; kind < RuleKindCount; ++kind) {
        FormIntelligentWidget *form = nullptr;
        switch (kind) {
        // These two kinds share a form class, but each gets its own instance, so values entered
        // for one do not show up under the other.
        case PerimeterKind:
        case TripwireKind:
            form = new FormInvadeWidget(this);
            break;
        case MultiTripwireKind:
            form = new FormMultiTripWireWidget(this);
            break;
        case LoiterKind:
            form = new FormLotierWidget(this);
            break;
        case MultiLoiterKind:
            form = new FormMultiLoiterWidget(this);
            break;
        case ObjectLeftKind:
            form = new FormLegacyWidget(this);
            break;
        case ObjectRemovedKind:
            form = new FormRemovalWidget(this);
            break;
        default:
            form = new FormSignalAbnormalityWidget(this);
            break;
        }
        form->initForm();
        // Pages are added in kind order, so setCurrentIndex(kind) shows the same form that m_forms
        // returns for that kind.
        m_stackedWidget->addWidget(form);
        connect(form, &FormIntelligentWidget::currentIndexChanged, this, &IntelligentAnalysis::slot_bidirection);
        connect(form, &FormIntelligentWidget::clearRegion, this, &IntelligentAnalysis::slot_clearRegion);
        connect(form, &FormIntelligentWidget::deployed, this, &IntelligentAnalysis::slot_deployed);
        m_forms.insert(kind, form);
    }
    setWidgetStyle(m_listWidget, ListWidgetStyle2);
    connect(m_videoWidget, &ConfigVideoWin::selectLine, this, &IntelligentAnalysis::slot_selectLine);
    initTranslation();
}

void IntelligentAnalysis::initTranslation()
{
    if (FormIntelligentWidget *form = m_forms.value(m_nCurrentKind))
        form->setClearButtonText(clearButtonText(m_nCurrentKind));
    // A language change reaches the forms after the page, and each form
    // titles the button with its own text: the kind's text goes on again
    // once they are done.
    QTimer::singleShot(0, this, [this] {
        // The kind is read when the timer fires, not when it was started. The timer is bound to
        // the page, so nothing runs once the page is destroyed.
        if (FormIntelligentWidget *form = m_forms.value(m_nCurrentKind))
            form->setClearButtonText(clearButtonText(m_nCurrentKind));
    });
    setWindowTitle(tr("Form"));
    for (int kind = 0; kind < RuleKindCount && kind < m_listWidget->count(); ++kind)
        m_listWidget->item(kind)->setText(tr(kKindTexts[kind]));
}

QString IntelligentAnalysis::clearButtonText(int kind) const
{
    // The two texts come from different translation contexts, QObject's for deleting and this
    // class's for clearing. SignalAbnormalKind, which has no lines, gets the clear text too.
    return isLineKind(kind) ? QObject::tr("TK_Delete") : tr("TK_Clear");
}

// Points the page at a channel: keeps the ids that requests are addressed with, restarts the
// picture and loads the row now selected. A null channel changes nothing. Once m_channelUid is
// filled, slotItemsChange queries the camera as well.
void IntelligentAnalysis::setConfigParm(OstrelChannel *channel)
{
    if (!channel)
        return;
    m_channelUid = QByteArray::fromStdString(channel->get_channel_uid());
    m_nChannelId = channel->get_id();
    m_nDeviceId = channel->get_device_id();
    if (const OstrelDevice *device = KptClient::getInstance()->getDevicesById(m_nDeviceId))
        m_cmuId = QByteArray::number(qlonglong(device->get_cmu_id()));
    setIpcId(m_nChannelId);
    m_nCurrentKind = m_listWidget->currentRow();
    m_nSelectedLine = 0;
    loadCurrentKind();
}

void IntelligentAnalysis::setIpcId(int channelId)
{
    qDebug() << " IntelligentAnalysis::setIpcId " << channelId;
    m_videoWidget->stopPlay();
    m_videoWidget->setChannelId(channelId);
    m_videoWidget->playStream(kStreamType);
    // Runs half a second after the stream was requested, and not at all if the page is destroyed
    // first.
    QTimer::singleShot(kStretchDelayMs, this, &IntelligentAnalysis::videoStretchingSlot);
}

void IntelligentAnalysis::videoStretchingSlot()
{
    m_videoWidget->setVideoStretching(ConfigVideoWin::kWindowId, true);
}

void IntelligentAnalysis::slotItemsChange()
{
    m_nCurrentKind = m_listWidget->currentRow();
    m_nSelectedLine = 0;
    // Without a channel there is nobody to ask: the row only shows its form.
    if (m_channelUid.isEmpty()) {
        if (m_nCurrentKind >= 0 && m_nCurrentKind < RuleKindCount)
            m_stackedWidget->setCurrentIndex(m_nCurrentKind);
        return;
    }
    loadCurrentKind();
}

// Emptying m_paramInfo keeps the former kind's rules from being taken for this kind's, and the
// cleared flag makes saveConfig refuse with the stored text.
void IntelligentAnalysis::markNotLoaded(const QString &text)
{
    m_paramInfo = IntelligentAnalysisParamInfo();
    m_isKindLoaded = false;
    m_loadError = text;
}

// Shows the kind's form, then loads in two steps. The ability comes first because getParam takes
// the direction options, the value ranges and the overlay's figure limit from it; if it fails, the
// rules are not asked for.
void IntelligentAnalysis::loadCurrentKind()
{
    const int kind = m_nCurrentKind;
    if (kind >= 0 && kind < RuleKindCount)
        m_stackedWidget->setCurrentIndex(kind);
    // copyAbility writes only the settings the kind has, so leftovers must go first: after
    // MultiLoiterKind, limitPeoplesSupported could otherwise stay true for PerimeterKind.
    m_ability = IntelligentAnalysisAbility();
    int errorCode = 0;
    if (!getAbility(m_ability, errorCode)) {
        qInfo() << "get ability failed";
        const QString text = errorText(errorCode);
        markNotLoaded(text);
        emit showMessageInfo(text, errorCode);
        return;
    }
    if (!getParam(errorCode)) {
        const QString text = errorText(errorCode);
        markNotLoaded(text);
        emit showMessageInfo(text, errorCode);
    }
}

// The answer arrives in a local record, so ability stays as the caller passed it when the row is
// out of range or the request fails. For a row out of range errorCode is left alone too.
bool IntelligentAnalysis::getAbility(IntelligentAnalysisAbility &ability, int &errorCode)
{
    const int kind = m_listWidget->currentRow();
    if (kind < 0 || kind >= RuleKindCount)
        return false;
    ST_IntelligentAbility answer;
    if (!requestsOf(kind).ability({ m_cmuId.toStdString(), m_channelUid.toStdString() }, answer, errorCode))
        return false;
    RuleConversion::copyAbility(kind, answer, ability);
    return true;
}

// Loads the selected kind's rules and relies on m_ability being loaded already. The overlay is
// reset and the form's button and options are set before the request goes out, so this happens
// even if it fails; m_paramInfo is replaced only by a successful answer.
bool IntelligentAnalysis::getParam(int &errorCode)
{
    const int kind = m_listWidget->currentRow();
    if (kind < 0 || kind >= RuleKindCount)
        return false;
    FormIntelligentWidget *form = m_forms.value(kind);
    m_videoWidget->initTransparentRect(true);
    m_videoWidget->clearArea(true);
    form->setDirectionOptions(m_ability.directionSupported, m_ability.bidirectionSupported);
    form->setClearButtonVisible(true);
    form->setClearButtonText(clearButtonText(kind));
    form->setSeparatorsVisible(kind != SignalAbnormalKind);
    IntelligentAnalysisParamInfo info;
    const bool isDone
        = requestsOf(kind).get({ m_cmuId.toStdString(), m_channelUid.toStdString() }, info, errorCode);
    if (isDone) {
        m_paramInfo = info;
        m_isKindLoaded = true;
        m_loadError.clear();
        showLoadedFigures(kind);
    }
    if (kind == SignalAbnormalKind) {
        m_videoWidget->setDrawMode(kNoNewFigures);
        if (isDone && m_paramInfo.rules.isEmpty())
            m_schedule = RuleConversion::scheduleOf(RuleConversion::firstRule(kind, m_ability).common.schedule);
    }
    if (isDone) {
        // No rule yet: the form shows the first rule's starting values and
        // the camera's ranges, never another kind's.
        form->setParam(m_ability,
            m_paramInfo.rules.isEmpty() ? QVector<IntelligentAnalysisParam> { RuleConversion::firstRule(kind, m_ability) }
                                        : m_paramInfo.rules);
    }
    return isDone;
}

// The overlay and the schedule show the first rule: the one the form shows
// and Apply writes into. Every kind sets both overlay limits; a pair of
// lines counts as two figures.
void IntelligentAnalysis::showLoadedFigures(int kind)
{
    if (kind == SignalAbnormalKind)
        return;
    const int maxShapes = m_ability.shapeCount.max;
    // One shape of MultiTripwireKind is two drawn lines: a camera that allows 4 shapes gives a
    // limit of 8 here, while the other kinds keep 4.
    m_videoWidget->setMaxRegionCount(kind == MultiTripwireKind ? 2 * maxShapes : maxShapes);
    m_videoWidget->setMaxLineCount(kMaxPoints);
    // The kind's own drawing mode and schedule also when the camera holds no
    // rule of it yet: then the operator draws its first rule, armed the
    // whole week unless changed.
    const IntelligentAnalysisParam first = m_paramInfo.rules.isEmpty()
        ? RuleConversion::firstRule(kind, m_ability)
        : m_paramInfo.rules.first();
    m_schedule = RuleConversion::scheduleOf(first.common.schedule);
    if (isRegionKind(kind)) {
        m_videoWidget->setDrawMode(kPolygonMode);
        m_videoWidget->setPolygons(RuleConversion::polygonsOf(first));
    } else if (kind == TripwireKind) {
        m_videoWidget->setDrawMode(kDirectionLineMode);
        m_videoWidget->setLines(RuleConversion::linesOf(first));
    } else {
        m_videoWidget->setDrawMode(kDoubleLineMode);
        m_videoWidget->setDoubleLines(RuleConversion::doubleLinesOf(first));
    }
    if (m_videoWidget->isVisible())
        m_videoWidget->refreshTransparentRect();
}

// Collects, merges and writes the current kind, stopping at the first obstacle: a kind that is not
// loaded, a form that refuses its input, a merge that refuses, or a failed request. A form that
// refuses without giving a text ends silently.
void IntelligentAnalysis::saveConfig()
{
    if (!m_isKindLoaded) {
        // m_loadError is empty when no load has been tried, as without a channel; the general
        // failure text then takes its place.
        emit showMessageInfo(m_loadError.isEmpty() ? QObject::tr("TK_ModifyFailed") : m_loadError, -1);
        return;
    }
    IntelligentAnalysisParam rule;
    QString error;
    FormIntelligentWidget *form = m_forms.value(m_nCurrentKind);
    if (!form || !form->getParam(rule, error)) {
        if (!error.isEmpty())
            emit showMessageInfo(error, -1);
        return;
    }
    // The schedule is edited in its own dialog, so m_schedule replaces whatever the form put
    // there.
    rule.common.schedule = RuleConversion::entriesOf(m_schedule);
    int errorCode = 0;
    if (setParam(rule, errorCode, error)) {
        emit showMessageInfo(QObject::tr("TK_UpdateSuccess"), 0);
    } else if (!error.isEmpty()) {
        // A text means that the merge refused and nothing was sent; a code without a text comes
        // from the request. The last branch is for a failure that gave neither.
        emit showMessageInfo(error, -1);
    } else if (errorCode != 0) {
        emit showMessageInfo(errorText(errorCode), errorCode);
    } else {
        emit showMessageInfo(QObject::tr("TK_ModifyFailed"), -1);
    }
}

// Merges into m_paramInfo itself, not into a copy. Only the current kind's container of figures is
// filled, and merge reads just the one its kind calls for; SignalAbnormalKind leaves all three
// empty.
bool IntelligentAnalysis::updateParam(IntelligentAnalysisParam &rule, QString &error)
{
    const int kind = m_listWidget->currentRow();
    // What is drawn counts for the first rule of a kind too.
    RuleConversion::DrawnFigures drawn;
    if (isRegionKind(kind))
        m_videoWidget->getPolygons(drawn.polygons);
    else if (kind == TripwireKind)
        m_videoWidget->getLines(drawn.lines);
    else if (kind == MultiTripwireKind)
        m_videoWidget->getDoubleLines(drawn.doubleLines);
    return RuleConversion::merge(kind, m_paramInfo, rule, drawn, error);
}

// The merge comes first because the request sends all rules of the kind: with three stored rules,
// the first goes out changed and the other two as they were loaded.
bool IntelligentAnalysis::setParam(IntelligentAnalysisParam &rule, int &errorCode, QString &error)
{
    if (!updateParam(rule, error))
        return false;
    const int kind = m_listWidget->currentRow();
    if (kind < 0 || kind >= RuleKindCount)
        return false;
    return requestsOf(kind).set({ m_cmuId.toStdString(), m_channelUid.toStdString() }, m_paramInfo, errorCode);
}

void IntelligentAnalysis::slot_deployed()
{
    // Created on first use and then kept. The QPointer check also covers a dialog deleted since,
    // and connecting inside the branch keeps one save from calling slot_SaveTime several times.
    if (!m_scheduleDialog) {
        m_scheduleDialog = new ScheduleTimeWidget(nullptr);
        connect(m_scheduleDialog, &ScheduleTimeWidget::signal_SaveTime, this, &IntelligentAnalysis::slot_SaveTime);
    }
    // The page's schedule is handed over at each opening. show returns at once; the edited
    // schedule arrives later through slot_SaveTime and reaches the camera only with saveConfig.
    m_scheduleDialog->setScheduleTime(m_schedule);
    m_scheduleDialog->show();
}

void IntelligentAnalysis::slot_SaveTime(ScheduleTimeParam schedule)
{
    m_schedule = schedule;
}

// Applies the direction chosen in the form to the line whose id slot_selectLine kept. Index 1
// sends 202, for instance; an index outside the table is ignored.
void IntelligentAnalysis::slot_bidirection(int index)
{
    static const int kDirections[] = { 201, 202, 203 };
    if (index < 0 || index > 2)
        return;
    m_videoWidget->setLineDirection(m_nSelectedLine, kDirections[index]);
}

void IntelligentAnalysis::slot_clearRegion()
{
    m_videoWidget->clearArea(m_nCurrentKind != TripwireKind);
}

void IntelligentAnalysis::slot_selectLine(int id)
{
    // Ids count from 1, and 0 in m_nSelectedLine stands for no selection. An id of 0 or less
    // leaves the former selection in place.
    if (id <= 0)
        return;
    m_nSelectedLine = id;
    FormIntelligentWidget *form = m_forms.value(m_nCurrentKind);
    if (!form)
        return;
    form->setDirectionEnabled(true);
    if (m_nCurrentKind == MultiTripwireKind) {
        QVector<DrawDoubleLineInfo> pairs;
        m_videoWidget->getDoubleLines(pairs);
        if (!pairs.isEmpty())
            form->setDirectionIndex(id == 1 ? pairs.first().first.direction : pairs.first().second.direction);
        return;
    }
    QVector<DrawLineInfo> lines;
    m_videoWidget->getLines(lines);
    // With no lines there is nothing to give a direction to, so the choice is disabled again.
    // Otherwise the id is one ahead of the list position, id 3 reading lines.at(2), and an id past
    // the end leaves the shown direction as it is.
    if (lines.isEmpty())
        form->setDirectionEnabled(false);
    else if (id <= lines.size())
        form->setDirectionIndex(lines.at(id - 1).direction);
}

void IntelligentAnalysis::refreshVideoOverlay()
{
    if (m_videoWidget->isVisible())
        m_videoWidget->refreshTransparentRect();
}
