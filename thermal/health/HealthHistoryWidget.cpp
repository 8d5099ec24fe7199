/*
 * Shows who a person is and lists the person's exam entries in a table. The constructor builds the
 * form, then styles and captions it; showHistory() brings the dialog up and has queryHistory()
 * fill it from the health archive. queryHistory() empties the form before it asks, so data of an
 * earlier person does not remain. The gender and library id of the shown record are kept beside
 * the labels, because initTranslation() has to form those two texts again in a new language.
 */
#include "HealthHistoryWidget.h"

#include "HealthTexts.h"
#include "KPTClientHealthRecords.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqTableView.h"

#include <OstrelMessages.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name makes the label reachable for findChild() and style sheets; the parent owns it.
QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

HealthHistoryWidget::HealthHistoryWidget(QWidget *parent)
    : ZqDialog(parent)
{
    // Has to come first: the styling and initTranslation() use the line, labels and table it
    // creates without checking for null.
    buildForm();
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(m_labelTitle, LabelTitleLevel1);
    initTranslation();
}

void HealthHistoryWidget::buildForm()
{
    setObjectName(QStringLiteral("HealthHistoryWidget"));
    resize(986, 529);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(column);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_labelTitle = namedLabel("labelTitle", this);
    m_buttonClose = new QPushButton(this);
    m_buttonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_buttonClose->setIcon(QIcon(QStringLiteral(":/images/default/servermanager/delete_16.png")));
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_buttonClose);
    column->addLayout(titleRow);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    m_labelName = namedLabel("labelName", this);
    m_valueName = namedLabel("labelNameValue", this);
    m_labelGender = namedLabel("labelGender", this);
    m_valueGender = namedLabel("labelGenderValue", this);
    m_labelBirthday = namedLabel("labelBirthday", this);
    m_valueBirthday = namedLabel("labelBirthdayValue", this);
    m_labelNum = namedLabel("labelNum", this);
    m_valueNum = namedLabel("labelNumValue", this);
    m_labelClass = namedLabel("labelClass", this);
    m_valueClass = namedLabel("labelClassValue", this);
    for (QLabel *label : { m_labelName, m_valueName, m_labelGender, m_valueGender, m_labelBirthday,
             m_valueBirthday, m_labelNum, m_valueNum, m_labelClass, m_valueClass })
        header->addWidget(label);
    header->addStretch();
    column->addLayout(header);

    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    // Stretch 1 gives the table the height left over by the title and header rows.
    column->addWidget(m_table, 1);
    connect(m_buttonClose, &QPushButton::clicked, this, &HealthHistoryWidget::on_pushButtonClose_clicked);
}

// Repeats the styling and texts on the existing widgets; it builds no form and connects nothing
// itself.
void HealthHistoryWidget::initForm()
{
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(m_labelTitle, LabelTitleLevel1);
    initTranslation();
}

// The order of the seven columns must match the order of the texts queryHistory() puts into a row.
// The second values of the six columns after the first add up to 1: four times 0.15 and twice 0.2.
QList<ZqTableColumn> HealthHistoryWidget::organizeHeaders()
{
    return { { QObject::tr("TK_Id"), 0, SortInt }, { QObject::tr("TK_UpdateTime"), 0.15, SortDateTime },
        { QObject::tr("TK_Height"), 0.15, SortInt }, { QObject::tr("TK_Weight"), 0.15, SortInt },
        { QObject::tr("TK_Sight"), 0.15, SortText }, { QObject::tr("TK_ImportantIllness"), 0.2, SortText },
        { QObject::tr("TK_FamilyIllness"), 0.2, SortText } };
}

void HealthHistoryWidget::initTranslation()
{
    m_labelTitle->setText(QObject::tr("TK_History"));
    m_labelName->setText(QObject::tr("TK_Name") + QLatin1Char(':'));
    m_labelBirthday->setText(QObject::tr("TK_Birthday") + QLatin1Char(':'));
    m_labelClass->setText(QObject::tr("TK_Class") + QLatin1Char(':'));
    m_labelGender->setText(QObject::tr("TK_Gender") + QLatin1Char(':'));
    m_labelNum->setText(QObject::tr("TK_IDcard") + QLatin1Char(':'));
    // Column titles are translated texts too, so the headers are set again here.
    m_table->initHeaders(organizeHeaders(), true, OperatorNone, true);
    setWindowTitle(QStringLiteral("Form"));
    m_buttonClose->setText(QString());
    // The shown person's gender and library in the new language.
    if (m_hasRecord) {
        // Without a record the stored numbers belong to nobody or to an earlier person, hence the
        // flag.
        m_valueGender->setText(HealthTexts::genderText(m_gender));
        HealthTexts::setPlainText(m_valueClass, HealthTexts::groupText(m_groupId));
    }
}

// The dialog is up before the query runs, so the loading display and a warning have a visible
// parent.
void HealthHistoryWidget::showHistory(int personId)
{
    showInCenter();
    queryHistory(personId);
}

void HealthHistoryWidget::queryHistory(int personId)
{
    for (QLabel *label : { m_valueName, m_valueGender, m_valueBirthday, m_valueNum, m_valueClass })
        label->clear();
    // Reset before the request, so a language change after a failed query does not bring back the
    // earlier person's gender and library.
    m_hasRecord = false;
    m_table->clearTable();
    // A local object, so its lifetime ends on every way out of this function, the early returns
    // included.
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);

    OstrelGetHealthArchiveRequestMessage request;
    // The request names one person, and of the records answered the first is used; its
    // exam_entries supply the rows.
    request.person_id = personId;
    request.page_num = 1;
    request.page_size = 20;
    request.all_info = 0;
    OstrelGetHealthArchiveResponseMessage response;
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    if (!manager->queryHealthRecords(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // A successful request may still bring no record, and front() on an empty list would be
    // undefined.
    if (response.records.empty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_DataError"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    const PersonHealthRecord &record = response.records.front();
    m_hasRecord = true;
    // Copied into members because the response ends with this function.
    m_gender = record.gender;
    m_groupId = record.person_group_id;
    HealthTexts::setPlainText(m_valueName, QString::fromStdString(record.name));
    m_valueGender->setText(HealthTexts::genderText(record.gender));
    HealthTexts::setPlainText(m_valueBirthday, QString::fromStdString(record.birthday));
    HealthTexts::setPlainText(m_valueNum, QString::fromStdString(record.certificate_no));
    HealthTexts::setPlainText(m_valueClass, HealthTexts::groupText(record.person_group_id));

    QList<ZqTableDataList> rows;
    int number = 0;
    for (const HealthExamEntry &entry : record.exam_entries) {
        // Rows are numbered from 1 in the order of the answer, and the units become part of the
        // cell text. A text added here needs its column in organizeHeaders().
        const QStringList texts { QString::number(++number), QString::fromStdString(entry.update_time),
            HealthTexts::examNumber(entry.height) + QStringLiteral("cm"),
            HealthTexts::examNumber(entry.weight) + QStringLiteral("kg"),
            HealthTexts::sightText(entry.left_eyesight, entry.right_eyesight),
            QString::fromStdString(entry.past_medical), QString::fromStdString(entry.family_medical) };
        ZqTableDataList row;
        for (const QString &text : texts) {
            ZqTableData cell;
            cell.text = text;
            row.append(cell);
        }
        rows.append(row);
    }
    m_table->setTableData(rows);
}

void HealthHistoryWidget::on_pushButtonClose_clicked()
{
    closeDialog();
}
