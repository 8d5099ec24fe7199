#pragma once

#include "ZqDialog.h"

#include <QMap>
#include <QRect>

class EnterPerson;
class FileTransStateChangedEvent;
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct FaceImageInfo;

// Shows a downloaded scene picture large, with the faces the analysis server
// found on it: type 0 lists the faces as buttons beside the picture (the
// chosen one framed red, its rectangle drawn) for a search or a new person;
// type 1 only draws the face rectangle; other types show the picture alone.
//
// Each face download owns a heap copy of its record, freed at the task's
// final event; the browser keeps the ids of its pending downloads, cancels
// them when a browse ends, and ignores events of tasks it no longer holds.
// GUI thread only.
class PictureBrowser : public ZqDialog
{
    Q_OBJECT

public:
    explicit PictureBrowser(QWidget *parent = nullptr);
    ~PictureBrowser() override;

    void initForm() override;
    void initTranslation() override;

    void showPicture(const QString &picturePath, int browseType, int yxaHandle);

    // For tests.
    QList<QPushButton *> faceButtons() const { return m_faceButtons; }
    QRect currentRect() const { return m_currentRect; }
    QString currentFace() const { return m_currentFace; }
    QLabel *pictureLabel() const { return m_pictureLabel; }
    QWidget *personPanel() const { return m_personPanel; }
    int pendingDownloadCount() const { return m_pendingDownloads.size(); }
    QString lastTipText() const { return m_lastTip; }

    void setTips(const QString &text,
        ZqMessageBoxFlowDownWidget::MessageType kind = ZqMessageBoxFlowDownWidget::Success) override;

signals:
    void searchByImage(QString path);
    void closeDialog();

public slots:
    void on_pushButtonClose_clicked();
    void slot_picClicked();
    void on_pushButtonSearchByImage_clicked();
    void on_pushButtonAdd_clicked();
    void enterPersonSuccess();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void processTransEvent(FileTransStateChangedEvent *event);
    void startDownloadPic(const FaceImageInfo &face, const QString &serverUid);
    void addFacePicture(const QString &path, const QRect &rect);
    void dropFaces();
    static bool parseRect(const std::string &text, QRect &rect);

    QLabel *m_titleLabel = nullptr;
    QLabel *m_pictureLabel = nullptr;
    QWidget *m_personPanel = nullptr;
    QLabel *m_relateLabel = nullptr;
    QWidget *m_persons = nullptr;
    QVBoxLayout *m_faceLayout = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QButtonGroup *m_group = nullptr;
    EnterPerson *m_enterPerson = nullptr;
    QMap<QPushButton *, QPair<QString, QRect>> m_faces;
    QList<QPushButton *> m_faceButtons;
    QString m_picturePath;
    QString m_currentFace;
    QRect m_currentRect;
    QMap<int, FaceImageInfo *> m_pendingDownloads;
    QString m_lastTip;
};
