/*
 * Builds the strategy page, fills it from the server and writes the user's changes back. The
 * constructor creates and wires the tabs; showing the page reads the temperature parameters and
 * then the strategy list. That list is kept whole in m_params, from which strategyRows makes the
 * rows of one page and rebuilds m_channelMap, the index from camera to strategy ids that editing
 * and deleting look up. A successful edit or delete ends in refreshStrategyTable, so table, index
 * and pager are renewed together. The m_accepted texts are what Save compares the temperature
 * fields with.
 */
#include "AiStrategyConfig.h"

#include "AddFaceCompareWidget.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "NeighbourRegistry.h"
#include "StrategyTableParts.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel *makeUnitLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(10);
    return label;
}

QLineEdit *makeEdit(const char *name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// The widgets must exist before initForm wires and titles them. initForm and the initTranslation
// it calls are virtual, but during construction the versions of this class run, so an override in
// a subclass is not reached from here.
AiStrategyConfig::AiStrategyConfig(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

AiStrategyConfig::~AiStrategyConfig()
{
    // The editor is a top-level window of its own: it goes with the page.
    closeEditor();
    // Both message boxes are created without a parent, so no Qt parent deletes them and the page
    // has to do it.
    delete m_rangeBox;
    delete m_deleteBox;
}

// Creates the widgets without their translated texts: the tabs are added with empty titles that
// initTranslation fills in. The tab pages are made without a parent, and addTab hands them over to
// the tab widget, which owns them from then on.
void AiStrategyConfig::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AiStrategyConfig"));
    resize(736, 377);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pageLayout->setSpacing(6);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    pageLayout->addWidget(m_tabWidget);

    // Tab 1: the face-comparison strategies per camera.
    m_tabPersonGroup = new QWidget;
    m_tabPersonGroup->setObjectName(QStringLiteral("tabPersonGroup"));
    auto *groupLayout = new QVBoxLayout(m_tabPersonGroup);
    const StrategyTableParts::Block block = StrategyTableParts::build(m_tabPersonGroup, groupLayout);
    m_addButton = block.addButton;
    m_deleteButton = block.deleteButton;
    m_table = block.table;
    m_pageTool = block.pageTool;
    m_tabWidget->addTab(m_tabPersonGroup, QString());

    // Tab 2: the plate strategies, only when their subsystem registered them.
    m_plateTab = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::LicensePlateComparison), nullptr);
    // Without this page the later tabs move up: the temperature tab is then at index 1 instead of
    // 2. Titles are therefore set through indexOf on the page widget, never through a fixed
    // number.
    if (m_plateTab) {
        m_plateTab->setObjectName(QStringLiteral("tabLicensePlateComp"));
        m_tabWidget->addTab(m_plateTab, QString());
    }

    // Tab 3: the body-temperature thresholds and the alarm interval.
    m_tabTemperature = new QWidget;
    m_tabTemperature->setObjectName(QStringLiteral("tabTemperature"));
    auto *temperatureLayout = new QVBoxLayout(m_tabTemperature);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_saveButton = new QPushButton(m_tabTemperature);
    m_saveButton->setObjectName(QStringLiteral("pushButtonSave"));
    m_saveButton->setMinimumSize(80, 28);
    saveRow->addWidget(m_saveButton);
    temperatureLayout->addLayout(saveRow);
    auto *formRow = new QHBoxLayout;
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    // The label member is taken by reference because the label is created in here, while
    // initTranslation needs the stored pointer later to set its text.
    const auto row = [this, form](QLabel *&label, const char *labelName, QLayout *field) {
        label = new QLabel(m_tabTemperature);
        label->setObjectName(QLatin1String(labelName));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->addRow(label, field);
    };
    auto *lowerRow = new QHBoxLayout;
    m_lowerEdit = makeEdit("lineEditLowerThreshold", 150, m_tabTemperature);
    lowerRow->addWidget(m_lowerEdit);
    // One unit label per temperature field goes into this list, four in the end, so that
    // initTranslation can write the same unit into all of them in one loop. The interval field has
    // a label of its own because its unit differs.
    m_unitLabels.append(makeUnitLabel(m_tabTemperature));
    lowerRow->addWidget(m_unitLabels.last());
    row(m_lowerLabel, "label_2", lowerRow);
    auto *overRow = new QHBoxLayout;
    m_overEdit = makeEdit("lineEditOverThreshold", 150, m_tabTemperature);
    overRow->addWidget(m_overEdit);
    m_unitLabels.append(makeUnitLabel(m_tabTemperature));
    overRow->addWidget(m_unitLabels.last());
    row(m_overLabel, "label_3", overRow);
    auto *intervalRow = new QHBoxLayout;
    m_intervalEdit = makeEdit("lineEditAlarmInterval", 150, m_tabTemperature);
    intervalRow->addWidget(m_intervalEdit);
    m_timeUnitLabel = new QLabel(m_tabTemperature);
    m_timeUnitLabel->setObjectName(QStringLiteral("TimeUnitLabel"));
    intervalRow->addWidget(m_timeUnitLabel);
    row(m_intervalLabel, "label_4", intervalRow);
    auto *normalRow = new QHBoxLayout;
    m_minEdit = makeEdit("lineEditMin", 50, m_tabTemperature);
    normalRow->addWidget(m_minEdit);
    m_unitLabels.append(makeUnitLabel(m_tabTemperature));
    normalRow->addWidget(m_unitLabels.last());
    auto *tilde = new QLabel(QStringLiteral("~"), m_tabTemperature);
    tilde->setObjectName(QStringLiteral("label_10"));
    tilde->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    normalRow->addWidget(tilde);
    m_maxEdit = makeEdit("lineEditMax", 50, m_tabTemperature);
    normalRow->addWidget(m_maxEdit);
    m_unitLabels.append(makeUnitLabel(m_tabTemperature));
    normalRow->addWidget(m_unitLabels.last());
    row(m_normalLabel, "label_9", normalRow);
    formRow->addStretch();
    formRow->addLayout(form);
    formRow->addStretch();
    temperatureLayout->addLayout(formRow, 1);
    m_tabWidget->addTab(m_tabTemperature, QString());

    // Tab 4: the alarm e-mail strategies.
    m_emailTab = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::EmailStrategyPage), nullptr);
    if (m_emailTab) {
        m_emailTab->setObjectName(QStringLiteral("tabEmailConfig"));
        m_tabWidget->addTab(m_emailTab, QString());
    }
    m_tabWidget->setCurrentIndex(0);
    // Save is connected explicitly. The slot and the button also follow the naming pattern of
    // QMetaObject::connectSlotsByName, so calling that on this page as well would make one click
    // run the slot twice.
    connect(m_saveButton, &QPushButton::clicked, this, &AiStrategyConfig::on_pushButtonSave_clicked);
}

// Needs the widgets from buildForm. initTableHeaders runs twice here, once directly and once
// through initTranslation: the first run passes true to setHeaders as the initial set-up and sets
// m_isTranslated, so every later run passes false.
void AiStrategyConfig::initForm()
{
    m_timeUnitLabel->setStyleSheet(QStringLiteral("font: 16px"));
    m_deleteBox = new ZqMessageDialog;
    m_rangeBox = new ZqMessageDialog;
    initTableHeaders();
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &AiStrategyConfig::slotOperatorButtonClicked);
    connect(m_table, &ZqTableView::signalItemSelectStateChanged, this,
        &AiStrategyConfig::slot_ItemSelectStateChanged);
    connect(m_addButton, &QPushButton::clicked, this, &AiStrategyConfig::slot_AddFaceComp);
    connect(m_deleteButton, &QPushButton::clicked, this, &AiStrategyConfig::slot_DeleteFaceComp);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AiStrategyConfig::slotGoToPage);
    setWidgetStyle(m_addButton, ButtonLight);
    setWidgetStyle(m_deleteButton, ButtonLight);
    setWidgetStyle(m_saveButton, ButtonDefault);
    initTranslation();
    // The four temperature fields share one validator without bounds, since their limits depend on
    // each other and are compared by checkTemperatureRange on saving. The interval has a fixed
    // range of 1 to 60. The page is the parent of both validators.
    auto *validator = new QDoubleValidator(this);
    for (QLineEdit *edit : { m_lowerEdit, m_overEdit, m_minEdit, m_maxEdit })
        edit->setValidator(validator);
    m_intervalEdit->setValidator(new QIntValidator(1, 60, this));
}

// Can run any number of times, because it only replaces texts and finds each tab by its widget.
// The two optional tabs are skipped when they are null. The headers come last and bring the table
// rows into the new language as well.
void AiStrategyConfig::initTranslation()
{
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_tabPersonGroup), tr("TK_PersonGroup"));
    if (m_plateTab)
        m_tabWidget->setTabText(m_tabWidget->indexOf(m_plateTab), tr("TK_LicensePlateComp"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_tabTemperature), tr("TK_Temperature"));
    if (m_emailTab)
        m_tabWidget->setTabText(m_tabWidget->indexOf(m_emailTab), tr("TK_AlmEmail"));
    m_addButton->setText(tr("TK_Add"));
    m_deleteButton->setText(tr("TK_Delete"));
    m_saveButton->setText(tr("TK_Save"));
    m_lowerLabel->setText(tr("TK_LowerTempThreshold"));
    m_overLabel->setText(tr("TK_OverTempThreshold"));
    m_intervalLabel->setText(tr("TK_AlarmInterval"));
    m_normalLabel->setText(tr("TK_NormalTemperature"));
    for (QLabel *unit : qAsConst(m_unitLabels))
        unit->setText(getColorText(QStringLiteral("°C"), Qt::white));
    m_timeUnitLabel->setText(QStringLiteral("S"));
    m_pageTool->initTranslation();
    initTableHeaders();
}

// The callback asks for the page and size that were last shown, so the rows can be made again from
// m_params without another strategy request. It captures this and must not outlive the page.
void AiStrategyConfig::initTableHeaders()
{
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    StrategyTableParts::setHeaders(m_table, columns, !m_isTranslated,
        [this] { return strategyRows(m_shownPage, m_shownSize); });
    m_isTranslated = true;
}

// The column order is a contract with strategyRows, which appends its cells in the same sequence:
// number, camera, address, type, groups, similarity, state and an empty cell for the operations.
// The fractions of the eight columns add up to 1, so a new column has to take its share from the
// others.
void AiStrategyConfig::organizeHeaders(QList<ZqTableColumn> &columns)
{
    columns.append({ tr("TK_Id"), 0.1, SortInt });
    columns.append({ tr("TK_VideoCamera"), 0.15, SortText });
    columns.append({ tr("TK_Ip"), 0.15, SortIPv4 });
    columns.append({ tr("TK_Type"), 0.1, SortText });
    columns.append({ tr("TK_PersonnelArchive"), 0.2, SortText });
    columns.append({ tr("TK_Similarity"), 0.1, SortInt });
    columns.append({ tr("TK_EnableStatus"), 0.1, SortText });
    columns.append({ tr("TK_Operation"), 0.1, SortText });
}

// The kind travels as a plain int so that the class declaration does not need the toast type. It
// has to be a MessageType value, because the cast does not check it.
void AiStrategyConfig::showToast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

// Reads the temperature parameters first and goes on to the strategy table only when that worked.
// On failure the reason is kept in m_loadFailure, since the manager's last error may be replaced
// by a later request, and the fields and the table stay as they were.
void AiStrategyConfig::doAfterWidgetShow()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetTemperatureParamResponseMessage response;
    if (!manager->getTemperatureParam(response)) {
        m_loadFailure = manager->getLastErrorString();
        showToast(m_loadFailure, ZqMessageBoxFlowDownWidget::Warning);
        qWarning() << "getTemperatureParam failed!";
        return;
    }
    m_loadFailure.clear();
    m_temperatureParamId = response.param_id;
    // What is remembered is the text placed in the field, not the number. Save can then compare
    // strings, and rounding in a conversion cannot make an untouched field look changed.
    m_acceptedInterval = QString::number(response.alarm_interval);
    m_intervalEdit->setText(m_acceptedInterval);
    m_acceptedLower = KPTClientAIManager::convertTemperature(response.lower_threshold, false);
    m_acceptedOver = KPTClientAIManager::convertTemperature(response.over_threshold, false);
    m_acceptedMin = KPTClientAIManager::convertTemperature(response.normal_min, false);
    m_acceptedMax = KPTClientAIManager::convertTemperature(response.normal_max, false);
    m_lowerEdit->setText(m_acceptedLower);
    m_overEdit->setText(m_acceptedOver);
    m_minEdit->setText(m_acceptedMin);
    m_maxEdit->setText(m_acceptedMax);
    refreshStrategyTable(1, kFirstPageSize);
}

void AiStrategyConfig::doAfterWidgetHide()
{
    setFirstShowFlag(true);
    // The plate page is known here only as a QWidget, so its slot is called by name through the
    // meta-object system. The name has to match a slot or invokable method of that page; a
    // mismatch shows up as a runtime warning and not as a compile error.
    if (m_plateTab)
        QMetaObject::invokeMethod(m_plateTab, "slot_tabchange");
}

// The order must be strict, so two equal neighbours already fail. For example 35, 36, 37.2 and 38
// pass as lower, minimum, maximum and over, while 36, 36, 37.2 and 38 fail at the first
// comparison. Text that does not parse counts as 0, which is what toFloat returns then.
bool AiStrategyConfig::checkTemperatureRange() const
{
    const float lower = m_lowerEdit->text().toFloat();
    const float over = m_overEdit->text().toFloat();
    const float minimum = m_minEdit->text().toFloat();
    const float maximum = m_maxEdit->text().toFloat();
    return lower < minimum && minimum < maximum && maximum < over;
}

void AiStrategyConfig::on_pushButtonSave_clicked()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Why the parameters were not read, as said then: the manager's last
    // result belongs to whichever request ran since.
    if (m_temperatureParamId <= 0)
        showToast(m_loadFailure, ZqMessageBoxFlowDownWidget::Warning);
    if (!checkTemperatureRange()) {
        // The message spells out the required order as a formula; the digits 1 and 2 mark the
        // minimum and the maximum of the normal range.
        m_rangeBox->showMessage(tr("TK_TmpRange") + tr("TK_Error"),
            tr("TK_LowerTempThreshold") + QStringLiteral(" < ") + tr("TK_NormalTemperature") + QStringLiteral("1")
                + QStringLiteral(" < ") + tr("TK_NormalTemperature") + QStringLiteral("2") + QStringLiteral(" < ")
                + tr("TK_OverTempThreshold"),
            ZqMessageDialog::Warning);
        // The four compared fields go back to their last accepted texts. The interval takes no
        // part in the range check, so what the user typed there is kept.
        m_lowerEdit->setText(m_acceptedLower);
        m_overEdit->setText(m_acceptedOver);
        m_minEdit->setText(m_acceptedMin);
        m_maxEdit->setText(m_acceptedMax);
        return;
    }
    // Values left as they were read are not sent again (nor logged).
    if (m_temperatureParamId > 0 && m_intervalEdit->text() == m_acceptedInterval
        && m_lowerEdit->text() == m_acceptedLower && m_overEdit->text() == m_acceptedOver
        && m_minEdit->text() == m_acceptedMin && m_maxEdit->text() == m_acceptedMax) {
        showToast(tr("TK_NothingChanged"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    OstrelSetTemperatureParamRequestMessage request;
    request.param_id = m_temperatureParamId;
    request.alarm_interval = m_intervalEdit->text().toInt(nullptr, 10);
    request.lower_threshold = m_lowerEdit->text().toFloat();
    request.over_threshold = m_overEdit->text().toFloat();
    request.normal_min = m_minEdit->text().toFloat();
    request.normal_max = m_maxEdit->text().toFloat();
    m_acceptedLower = m_lowerEdit->text();
    m_acceptedOver = m_overEdit->text();
    m_acceptedMin = m_minEdit->text();
    m_acceptedMax = m_maxEdit->text();
    m_acceptedInterval = m_intervalEdit->text();
    if (manager->setTemperatureParam(request)) {
        showToast(tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        showToast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        qWarning() << "setTemperatureParam failed!";
    }
}

// Changing the page requests the whole list again, so a page can also show strategies changed on
// the server in the meantime.
void AiStrategyConfig::slotGoToPage(int pageNum, int pageSize)
{
    refreshStrategyTable(pageNum, pageSize);
}

// Fetches the complete list and shows one page of it: the request carries no page number, the
// cutting is done in strategyRows. The page is raised to at least 1 and the size to at least 10,
// which also keeps the divisor of the page count above zero. An empty list leaves the table
// cleared and the pager at one page with a total of 0.
void AiStrategyConfig::refreshStrategyTable(int pageNum, int pageSize)
{
    pageNum = qMax(pageNum, 1);
    pageSize = qMax(pageSize, 10);
    m_table->clearTable();
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);

    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    OstrelGetFaceCompareParamRequestMessage request;
    request.setServerUID(std::string());
    request.setUpdateTime(std::string());
    request.param_type = 1;
    OstrelGetFaceCompareParamResponseMessage response;
    if (manager->getFaceCompareParam(request, response)) {
        showToast(tr("TK_SearchFinised"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        showToast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        // Drops anything a failed call may have left in the response, so a failure takes the same
        // path as an empty list and no partial data reaches m_params.
        response = OstrelGetFaceCompareParamResponseMessage();
    }
    // strategyRows clears the index too, but an empty list returns before that call, and ids from
    // the previous load must not stay available to edit and delete.
    m_channelMap.clear();
    const auto &params = response.getFaceCompareParam();
    m_params = QVector<OstrelArchiveCompareParam>(params.begin(), params.end());
    if (m_params.isEmpty()) {
        loading.stopLoadding();
        updatePageTool(pageNum, 1, pageSize, 0);
        return;
    }
    m_shownPage = pageNum;
    m_shownSize = pageSize;
    int n = 0;
    m_table->setTableData(strategyRows(pageNum, pageSize, &n));
    loading.stopLoadding();
    // The page count is rounded up: 101 rows at 50 per page give (101 + 49) / 50 = 3 pages, and
    // 100 rows give 149 / 50 = 2.
    updatePageTool(pageNum, (n + pageSize - 1) / pageSize, pageSize, n);
}

// Passes over m_params twice, skipping strategy type 2 both times: first to collect each camera's
// compared groups and similarities, then to build rows and index. The second pass covers all
// strategies whatever page is wanted, because the total and m_channelMap span every page. If
// strategy 7 with recognition 1 and strategy 9 with recognition 2 hold the same camera, in that
// order, the index gets 7 and 9 and the table one row, made by 9 but showing the groups and
// similarity of 7.
QList<ZqTableDataList> AiStrategyConfig::strategyRows(int pageNum, int pageSize, int *total)
{
    m_channelMap.clear();
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    // A camera's row stands for all its strategies: the groups it compares
    // with and their similarity are those of its comparison strategies,
    // which a row built from the stranger strategy alone would not show.
    QHash<QString, std::vector<int>> comparedGroups;
    QHash<QString, QStringList> comparedSimilarities;
    for (const OstrelArchiveCompareParam &param : qAsConst(m_params)) {
        const OstrelAiCompareStrategy &strategy = param.strategy;
        if (strategy.get_strategy_type() == 2 || strategy.get_recognition_type() != 1)
            continue;
        // Six significant digits hide the widening from float to double, so a stored 0.85 reads
        // 0.85 and not 0.850000024. The text also serves to find duplicates, so values that look
        // the same are listed once.
        const QString similarity = QString::number(double(strategy.get_similarity()), 'g', 6);
        for (const auto &entry : param.channel_groups) {
            const QString uid = QString::fromStdString(entry.first);
            std::vector<int> &groups = comparedGroups[uid];
            for (const int id : entry.second) {
                // Keeps the order of first appearance and drops repeats: groups 3 and 5 from one
                // strategy and 5 and 8 from another become 3, 5, 8.
                if (std::find(groups.begin(), groups.end(), id) == groups.end())
                    groups.push_back(id);
            }
            if (!comparedSimilarities[uid].contains(similarity))
                comparedSimilarities[uid].append(similarity);
        }
    }
    int n = 0;
    // The window is half open and counts from 0: page 2 at 50 per page covers n from 50 to 99,
    // whose rows are numbered 51 to 100.
    const int first = (pageNum - 1) * pageSize;
    const int end = pageNum * pageSize;
    QList<ZqTableDataList> rows;
    for (const OstrelArchiveCompareParam &param : qAsConst(m_params)) {
        const OstrelAiCompareStrategy &strategy = param.strategy;
        if (strategy.get_strategy_type() == 2)
            continue;
        const int id = strategy.get_id();
        const int recognition = strategy.get_recognition_type();
        for (const auto &entry : param.channel_groups) {
            const QString uid = QString::fromStdString(entry.first);
            // Has to be read before the map is written below, since the branches depend on whether
            // an earlier strategy already brought this camera in.
            const bool isKnown = m_channelMap.contains(uid);
            if (isKnown) {
                m_channelMap[uid].append(id);
                // A comparison strategy only joins the channel's list; the
                // channel's other entries still follow.
                if (recognition == 1)
                    continue;
            }
            if (!(isKnown && recognition == 2))
                m_channelMap[uid] = QList<int> { id };
            // A comparison strategy makes no row of its own. A camera held only by such strategies
            // is therefore in m_channelMap but neither in the table nor in the total.
            if (recognition == 1)
                continue;
            if (n >= first && n < end) {
                ZqTableDataList cells;
                ZqTableData idCell;
                idCell.checkable = true;
                idCell.text = QString::number(n + 1);
                // The camera uid is the row key; the row buttons and the deletion of checked rows
                // use it to find the strategy ids in m_channelMap.
                idCell.key = uid;
                idCell.operatorType = OperatorEdit | OperatorDelete;
                cells.append(idCell);
                const bool isCompared = comparedGroups.contains(uid);
                const QString groups = StrategyTableParts::nodeNames(nodes, isCompared ? comparedGroups.value(uid) : entry.second);
                const QString similarity = isCompared
                    ? comparedSimilarities.value(uid).join(QStringLiteral(" / "))
                    : QString::number(double(strategy.get_similarity()), 'g', 6);
                for (const QString &text : { StrategyTableParts::cameraName(entry.first),
                         StrategyTableParts::deviceIp(entry.first), StrategyTableParts::deviceType(entry.first), groups, similarity,
                         getEnableStateText(strategy.get_enable_strategy()), QString() }) {
                    ZqTableData cell;
                    cell.text = text;
                    cells.append(cell);
                }
                rows.append(cells);
            }
            ++n;
        }
    }
    if (total)
        *total = n;
    return rows;
}

// The pager is cut off while it is updated, so no signal sent from setPageInfo can start another
// refresh. The disconnect removes every receiver of the pager, and only slotGoToPage is connected
// again; another listener would have to be restored here too.
void AiStrategyConfig::updatePageTool(int pageNum, int pageCount, int pageSize, int total)
{
    disconnect(m_pageTool, nullptr, nullptr, nullptr);
    m_pageTool->setPageInfo(pageCount, pageNum, pageSize, total);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AiStrategyConfig::slotGoToPage);
}

QString AiStrategyConfig::getEnableStateText(int enable)
{
    return enable != 0 ? tr("TK_StrategyEnabled") : tr("TK_StrategyDisabled");
}

void AiStrategyConfig::closeEditor()
{
    if (!m_editor)
        return;
    // Cut before closing, so that a signal_CloseWin raised by close() cannot lead back into this
    // method while the editor is being taken down.
    disconnect(m_editor, nullptr, this, nullptr);
    m_editor->close();
    delete m_editor.data();
    m_editor = nullptr;
}

// Expects a newly created editor that already has its title and data. The signals are connected
// only now, so nothing sent during that set-up reaches this page.
void AiStrategyConfig::openEditor(int mode)
{
    connect(m_editor, &AddFaceCompareWidget::signal_CloseWin, this,
        &AiStrategyConfig::slot_CloseAddFaceCompareWidget);
    connect(m_editor, &AddFaceCompareWidget::signal_NewAddFaceCompSuccess, this,
        &AiStrategyConfig::slot_NewAddFaceCompSuccess);
    Q_UNUSED(mode)
    m_editor->show();
}

// Closes a previous editor first, because m_editor tracks a single window. The new one receives
// the cameras that already have strategies and the full strategy list, both as of the last
// refresh.
void AiStrategyConfig::slot_AddFaceComp(bool)
{
    m_isEditing = false;
    closeEditor();
    m_editor = new AddFaceCompareWidget(nullptr, AddFaceCompareWidget::NewMode);
    m_editor->setTitleText(tr("TK_NewFaceStrategy"));
    m_editor->setConfiguredChannels(m_channelMap.keys());
    m_editor->setExistingStrategies(QList<OstrelArchiveCompareParam>(m_params.begin(), m_params.end()));
    openEditor(AddFaceCompareWidget::NewMode);
}

void AiStrategyConfig::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    // A key that is not in the index gives an empty list, because QMap::value returns a default.
    // For a known camera the list also holds the comparison strategies without a row, so the
    // editor gets all the records behind the row.
    const QList<int> ids = m_channelMap.value(key);
    if (type == OperatorEdit) {
        QList<OstrelArchiveCompareParam> records;
        for (const OstrelArchiveCompareParam &param : qAsConst(m_params)) {
            if (ids.contains(param.strategy.get_id()))
                records.append(param);
        }
        closeEditor();
        m_editor = new AddFaceCompareWidget(nullptr, AddFaceCompareWidget::EditMode);
        m_editor->setTitleText(tr("TK_EditFaceStrategy"));
        m_editor->setStrategies(records);
        m_editor->setConfiguredChannels(m_channelMap.keys());
        m_editor->setChannelUid(key);
        openEditor(AddFaceCompareWidget::EditMode);
        m_isEditing = true;
    } else if (type == OperatorDelete) {
        askDeleteRow(ids, key.toStdString());
    }
}

// The box only reports that the user confirmed, so the ids and the camera wait in members until
// then. The same box also serves the deletion of checked rows: without the disconnect, one
// confirmation could run both deletions, or the same one several times.
void AiStrategyConfig::askDeleteRow(const QList<int> &ids, const std::string &channelUid)
{
    m_pendingIds = ids;
    m_pendingChannel = channelUid;
    disconnect(m_deleteBox, nullptr, nullptr, nullptr);
    connect(m_deleteBox, &ZqMessageDialog::signalConfirmed, this, &AiStrategyConfig::slot_ConfirmToDeleteDev);
    m_deleteBox->showMessage(tr("TK_PersonGroup"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
}

void AiStrategyConfig::slot_CloseAddFaceCompareWidget()
{
    closeEditor();
}

// Serves both editor modes; m_isEditing, set when the editor was opened, selects the message and
// is then reset. The table returns to the first page.
void AiStrategyConfig::slot_NewAddFaceCompSuccess()
{
    showToast(m_isEditing ? tr("TK_UpdateSuccess") : tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    m_isEditing = false;
    refreshStrategyTable(1, kFirstPageSize);
}

void AiStrategyConfig::slot_ConfirmToDeleteDev()
{
    if (KPTClientDeviceParamManager::getInstance()->deleteCompareStrategies(
            m_pendingIds, QString::fromStdString(m_pendingChannel))) {
        // The refresh shows a toast of its own for the search, so the result of the deletion is
        // announced after it.
        refreshStrategyTable(1, kFirstPageSize);
        showToast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        showToast(tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Error);
    }
}

// The selection is tested here only to decide whether to ask. The checked keys are read again once
// the user confirms, so a selection changed in between counts as it is then.
void AiStrategyConfig::slot_DeleteFaceComp(bool)
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        showToast(tr("TK_SeleteDeviceToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    disconnect(m_deleteBox, nullptr, nullptr, nullptr);
    connect(m_deleteBox, &ZqMessageDialog::signalConfirmed, this, &AiStrategyConfig::slot_ConfirmToDeleteDevs);
    m_deleteBox->showMessage(tr("TK_PersonGroup"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
}

void AiStrategyConfig::slot_ConfirmToDeleteDevs()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    const int failures = StrategyTableParts::deleteSets(keys, m_channelMap);
    qDebug() << "AiStrategyConfig::slot_ConfirmToDeleteDevs() nTotal=" << keys.size() << "nFailed=" << failures;
    // Success only when every row went; a partial delete reloads what is
    // left and says how many failed.
    if (!keys.isEmpty() && failures == 0) {
        refreshStrategyTable(1, kFirstPageSize);
        showToast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    if (!keys.isEmpty())
        refreshStrategyTable(1, kFirstPageSize);
    // The numbers are failed over selected rows, so (1/3) means that one of three could not be
    // deleted. With nothing checked any more the text ends in (0/0) and the table is not reloaded.
    showToast(tr("TK_OrgaDeleteFailed") + QStringLiteral(" (%1/%2)").arg(failures).arg(keys.size()),
        ZqMessageBoxFlowDownWidget::Warning);
}
