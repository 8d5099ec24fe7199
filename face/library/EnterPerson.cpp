/*
 * Runs the dialog that adds a person to a face library or edits a stored one. save checks the
 * fields and gathers them in m_person; when a picture has to go along it is uploaded first, and
 * the request waits for the transfer event. That event comes in through event and
 * processTransEvent, which call slotAddPerson or slotModifyPerson. Pictures of a stored person are
 * downloaded over the same route and shown on arrival. m_picturePath is the local picture and
 * m_facePath its remote path; save, the transfers and the requests share both. The library and
 * type lists are loaded after the show, so the person and the library key must be set before it.
 */
#include "EnterPerson.h"

#include "DialogColumn.h"
#include "FaceFileChooser.h"
#include "BoundedImageReader.h"
#include "NeighbourRegistry.h"

#include <AppTranslationHelper.h>
#include <FileTransStateChangedEvent.h>
#include <InputValidators.h>
#include <OstrelJson.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <LibraryPrivilege.h>
#include <StyleType.h>
#include <TransTaskInfo.h>
#include <TreeComboPopup.h>
#include <ZqLoaddingWidget.h>
#include <ZqTreeView.h>
#include <ZqTreeViewComboBox.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Retry count and timeout apply to uploads and downloads alike.
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
const char kPackage[] = "defaultPackage";

} // namespace

// The widgets must exist before initForm connects them, and initForm must create m_loading before
// any request can start.
EnterPerson::EnterPerson(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
    initTranslation();
}

void EnterPerson::buildForm()
{
    setObjectName(QStringLiteral("EnterPerson"));
    setWindowTitle(QStringLiteral("Form"));
    resize(464, 678);
    DialogColumn column(this);
    const DialogColumn::TitleRow title = column.addTitleRow(
        QString(), "logoLabel", "titleLabel", QStringLiteral(":/images/default/devmanage/delete_16.png"));
    m_logoLabel = title.icon;
    m_titleLabel = title.title;
    m_pushButtonClose = title.close;

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(15);
    grid->setContentsMargins(40, 15, 25, 15);
    column.layout()->addLayout(grid);
    const auto label = [&column](const char *name) { return column.make<QLabel>(name); };
    // Returns the pointer in its own type, so it can wrap a make call for any widget class.
    const auto tall = [](auto *widget) {
        widget->setMinimumHeight(30);
        return widget;
    };
    const auto lineEdit = [&](const char *name) { return tall(column.make<QLineEdit>(name)); };
    const auto combo = [&](const char *name) { return tall(column.make<QComboBox>(name)); };
    m_nameLabel = label("nameLabel");
    m_nameLineEdit = lineEdit("nameLineEdit");
    // Columns: 0 holds the label, 1 and 2 the field, 3 the small side buttons. The picture spans
    // rows 8 and 9, and the spacer in row 9 takes up the spare height.
    grid->addWidget(m_nameLabel, 0, 0);
    grid->addWidget(m_nameLineEdit, 0, 1, 1, 2);
    m_genderLabel = label("genderLabel");
    m_genderComboBox = combo("genderComboBox");
    grid->addWidget(m_genderLabel, 1, 0);
    grid->addWidget(m_genderComboBox, 1, 1, 1, 2);
    m_birthdayLabel = label("birthdayLabel");
    m_dateEdit = tall(column.make<QDateEdit>("dateEdit"));
    grid->addWidget(m_birthdayLabel, 2, 0);
    grid->addWidget(m_dateEdit, 2, 1, 1, 2);
    m_cardIdLabel = label("CardIdlabel");
    m_idcardLineEdit = lineEdit("idcardLineEdit");
    grid->addWidget(m_cardIdLabel, 3, 0);
    grid->addWidget(m_idcardLineEdit, 3, 1, 1, 2);
    m_idcardLabel = label("idcardLabel");
    m_cardComboBox = combo("cardComboBox");
    grid->addWidget(m_idcardLabel, 4, 0);
    grid->addWidget(m_cardComboBox, 4, 1, 1, 2);
    m_labelType = label("labelType");
    m_comboBoxType = combo("comboBoxType");
    m_pushButtonType = column.make<QPushButton>("pushButtonType");
    m_pushButtonType->setFixedSize(30, 30);
    m_pushButtonType->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")));
    grid->addWidget(m_labelType, 5, 0);
    grid->addWidget(m_comboBoxType, 5, 1, 1, 2);
    grid->addWidget(m_pushButtonType, 5, 3, Qt::AlignLeft);
    m_libLabel = label("libLabel");
    m_libComboBox = tall(column.make<ZqTreeViewComboBox>("libComboBox"));
    grid->addWidget(m_libLabel, 6, 0);
    grid->addWidget(m_libComboBox, 6, 1, 1, 2);
    m_censusLabel = label("censusLabel");
    m_censusLineEdit = lineEdit("censusLineEdit");
    grid->addWidget(m_censusLabel, 7, 0);
    grid->addWidget(m_censusLineEdit, 7, 1, 1, 2);
    m_picLabel = label("picLabel");
    m_picshowLabel = label("picshowLabel");
    m_choicePushButton = column.make<QPushButton>("choicePushButton");
    m_choicePushButton->setMinimumSize(30, 30);
    m_choicePushButton->setMaximumSize(30, 48);
    m_choicePushButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/file.svg")));
    grid->addWidget(m_picLabel, 8, 0);
    grid->addWidget(m_picshowLabel, 8, 1, 2, 2);
    grid->addWidget(m_choicePushButton, 8, 3, Qt::AlignLeft);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 3);
    const auto button = [&column](const char *name, int minWidth, int maxWidth) {
        auto *push = column.make<QPushButton>(name);
        push->setMinimumSize(minWidth, 28);
        push->setMaximumWidth(maxWidth);
        return push;
    };
    m_saveNewPushButton = button("saveNewPushButton", 100, 200);
    m_savePushButton = button("savePushButton", 80, 100);
    m_cancelPushButton = button("cancelPushButton", 80, 100);
    grid->addWidget(m_saveNewPushButton, 10, 1);
    grid->addWidget(m_savePushButton, 10, 2);
    grid->addWidget(m_cancelPushButton, 10, 3);

    connect(m_choicePushButton, &QPushButton::clicked, this, &EnterPerson::on_choicePushButton_clicked);
    connect(m_saveNewPushButton, &QPushButton::clicked, this, &EnterPerson::on_saveNewPushButton_clicked);
    connect(m_savePushButton, &QPushButton::clicked, this, &EnterPerson::on_savePushButton_clicked);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &EnterPerson::on_cancelPushButton_clicked);
}

// Makes connections and installs the event filter, so it is meant to run once per dialog; a second
// run would double each click.
void EnterPerson::initForm()
{
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    for (QPushButton *button : { m_saveNewPushButton, m_savePushButton, m_cancelPushButton })
        setWidgetStyle(button, ButtonDefault);
    m_picshowLabel->setMinimumSize(96, 96);
    m_picshowLabel->setScaledContents(true);
    m_titleLabel->setText(tr("TK_addperson"));

    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Keeps birthdays out of the future; a later date set by code is pulled back to this limit.
    m_dateEdit->setMaximumDate(QDate::currentDate());

    // A label has no clicked signal, so eventFilter turns a press on the picture into the file
    // choice.
    m_picshowLabel->installEventFilter(this);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &EnterPerson::on_cancelPushButton_clicked);
    connect(m_pushButtonType, &QPushButton::clicked, this, &EnterPerson::slotPersonType);
    connect(KptClient::getInstance(), &KptClient::signalPersonTypeChanged, this, &EnterPerson::getPersonType);
    // The type editor belongs to another part of the program; without it
    // the button is not offered.
    m_pushButtonType->setVisible(NeighbourRegistry::hasNeighbour(NeighbourRegistry::PersonTypeEditor));

    m_loading = new ZqLoaddingWidget(this, false);
    fillChoiceLists();
    // The card type is not offered, but its box still holds a value: save reads it, and
    // doAfterWidgetShow puts a stored person's type into it.
    m_idcardLabel->hide();
    m_cardComboBox->hide();

    // Each call puts its second widget after its first, so the pairs must follow the chain. The
    // number comes before the birthday here although it stands below it in the grid, and the last
    // pair closes the circle.
    setTabOrder(m_nameLineEdit, m_genderComboBox);
    setTabOrder(m_genderComboBox, m_idcardLineEdit);
    setTabOrder(m_idcardLineEdit, m_dateEdit);
    setTabOrder(m_dateEdit, m_censusLineEdit);
    setTabOrder(m_censusLineEdit, m_libComboBox);
    setTabOrder(m_libComboBox, m_choicePushButton);
    setTabOrder(m_choicePushButton, m_savePushButton);
    setTabOrder(m_savePushButton, m_cancelPushButton);
    setTabOrder(m_cancelPushButton, m_nameLineEdit);
}

// Rebuilds both lists in the current language and with the given person's gender, then restores
// the former choice. The choice is carried over by its stored value and not by index, as the
// number of gender entries can differ between calls.
void EnterPerson::fillChoiceLists()
{
    const int gender = m_genderComboBox->currentData().toInt();
    const int cardType = m_cardComboBox->currentData().toInt();
    m_genderComboBox->clear();
    m_genderComboBox->addItem(tr("TK_masculine"), 1);
    m_genderComboBox->addItem(tr("TK_feminine"), 2);
    // A person stored with another gender (0 or 3, unknown) keeps it through
    // an edit that does not choose one: saving him unchanged must not make
    // him male.
    if (m_hasGivenPerson && m_givenPerson.get_sex() != 1 && m_givenPerson.get_sex() != 2)
        m_genderComboBox->addItem(tr("TK_Unknown"), m_givenPerson.get_sex());
    m_cardComboBox->clear();
    m_cardComboBox->addItem(tr("TK_IdCard"), 1);
    m_cardComboBox->addItem(tr("TK_passport"), 2);
    m_cardComboBox->addItem(tr("TK_military"), 3);
    m_cardComboBox->addItem(tr("TK_other"), 4);
    // A value no longer in the list gives -1 from findData, and qMax turns that into the first
    // entry. With 3 remembered and just 1 and 2 listed, the choice becomes 1.
    m_genderComboBox->setCurrentIndex(qMax(0, m_genderComboBox->findData(gender)));
    m_cardComboBox->setCurrentIndex(qMax(0, m_cardComboBox->findData(cardType)));
}

void EnterPerson::initTranslation()
{
    m_saveNewPushButton->setText(tr("TK_Save&New"));
    // The grid gives the button the width of its words in the language shown.
    m_saveNewPushButton->setMinimumWidth(qMax(100, m_saveNewPushButton->sizeHint().width()));
    m_savePushButton->setText(tr("TK_Save"));
    m_cancelPushButton->setText(tr("TK_Cancel"));
    // The language id is used as a QLocale language, so the calendar popup follows the program's
    // language and not the system's.
    m_dateEdit->setLocale(QLocale(QLocale::Language(AppTranslationHelper::getInstance()->getLanguageId())));
    m_nameLabel->setText(tr("TK_name"));
    m_genderLabel->setText(tr("TK_gender"));
    m_birthdayLabel->setText(tr("TK_birthday"));
    m_cardIdLabel->setText(tr("TK_CardId"));
    m_idcardLabel->setText(tr("TK_cardtype"));
    m_labelType->setText(tr("TK_Type"));
    m_libLabel->setText(tr("TK_lib"));
    m_censusLabel->setText(tr("TK_census"));
    m_picLabel->setText(tr("TK_pic"));
    m_titleLabel->setText(isAddMode() ? tr("TK_addperson") : tr("TK_personEdit"));
    // Items keep the text they were added with, so a change of language needs the lists filled
    // again.
    fillChoiceLists();
}

// Any negative id becomes kNewPersonId. The library key is just remembered here; doAfterWidgetShow
// uses it to preselect the library, which is why the dialog is shown last.
void EnterPerson::setPersonId(int id, const QString &libraryKey)
{
    m_personId = id < 0 ? kNewPersonId : id;
    m_libraryKey = libraryKey;
    const bool isAdd = isAddMode();
    const QString title = isAdd ? tr("TK_addperson") : tr("TK_personEdit");
    m_logoLabel->setFixedSize(36, 36);
    m_logoLabel->setPixmap(QPixmap(isAdd ? QStringLiteral(":/images/default/devmanage/add_16.png")
                                         : QStringLiteral(":/images/default/devmanage/edit_16.png")));
    m_saveNewPushButton->setVisible(isAdd);
    setTitle(title);
    m_titleLabel->setText(title);
    showInCenter();
}

// Copies the person, so the caller's object is not needed afterwards. With a null person the
// delete flag is still taken over and the rest of the form stays as it is. Both this method and
// setPersonId write m_personId, so the later call decides the id that save sends.
void EnterPerson::setPersonInfo(
    OstrelPerson *person, const std::vector<std::string> &faceUrls, bool isDeleteBeforeAdd)
{
    m_isDeleteBeforeAdd = isDeleteBeforeAdd;
    if (!person)
        return;
    m_givenPerson = *person;
    m_hasGivenPerson = true;
    m_personId = person->get_id();
    m_picshowLabel->clear();
    m_nameLineEdit->setText(QString::fromStdString(person->get_name()));
    // The stored text may go on after the date; its first ten characters are enough, as in
    // 1990-05-01 00:00:00. An unreadable date leaves the edit at its present value.
    const QDate birthday
        = QDate::fromString(QString::fromStdString(person->get_birthday()).left(10), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid())
        m_dateEdit->setDate(birthday);
    // Read back from the edit, not taken from the record, since the edit may show another date
    // than the stored one. save compares with it to tell whether the operator changed the
    // birthday.
    m_shownBirthday = m_dateEdit->date();
    m_censusLineEdit->setText(QString::fromStdString(person->get_address()));
    m_idcardLineEdit->setText(QString::fromStdString(person->get_certificate_number()));
    fillChoiceLists(); // with this person's gender when it is neither of the two
    // Must follow fillChoiceLists, or a gender outside 1 and 2 would not be found.
    const int gender = m_genderComboBox->findData(person->get_sex());
    if (gender >= 0)
        m_genderComboBox->setCurrentIndex(gender);

    m_faceUrls = faceUrls;
    // Every usable picture is queued, but the last one becomes the person's picture. Of three
    // paths with an empty second, the first and third are downloaded and the third ends up in
    // m_facePath and m_picturePath.
    for (const std::string &url : faceUrls) {
        if (url.empty()) {
            setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Warning);
            continue;
        }
        const QString remote = QString::fromStdString(url);
        const QString local = KPTClientAIManager::getLocalPicPath(remote);
        if (local.isEmpty()) {
            qWarning() << "EnterPerson::setPersonInfo refused the face path" << remote;
            setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Warning);
            continue;
        }
        queueDownload(local, remote);
        m_facePath = remote;
        m_picturePath = local;
    }
}

// Takes a picture the operator chose. The path is stored after the image could be read, so a
// broken file leaves the former picture and path in place.
void EnterPerson::setPicture(const QString &path)
{
    const QImage image = BoundedImageReader::read(path);
    if (image.isNull()) {
        setTips(tr("TK_LoadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_picshowLabel->setPixmap(QPixmap::fromImage(
        image.scaled(m_picshowLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_picturePath = path;
}

// Displays a file without touching m_picturePath. It is silent on failure, because with several
// downloads it can be called for a file that has not arrived yet.
void EnterPerson::showPicture(const QString &path)
{
    const QImage image = BoundedImageReader::read(path);
    if (image.isNull())
        return;
    m_picshowLabel->setPixmap(QPixmap::fromImage(
        image.scaled(m_picshowLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Loads the lists for the current mode. Without any library m_libTree is not set here, and
// chosenLibraryId falls back on it being null.
void EnterPerson::doAfterWidgetShow()
{
    m_libComboBox->clear();
    m_comboBoxType->clear();
    m_loading->startLoadding(0);
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    if (!nodes.isEmpty()) {
        // A person goes only into a library the operator may add to (a new
        // one) or change (one moved there); a stored person may stay where
        // he is. The others show for their place in the tree.
        const bool isAdd = isAddMode();
        // Left empty for a new person, so the named library gets no exemption from the privilege
        // test.
        const QString storedKey = isAdd ? QString() : m_libraryKey;
        m_libTree = TreeComboPopup::install(m_libComboBox, nodes, [isAdd, storedKey](const Node &node) {
            return node.key == storedKey
                || grantsOperations(node.privilege, isAdd ? LibraryAdd : LibraryModify);
        });
        // The library named is the choice (none when he may not use it);
        // without one, the first he may use.
        if (!m_libraryKey.isEmpty()) {
            qDebug() << "EnterPerson mobjLibName" << m_libraryKey;
            TreeComboPopup::choose(m_libComboBox, m_libTree, m_libraryKey);
        } else {
            TreeComboPopup::chooseFirst(m_libComboBox, m_libTree);
        }
    }
    getPersonType();
    // Comes after getPersonType, which empties and refills the type box. A type or card type that
    // is not listed leaves the present choice alone.
    if (m_hasGivenPerson) {
        const int type = m_comboBoxType->findData(m_givenPerson.get_person_type_id());
        if (type >= 0)
            m_comboBoxType->setCurrentIndex(type);
        const int card = m_cardComboBox->findData(m_givenPerson.get_certificate_type());
        if (card >= 0)
            m_cardComboBox->setCurrentIndex(card);
    }
    m_loading->stopLoadding();
}

// The next opening counts as a first show again, so the libraries and types are loaded anew.
void EnterPerson::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

// Sent on hiding whatever the reason, so a listener cannot take it for a successful save.
void EnterPerson::hideEvent(QHideEvent *event)
{
    ZqDialog::hideEvent(event);
    emit signalClose();
}

// Also runs when the types change elsewhere while the dialog exists, so it keeps the chosen type
// by its id if that is still listed. After a failed request the box stays empty, and save then
// refuses with the message for a missing type.
void EnterPerson::getPersonType()
{
    OstrelGetPersonTypeRequestMessage request;
    OstrelGetPersonTypeResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const int kept = m_comboBoxType->currentData().isValid() ? m_comboBoxType->currentData().toInt() : -1;
    m_comboBoxType->clear();
    if (!manager->getPersonType(request, response)) {
        qDebug() << "getPersonType fail " << manager->getLastErrorString();
        return;
    }
    for (const auto &type : response.person_types)
        m_comboBoxType->addItem(AppTranslationHelper::translate(type.second.c_str()), type.first);
    if (kept >= 0 && m_comboBoxType->findData(kept) >= 0)
        m_comboBoxType->setCurrentIndex(m_comboBoxType->findData(kept));
}

// The editor is created at the first click and reused afterwards. It opens with its top left
// corner at the lower left corner of the button.
void EnterPerson::slotPersonType()
{
    if (!m_personTypeEditor)
        m_personTypeEditor = NeighbourRegistry::createNeighbour(NeighbourRegistry::PersonTypeEditor, this);
    if (!m_personTypeEditor)
        return;
    m_personTypeEditor->move(m_pushButtonType->mapToGlobal(QPoint(0, m_pushButtonType->height())));
    // Called by name, so this code needs no header of the editor; the method must stay known to
    // Qt's meta-object system under this name.
    QMetaObject::invokeMethod(m_personTypeEditor, "showPersonTypes");
}

// The text is measured untrimmed, so blanks at the ends count towards the limits. Name and number
// are required with up to 20 characters, the address may be empty and takes up to 50.
bool EnterPerson::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    if (lineEdit == m_nameLineEdit) {
        if (text.isEmpty()) {
            error = tr("TK_NameEmptyTip");
            return false;
        }
        if (hasSpecialChar(text, error))
            return false;
        return checkStringLength(text, error, 1, 20);
    }
    if (lineEdit == m_idcardLineEdit) {
        if (text.isEmpty()) {
            error = tr("TK_NumberEmpty");
            return false;
        }
        QString normalError;
        QString lengthError;
        const bool isNormal = checkNormalString(text, normalError);
        const bool isShort = checkStringLength(text, lengthError, 1, 20);
        // Both tests have run, so a number that is badly formed and too long shows both messages
        // together.
        error = normalError + lengthError;
        return isNormal && isShort;
    }
    if (lineEdit == m_censusLineEdit)
        return text.isEmpty() || checkStringLength(text, error, 1, 50);
    return true;
}

// Returning true ends the handling of the press here; other events take the normal way.
bool EnterPerson::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picshowLabel && event->type() == QEvent::MouseButtonPress) {
        on_choicePushButton_clicked();
        return true;
    }
    return ZqDialog::eventFilter(watched, event);
}

void EnterPerson::on_choicePushButton_clicked()
{
    QString path = FaceFileChooser::openFile(this, tr("Open File"), QString(), QStringLiteral("*.png *.jpg *.bmp"));
    // isPersonFaceChanged compares paths as plain text, so they should have one form of slash.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty())
        setPicture(path);
}

void EnterPerson::doEnterKeyPress()
{
    save(true);
}

void EnterPerson::doEscKeyPress()
{
    on_cancelPushButton_clicked();
}

void EnterPerson::on_savePushButton_clicked()
{
    save(true);
}

void EnterPerson::on_saveNewPushButton_clicked()
{
    save(false);
}

// Tests again with the blanks cut off and returns the translation key of the first failure, or an
// empty string. A name of two blanks gives TK_NameEmpty whatever the number is; a good name with
// an empty number gives TK_NumberEmpty.
QString EnterPerson::validateInputs(const QString &name, const QString &number)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("TK_NameEmpty");
    if (number.trimmed().isEmpty())
        return QStringLiteral("TK_NumberEmpty");
    if (!isNormalString(number.trimmed()))
        return QStringLiteral("TK_FormatError");
    return QString();
}

int EnterPerson::chosenLibraryId() const
{
    // Without a library listed there is no chooser: the root.
    return m_libTree ? TreeComboPopup::chosenId(m_libComboBox, m_libTree, kNoLibrary) : 1;
}

// Checks the input, fills m_person and picks one of three ways: upload and then send, send at
// once, or finish without sending.
void EnterPerson::save(bool isCloseAfterSave)
{
    // All three are checked, so every failing field shows its error.
    const bool isNumberValid = verifyLineEdit(m_idcardLineEdit);
    const bool isNameValid = verifyLineEdit(m_nameLineEdit);
    const bool isAddressValid = verifyLineEdit(m_censusLineEdit);
    if (!isNumberValid || !isNameValid || !isAddressValid)
        return;
    m_isCloseAfterSave = isCloseAfterSave;
    // From here on each path has to enable the buttons again: the refusals do so themselves, the
    // requests through finishRequest, the unchanged case through afterSave.
    setButtonEnable(false);

    const QString name = m_nameLineEdit->text().trimmed();
    const QString address = m_censusLineEdit->text().trimmed();
    const QString number = m_idcardLineEdit->text().trimmed();
    // Happens when the types could not be loaded or there are none.
    if (m_comboBoxType->currentIndex() < 0) {
        setTips(tr("TK_TypeEmpty"), ZqMessageBoxFlowDownWidget::Warning);
        setButtonEnable(true);
        return;
    }
    const QString failure = validateInputs(name, number);
    if (!failure.isEmpty()) {
        setTips(tr(failure.toUtf8().constData()), ZqMessageBoxFlowDownWidget::Warning);
        setButtonEnable(true);
        return;
    }
    if (chosenLibraryId() == kNoLibrary) {
        setTips(tr("TK_ChooseAllowedLibrary"), ZqMessageBoxFlowDownWidget::Warning);
        setButtonEnable(true);
        return;
    }

    // An edit keeps what the form does not show (the note, for one).
    m_person = m_hasGivenPerson ? m_givenPerson : OstrelPerson();
    m_person.set_name(name.toStdString());
    // An untouched date sends the stored text back as it was, with any part after the day.
    // Rewriting it would also make an unchanged person look changed in the comparison below.
    m_person.set_birthday(m_hasGivenPerson && m_dateEdit->date() == m_shownBirthday
            ? m_givenPerson.get_birthday()
            : m_dateEdit->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    m_person.set_certificate_number(number.toStdString());
    m_person.set_certificate_type(m_cardComboBox->currentData().toInt());
    m_person.set_sex(m_genderComboBox->currentData().toInt());
    m_person.set_address(address.toStdString());
    // The check above has already ruled out kNoLibrary.
    m_person.set_person_group_id(chosenLibraryId());
    m_person.set_person_type_id(m_comboBoxType->currentData().toInt());
    m_person.set_id(m_personId);

    if (isAddMode()) {
        // A new person needs a picture, unlike an edited one.
        if (m_picturePath.isEmpty()) {
            setTips(tr("TK_PictrueEmpty"), ZqMessageBoxFlowDownWidget::Warning);
            setButtonEnable(true);
            return;
        }
        m_loading->startLoadding(0);
        // The add request is not sent here: it carries the remote path of the picture, so it waits
        // for the end of the upload. m_person is a member for that reason.
        uploadPic(m_picturePath);
        return;
    }
    // A person stored without a face (the platform allows it) is saved
    // without one unless a picture was chosen.
    const bool isFaceChanged = !m_picturePath.isEmpty() && isPersonFaceChanged(m_picturePath);
    // m_person began as a copy of the given person, so comparing the two records as JSON finds a
    // difference in any field the JSON holds. A new picture counts as a change by itself.
    if (!isFaceChanged && m_hasGivenPerson
        && ostrel::recordToJson(m_person) == ostrel::recordToJson(m_givenPerson)) {
        // Nothing changed: nothing is sent, and nothing logged.
        afterSave();
        return;
    }
    m_loading->startLoadding(0);
    // With the face unchanged, m_facePath still holds the remote path from setPersonInfo and goes
    // out again as it is.
    if (isFaceChanged)
        uploadPic(m_picturePath);
    else
        slotModifyPerson(m_person);
}

// Derives the local path of each known face just as setPersonInfo did and looks for the given one
// among them. With faces A and B, the local path of B gives false; a file picked from another
// folder gives true and is uploaded.
bool EnterPerson::isPersonFaceChanged(const QString &path)
{
    for (const std::string &url : m_faceUrls) {
        if (!url.empty() && path == KPTClientAIManager::getLocalPicPath(QString::fromStdString(url)))
            return false;
    }
    return true;
}

// Works on a copy in the local folder, so the operator's own file is not altered. The result comes
// later as an event; the failures found here end the request at once.
void EnterPerson::uploadPic(const QString &path)
{
    if (path.isEmpty()) {
        setTips(tr("TK_UploadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        finishRequest();
        return;
    }
    QString local;
    QString remote;
    if (!KPTClientAIManager::copyToLocalRegistDir(path, QLatin1String(kPackage), local, remote)) {
        qDebug() << "uploadPic fail " << path;
        finishRequest();
        return;
    }
    // Source and target are the same, so the copy is adjusted in place before it is queued.
    const bool isShrunk = KPTClientAIManager::adjustedPicture(local, local);
    qDebug() << "adjustedPicture" << isShrunk << local;
    TransTaskInfo task;
    // The 1 marks an upload, which processTransEvent tests for; queueDownload passes 0. The local
    // path comes first in both directions, and this dialog receives the events.
    task.init(KptClient::getInstance()->m_nLoginHandle, { { local, remote } }, 1, this, nullptr);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    KPTClientFileTranser::getInstance()->addTransTask(task);
    // sendAdd and slotModifyPerson read this once the upload has ended.
    m_facePath = remote;
}

void EnterPerson::queueDownload(const QString &localPath, const QString &remotePath)
{
    // The transfer service writes into existing folders only.
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    TransTaskInfo task;
    task.init(KptClient::getInstance()->m_nLoginHandle, { { localPath, remotePath } }, 0, this, nullptr);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    KPTClientFileTranser::getInstance()->addTransTask(task);
}

bool EnterPerson::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        // The type number alone does not prove the class, so the fields are read after a
        // successful cast.
        if (auto *state = dynamic_cast<FileTransStateChangedEvent *>(event))
            processTransEvent(state->m_nTransType, state->m_nFileCount, state->m_nFileIndex, state->m_nProgress);
        event->accept();
        return true;
    }
    return ZqDialog::event(event);
}

// A progress of -1 means failure. Success is 100 for the last file: count 1, index 1 and progress
// 100 go on, while progress 60 is ignored.
void EnterPerson::processTransEvent(int transType, int fileCount, int fileIndex, int progress)
{
    const bool isUpload = transType == 1;
    if (progress == -1) {
        if (isUpload) {
            qDebug() << "EnterPerson::processTransEvent upload  fail ";
            setTips(tr("TK_UploadFailed"), ZqMessageBoxFlowDownWidget::Warning);
            finishRequest();
        } else {
            qDebug() << "EnterPerson::processTransEvent download  fail ";
            // No finishRequest here: a download starts from setPersonInfo and not from save, so no
            // request waits for it.
            setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Warning);
        }
        return;
    }
    if (progress != 100 || fileIndex != fileCount)
        return;
    if (isUpload) {
        // The id save put into m_person decides between add and modify.
        if (m_person.get_id() <= 0)
            slotAddPerson(m_person);
        else
            slotModifyPerson(m_person);
    } else {
        // Shows the current m_picturePath, so a file the operator chose during the download stays
        // the one displayed.
        showPicture(m_picturePath);
    }
}

// The remote path goes both into the person's record, which is changed by this, and into the
// request's list of faces.
bool EnterPerson::sendAdd(OstrelPerson &person)
{
    OstrelAddPersonRequestMessage request;
    person.set_face_picture_url(m_facePath.toStdString());
    request.setPerson(person);
    request.addPersonFace(m_facePath.toStdString());
    OstrelAddPersonResponseMessage response;
    return KPTClientAIManager::getInstance()->addPerson(request, response);
}

// A failure is just logged: the new person is already stored by then, and the save still counts as
// done.
void EnterPerson::deletePerson(int id, const char *failureLog)
{
    OstrelDelPersonRequestMessage request;
    request.setListID({ id });
    OstrelDelPersonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->delPerson(request, response))
        qWarning() << failureLog << manager->getLastErrorString();
}

void EnterPerson::slotAddPerson(OstrelPerson &person)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const bool isAdded = sendAdd(person);
    if (!isAdded)
        setTips(tr("TK_AddFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    // The temporary entry goes only once the person is safely stored.
    if (isAdded && m_isDeleteBeforeAdd && m_hasGivenPerson)
        deletePerson(m_givenPerson.get_id(), "EnterPerson slotAddPerson del fail");
    // Ends the waiting state on success and failure alike. After a failure the fields stay filled
    // for another try.
    finishRequest();
    if (isAdded) {
        emit signalAddPerson();
        afterSave();
    }
}

void EnterPerson::slotModifyPerson(OstrelPerson &person)
{
    // A person moved to another library is modified in place, his library
    // id with the rest: he keeps his id, and with it his creation time, his
    // temperature readings and his health archive.
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelModifyPersonRequestMessage request;
    person.set_face_picture_url(m_facePath.toStdString());
    request.setPerson(person);
    // A person without a face sends an empty picture path and no entry in the list of faces.
    if (!m_facePath.isEmpty())
        request.addPersonFace(m_facePath.toStdString());
    OstrelModifyPersonResponseMessage response;
    const bool isSaved = manager->modifyPerson(request, response);
    if (!isSaved)
        setTips(tr("TK_ModifyFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    finishRequest();
    if (isSaved) {
        emit signalModifyPerson();
        afterSave();
    }
}

// Undoes what save started, the loading display and the disabled buttons. It does not touch the
// fields.
void EnterPerson::finishRequest()
{
    m_loading->stopLoadding();
    setButtonEnable(true);
}

// Ends a successful or needless save. The fields are cleared in either case; after Save & New the
// dialog stays open for the next person.
void EnterPerson::afterSave()
{
    clearPersonFields();
    setButtonEnable(true);
    if (m_isCloseAfterSave)
        closeDialog();
}

// Gender, birthday, type and library keep their choice, which suits entering several people in a
// row. The empty m_picturePath makes save ask for a picture for the next new person.
void EnterPerson::clearPersonFields()
{
    m_facePath.clear();
    m_picturePath.clear();
    m_nameLineEdit->clear();
    m_censusLineEdit->clear();
    m_idcardLineEdit->clear();
    m_picshowLabel->clear();
}

void EnterPerson::on_cancelPushButton_clicked()
{
    clearPersonFields();
    closeDialog();
}

// Reaches direct children alone, so buttons inside nested widgets keep their own state.
void EnterPerson::setButtonEnable(bool isEnabled)
{
    for (QPushButton *button : findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setEnabled(isEnabled);
}
