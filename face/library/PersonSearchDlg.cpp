/*
 * Builds a small filter form by hand and turns its fields into a person query. The widgets are
 * made first, then labelled and hidden; the combo boxes stay empty until the form has been shown,
 * so construction sends no request. On OK the two texts are checked, the chosen criteria are
 * copied into a fresh request, and startFilterSearch carries it out. Entry 0 of each box means no
 * restriction, a rule that filling, reading and resetting the boxes all share.
 */
#include "PersonSearchDlg.h"

#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "StyleType.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Data of the "all" entries. It does not reach a request, because OK skips index 0.
constexpr int kAll = -99999;
constexpr int kMaxTextLength = 20;
} // namespace

PersonSearchDlg::PersonSearchDlg(QWidget *parent)
    : BaseWidget(parent)
{
    // Must precede initForm, which sets texts on the labels and buttons made here.
    buildForm();
    initForm();
}

void PersonSearchDlg::buildForm()
{
    setObjectName(QStringLiteral("PersonSearchDlg"));
    resize(377, 326);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 12);
    auto *column = new QVBoxLayout;
    column->setSpacing(18);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 5);
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        setWidgetStyle(l, LabelText);
        return l;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_labelName = label("labelName");
    m_lineEditName = edit("lineEditName");
    m_labelGender = label("labelGender");
    m_comboBoxGender = combo("comboBoxGender");
    m_labelPersonType = label("labelPersonType");
    m_comboBoxPersonType = combo("comboBoxPersonType");
    m_labelCerNo = label("labelCerNo");
    m_lineEditCerNo = edit("lineEditCerNo");
    m_labelImgValid = label("labelImgValid");
    m_comboBoxImgValid = combo("comboBoxImgValid");
    const QList<QPair<QWidget *, QWidget *>> rows { { m_labelName, m_lineEditName },
        { m_labelGender, m_comboBoxGender }, { m_labelPersonType, m_comboBoxPersonType },
        { m_labelCerNo, m_lineEditCerNo }, { m_labelImgValid, m_comboBoxImgValid } };
    // One grid row per pair, label left and field right, in list order.
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    column->addLayout(grid);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    setWidgetStyle(line, FrameCutLine);
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->addStretch();
    auto button = [this, buttons](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(80);
        setWidgetStyle(b, ButtonDefault);
        buttons->addWidget(b);
        return b;
    };
    m_pushButtonReset = button("pushButtonReset");
    m_pushButtonOk = button("pushButtonOk");
    m_pushButtonCancel = button("pushButtonCancel");
    column->addLayout(buttons);
    outer->addLayout(column);
    // Connected by hand. The slot names also fit Qt's connectSlotsByName pattern, so adding a call
    // to that would run each slot twice per click.
    connect(m_pushButtonReset, &QPushButton::clicked, this, &PersonSearchDlg::on_pushButtonReset_clicked);
    connect(m_pushButtonOk, &QPushButton::clicked, this, &PersonSearchDlg::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &PersonSearchDlg::on_pushButtonCancel_clicked);
}

void PersonSearchDlg::initForm()
{
    initTranslation();
    // An explicit hide keeps the form closed when its parent is shown; it opens only when shown
    // itself.
    hide();
}

void PersonSearchDlg::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    m_labelName->setText(tr("TK_Name"));
    m_labelGender->setText(tr("TK_Gender"));
    m_labelPersonType->setText(tr("TK_TypeCode"));
    m_labelCerNo->setText(tr("TK_IDcard"));
    m_labelImgValid->setText(tr("TK_ImageValid"));
    m_pushButtonReset->setText(tr("TK_Default"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    // Refilled on a language change, not on the first build.
    if (m_comboBoxGender->count() > 0)
        fillComboBoxes();
}

void PersonSearchDlg::doAfterWidgetShow()
{
    fillComboBoxes();
}

// Refilling drops the choices made and puts each box back on its first entry. "All" has to stay
// first, as OK and Reset go by index. If the type query fails, the type box offers "all" alone.
void PersonSearchDlg::fillComboBoxes()
{
    m_comboBoxGender->clear();
    m_comboBoxGender->addItem(tr("TK_ALL"), kAll);
    m_comboBoxGender->addItem(tr("TK_masculine"), 1);
    m_comboBoxGender->addItem(tr("TK_feminine"), 2);
    m_comboBoxImgValid->clear();
    m_comboBoxImgValid->addItem(tr("TK_ALL"), kAll);
    m_comboBoxImgValid->addItem(tr("TK_Valid"), 1);
    // 0 is a real criterion here, which is why OK tests the index and not the data.
    m_comboBoxImgValid->addItem(tr("TK_Invalid"), 0);
    m_comboBoxPersonType->clear();
    m_comboBoxPersonType->addItem(tr("TK_ALL"), kAll);
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    if (KPTClientAIManager::getInstance()->getPersonType(request, response)) {
        for (const auto &type : response.person_types)
            m_comboBoxPersonType->addItem(
                AppTranslationHelper::translate(QString::fromStdString(type.second)), type.first);
    }
}

// An empty text passes, as it means no criterion. The length is checked only when no special
// character was found, so the message belongs to the first rule broken.
bool PersonSearchDlg::checkText(QLineEdit *lineEdit)
{
    const QString text = lineEdit->text();
    if (text.isEmpty())
        return true;
    QString error;
    if (!hasSpecialChar(text, error) && checkStringLength(text, error, 1, kMaxTextLength))
        return true;
    // The placeholder shows only in an empty field, so the refused text has to go for the error to
    // be seen.
    lineEdit->clear();
    lineEdit->setPlaceholderText(error);
    return false;
}

void PersonSearchDlg::on_pushButtonOk_clicked()
{
    // Stops at the first refused field: with both texts bad, the certificate number is checked
    // only on the next OK. The form stays open.
    if (!checkText(m_lineEditName) || !checkText(m_lineEditCerNo))
        return;
    OstrelGetPersonRequestMessage request;
    if (!m_lineEditName->text().isEmpty())
        request.setPersonName(m_lineEditName->text().toStdString());
    if (!m_lineEditCerNo->text().isEmpty())
        request.setCertificateNo(m_lineEditCerNo->text().toStdString());
    // Index 0 is "all" and -1 is a box not filled yet; both leave the request's field at its
    // default.
    if (m_comboBoxGender->currentIndex() > 0)
        request.gender = m_comboBoxGender->currentData().toInt();
    if (m_comboBoxImgValid->currentIndex() > 0)
        request.picture_valid = m_comboBoxImgValid->currentData().toInt();
    if (m_comboBoxPersonType->currentIndex() > 0)
        request.person_type = m_comboBoxPersonType->currentData().toInt();
    // Removes the error of an earlier refused try, which would otherwise show again in an empty
    // field.
    m_lineEditName->setPlaceholderText(QString());
    m_lineEditCerNo->setPlaceholderText(QString());
    // Hidden before the signal, so a directly connected receiver runs with the form already
    // closed.
    hide();
    emit startFilterSearch(request);
}

// Closes without a signal; the texts and choices stay as they were entered.
void PersonSearchDlg::on_pushButtonCancel_clicked()
{
    hide();
}

// Clears the fields and any error shown in them, but neither closes the form nor starts a search.
// The owner's list changes only with the next OK.
void PersonSearchDlg::on_pushButtonReset_clicked()
{
    for (QLineEdit *edit : { m_lineEditName, m_lineEditCerNo }) {
        edit->clear();
        edit->setPlaceholderText(QString());
    }
    for (QComboBox *box : { m_comboBoxGender, m_comboBoxPersonType, m_comboBoxImgValid })
        box->setCurrentIndex(0);
}
