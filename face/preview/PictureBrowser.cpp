/*
 * Shows one stored picture in a dialog, stretched over a label, with a red frame around the
 * selected face. showPicture clears the previous browse, asks the analysis server for the
 * picture's faces and, in face-list mode, starts one thumbnail download per usable face. Transfer
 * events come back through event(); a finished download becomes a checkable button beside the
 * picture. The selection, m_currentFace with m_currentRect, is shared state: the first button or a
 * click sets it, the label's paint filter draws it, and the search and add actions read its path.
 * Pending records belong to m_pendingDownloads until their task ends or dropFaces runs.
 */
#include "PictureBrowser.h"

#include "EnterPerson.h"
#include "BoundedImageReader.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "TransTaskInfo.h"

#include <OstrelMessages.h>

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;
constexpr QSize kFaceButtonSize(150, 187);

} // namespace

PictureBrowser::PictureBrowser(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("PictureBrowser"));
    auto *root = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    title->setSpacing(3);
    title->setContentsMargins(10, 0, 0, 0);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("label"));
    title->addWidget(m_titleLabel);
    title->addStretch();
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(close);
    root->addLayout(title);
    auto *body = new QHBoxLayout;
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("labelPixture"));
    m_pictureLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    body->addWidget(m_pictureLabel, 1);
    m_personPanel = new QWidget(this);
    m_personPanel->setObjectName(QStringLiteral("widgetPersonSearch"));
    m_personPanel->setFixedWidth(200);
    auto *panel = new QVBoxLayout(m_personPanel);
    m_relateLabel = new QLabel(m_personPanel);
    m_relateLabel->setObjectName(QStringLiteral("labelPesronSearchTitle"));
    panel->addWidget(m_relateLabel);
    m_persons = new QWidget(m_personPanel);
    m_persons->setObjectName(QStringLiteral("widgetPersons"));
    panel->addWidget(m_persons, 1);
    // One above the other: side by side their texts do not fit in 200 px.
    auto *buttons = new QVBoxLayout;
    m_searchButton = new QPushButton(m_personPanel);
    m_searchButton->setObjectName(QStringLiteral("pushButtonSearchByImage"));
    m_searchButton->setMinimumWidth(80);
    m_addButton = new QPushButton(m_personPanel);
    m_addButton->setObjectName(QStringLiteral("pushButtonAdd"));
    m_addButton->setMinimumWidth(80);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_addButton);
    panel->addLayout(buttons);
    body->addWidget(m_personPanel);
    root->addLayout(body);
    connect(close, &QPushButton::clicked, this, &PictureBrowser::on_pushButtonClose_clicked);
    connect(m_searchButton, &QPushButton::clicked, this, &PictureBrowser::on_pushButtonSearchByImage_clicked);
    connect(m_addButton, &QPushButton::clicked, this, &PictureBrowser::on_pushButtonAdd_clicked);
    // Both calls come last because they use the labels and buttons created above.
    initForm();
    initTranslation();
}

PictureBrowser::~PictureBrowser()
{
    // The download tasks name this object as their receiver, so they are cancelled here, and the
    // records still waiting are freed.
    dropFaces();
}

void PictureBrowser::initForm()
{
    // The label is a plain QLabel; its drawing, its 16:9 width and the centring of the dialog all
    // happen in eventFilter, which sees the label's events first.
    m_pictureLabel->installEventFilter(this);
}

void PictureBrowser::initTranslation()
{
    m_titleLabel->setText(QObject::tr("TK_LookBigPictrue"));
    m_relateLabel->setText(QObject::tr("TK_RelateFace"));
    m_searchButton->setText(QObject::tr("TK_SearchbyImage"));
    m_addButton->setText(QObject::tr("TK_AddToLib"));
}

void PictureBrowser::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    m_lastTip = text;
    ZqDialog::setTips(text, kind);
}

// Leaves m_currentFace and m_currentRect alone, so a caller that starts a new browse has to reset
// them itself.
void PictureBrowser::dropFaces()
{
    // Downloads of an earlier browse are cancelled and their records freed;
    // a late event of theirs finds no task here and is ignored.
    if (!m_pendingDownloads.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_pendingDownloads.keys());
    // The map owns these records. The task ids are read from it for the cancel call before it is
    // cleared.
    qDeleteAll(m_pendingDownloads);
    m_pendingDownloads.clear();
    for (QPushButton *button : qAsConst(m_faceButtons)) {
        if (m_group)
            m_group->removeButton(button);
        // Taking the parent away removes the button from the panel and its layout at once, while
        // deleteLater postpones the deletion until control is back in the event loop.
        button->setParent(nullptr);
        button->deleteLater();
    }
    m_faceButtons.clear();
    m_faces.clear();
}

// Reads "x-y-width-height": "10-20-30-40" gives QRect(10, 20, 30, 40). A minus sign counts as
// another separator, so "-5-20-30-40" splits into five parts and is refused. On failure rect keeps
// its former value.
bool PictureBrowser::parseRect(const std::string &text, QRect &rect)
{
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char('-'));
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    rect = QRect(values[0], values[1], values[2], values[3]);
    return true;
}

// browseType 0 lists the faces in the side panel, 1 hides the panel and takes the whole picture as
// the current face, and any other value just shows the picture without asking the server.
// picturePath must lie under the local picture folder, since the server address is cut out of it.
void PictureBrowser::showPicture(const QString &picturePath, int browseType, int yxaHandle)
{
    dropFaces();
    // Without this reset a browse that finds no face would keep the previous picture's selection
    // and draw its frame on the new one.
    m_currentFace.clear();
    m_currentRect = QRect();
    m_picturePath = picturePath;
    if (browseType == 1) {
        m_personPanel->hide();
    } else if (browseType == 0) {
        // Made once and kept for later browses, as a widget holds a single layout. addFacePicture
        // files a button only when this layout exists.
        if (!m_faceLayout) {
            m_faceLayout = new QVBoxLayout(m_persons);
            m_faceLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
            m_faceLayout->setSpacing(3);
        }
        m_personPanel->show();
    }
    // Shown ahead of the request, so that after a failed one the picture is still visible with the
    // warning.
    show();
    if (browseType != 0 && browseType != 1) {
        m_pictureLabel->update();
        return;
    }
    const QString folder = KPTClientAIManager::getLocalPicDir();
    OstrelGetDetailImageInfoRequestMessage request;
    // Strips the folder and the separator after it: with folder "/pics", "/pics/a/b.jpg" is sent
    // as "a/b.jpg".
    request.setRawImageURL(picturePath.mid(folder.size() + 1).toStdString());
    OstrelGetDetailImageInfoResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->sendRequest(yxaHandle, request, response) || response.getCode() != 0) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        m_pictureLabel->update();
        return;
    }
    // A face with an unreadable rectangle is skipped. With browseType 1 each readable one
    // overwrites m_currentRect, so the last face in the answer gets the frame.
    for (const FaceImageInfo &face : response.faces) {
        QRect rect;
        if (!parseRect(face.rect, rect))
            continue;
        if (browseType == 0)
            startDownloadPic(face, QString::fromStdString(response.server_uid));
        else
            m_currentRect = rect;
    }
    if (browseType == 1)
        m_currentFace = picturePath;
    m_pictureLabel->update();
}

// Queues the download of one face thumbnail. An empty address, a refused local path or an unknown
// server skips this face only; the loop in showPicture goes on with the next.
void PictureBrowser::startDownloadPic(const FaceImageInfo &face, const QString &serverUid)
{
    if (face.face_url.empty()) {
        qDebug() << "PictureBrowser::startDownloadPic() url null";
        return;
    }
    const QString remote = QString::fromStdString(face.face_url);
    const QString local = KPTClientAIManager::getUniqueLocalPicPath(remote, false);
    if (local.isEmpty()) {
        qWarning() << "PictureBrowser::startDownloadPic() refused a path outside the picture folder" << remote;
        return;
    }
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(serverUid);
    if (handle <= 0) {
        qDebug() << "PictureBrowser::startDownloadPic() getYXAServerHandle Error";
        setTips(QObject::tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    QDir().mkpath(QFileInfo(local).absolutePath());
    // The copy's face_url is changed from the remote address to the local file, which is where
    // processTransEvent later finds the picture.
    auto *copy = new FaceImageInfo(face);
    copy->face_url = local.toStdString();
    TransTaskInfo task;
    task.init(handle, { { local, remote } }, 0, this, copy);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    // Registered before the task is queued, because an event whose task id is not in the map is
    // ignored.
    m_pendingDownloads.insert(task.taskId, copy);
    KPTClientFileTranser::getInstance()->addTransTask(task);
}

bool PictureBrowser::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(static_cast<FileTransStateChangedEvent *>(event));
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// A task ends on progress -1 (failure) or on 100 for its last file. Other reports, such as 50, or
// 100 for file 1 of 2, leave the record waiting.
void PictureBrowser::processTransEvent(FileTransStateChangedEvent *event)
{
    auto found = m_pendingDownloads.find(event->m_nTaskId);
    if (found == m_pendingDownloads.end())
        return;
    const bool isLast = event->m_nFileIndex == event->m_nFileCount;
    if (event->m_nProgress != -1 && !(event->m_nProgress == 100 && isLast))
        return;
    FaceImageInfo *face = found.value();
    // The entry leaves the map here, so from now on this function owns the record and must reach
    // the delete at the end.
    m_pendingDownloads.erase(found);
    if (event->m_nProgress == -1) {
        qDebug() << " PictureBrowser::processTransEvent() download fail" << event->m_nTaskId;
    } else {
        QRect rect;
        if (parseRect(face->rect, rect)) {
            addFacePicture(QString::fromStdString(face->face_url), rect);
            qDebug() << "PictureBrowser::processTransEvent url=" << m_picturePath << "rect=" << rect;
        }
    }
    delete face;
}

// Adds one face button. An unreadable image still gives a button, only without an icon, so the
// face can be selected all the same.
void PictureBrowser::addFacePicture(const QString &path, const QRect &rect)
{
    auto *button = new QPushButton(m_persons);
    button->setFixedSize(kFaceButtonSize);
    QImage image;
    if (!(image = BoundedImageReader::read(path)).isNull())
        button->setIcon(QIcon(QPixmap::fromImage(image)));
    // The icon is 148 x 185, one pixel less on each side, which leaves room for the red border of
    // the checked button.
    button->setIconSize(kFaceButtonSize - QSize(2, 2));
    button->setCheckable(true);
    button->setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;border:0px;} "
                                         "QPushButton:checked{border:1px solid rgb(255,0,0)}"));
    if (!m_group) {
        m_group = new QButtonGroup(this);
        m_group->setExclusive(true);
    }
    m_group->addButton(button);
    if (m_faceLayout) {
        m_faceLayout->addWidget(button);
        m_faces.insert(button, { path, rect });
        m_faceButtons.append(button);
    }
    // The first thumbnail to arrive becomes the selection; later ones leave it unchanged.
    // setChecked does not emit clicked, so the path and rectangle are set here by hand.
    if (m_faceButtons.size() == 1) {
        button->setChecked(true);
        m_currentFace = path;
        m_currentRect = rect;
        m_pictureLabel->update();
    }
    connect(button, &QPushButton::clicked, this, &PictureBrowser::slot_picClicked);
}

void PictureBrowser::on_pushButtonClose_clicked()
{
    dropFaces();
    emit closeDialog();
    ZqDialog::closeDialog();
}

void PictureBrowser::slot_picClicked()
{
    // sender() is null when the slot is called directly, and a button already dropped is no longer
    // in m_faces; both cases leave the selection as it is.
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !m_faces.contains(button))
        return;
    m_currentFace = m_faces.value(button).first;
    m_currentRect = m_faces.value(button).second;
    m_pictureLabel->update();
}

void PictureBrowser::on_pushButtonSearchByImage_clicked()
{
    if (m_currentFace.isEmpty()) {
        setTips(QObject::tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Emitted before closing, so directly connected receivers get the path while the dialog is
    // still open.
    emit searchByImage(m_currentFace);
    on_pushButtonClose_clicked();
}

void PictureBrowser::on_pushButtonAdd_clicked()
{
    if (m_currentFace.isEmpty()) {
        setTips(QObject::tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!m_enterPerson)
        m_enterPerson = new EnterPerson(this);
    // The EnterPerson form is reused, so each click would add another connection and one added
    // person would then report success several times.
    disconnect(m_enterPerson, &EnterPerson::signalAddPerson, nullptr, nullptr);
    connect(m_enterPerson, &EnterPerson::signalAddPerson, this, &PictureBrowser::enterPersonSuccess);
    m_enterPerson->setPicture(m_currentFace);
    m_enterPerson->setPersonId(-1, QString());
}

void PictureBrowser::enterPersonSuccess()
{
    setTips(QObject::tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// Works on the label's events before the label does and passes them on afterwards, so the label
// still handles its own paint and resize. The picture is read from disk again on every paint.
bool PictureBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pictureLabel) {
        if (event->type() == QEvent::Paint) {
            QImage picture;
            if (!m_picturePath.isEmpty() && !(picture = BoundedImageReader::read(m_picturePath)).isNull()) {
                QPainter painter(m_pictureLabel);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(m_pictureLabel->rect(), picture);
                // The rectangle is in picture pixels and the picture is stretched to the label, so
                // each axis has its own factor. For a 1920 x 1080 picture on a 960 x 540 label
                // both are 0.5, and a face at (200, 100) sized 80 x 120 is framed at (100, 50)
                // sized 40 x 60.
                if (!m_currentRect.isEmpty()) {
                    const double sx = double(m_pictureLabel->width()) / picture.width();
                    const double sy = double(m_pictureLabel->height()) / picture.height();
                    painter.setPen(QPen(QColor(255, 0, 0, 255), 3));
                    painter.drawRect(int(m_currentRect.x() * sx), int(m_currentRect.y() * sy),
                        int(m_currentRect.width() * sx), int(m_currentRect.height() * sy));
                }
            }
        } else if (event->type() == QEvent::Resize) {
            const int oldWidth = m_pictureLabel->width();
            const int height = static_cast<QResizeEvent *>(event)->size().height();
            // 16:9, but never wider than the screen leaves beside the rest
            // of the dialog.
            const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
            // Example: screen 1920 wide, dialog 1200, label 960, so the rest takes 240 and room is
            // 1680. A label height of 1080 asks for 1920 and gets 1680; a height of 540 gets its
            // full 960.
            const int room = screen ? screen->availableGeometry().width() - (this->width() - oldWidth) : INT_MAX;
            const int width = qMax(1, qMin(height * 16 / 9, room));
            // Setting the width causes another resize event. With the same height it computes the
            // same width, and this test ends the cycle.
            if (width != oldWidth) {
                // Only the width is fixed, so the height still follows the dialog.
                m_pictureLabel->setFixedWidth(width);
                // The dialog changes by the same amount as the label, so the side panel keeps its
                // width.
                setFixedWidth(this->width() + width - oldWidth);
            }
        } else if (event->type() == QEvent::Show) {
            showInCenter();
        }
    }
    return QObject::eventFilter(watched, event);
}
