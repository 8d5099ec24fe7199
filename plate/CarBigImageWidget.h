#pragma once

#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QList>
#include <QRect>
#include <QString>

class AddLicensePlateInfo;
class QFrame;
class QLabel;
class QPushButton;

// The dialog that shows one snapshot picture large. For a plate snapshot it
// frames the recognised plate in red (the rectangle comes from the analysis
// server's detail answer) and shows the plate record beside it: plate
// picture, camera, time, plate, library and validity, with a button that
// adds a plate in no library through the plate record dialog. Other pages
// use it as a plain picture viewer: hidePlateInfo, then setImagePath.
// The dialog is made once and kept; closing only hides it. GUI thread only;
// the detail query is synchronous.
//
// Record texts read: 1 plate picture (local file), 2 big picture (local
// file), 3 camera, 5 plate library, 6 time, 7 valid from, 8 valid until.
class CarBigImageWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit CarBigImageWidget(QWidget *parent);

    void initForm() override;
    void initTranslation() override;
    // The record's texts in the current language.
    void showRecordTexts();
    void doAfterWidgetShow() override { }

    // Fills the panel and, for a handle other than -1, asks that analysis
    // server for the plate's frame in the picture at remoteBigPicture (the
    // big picture's address on that server). The previous frame is dropped
    // first, so a record without an answer shows none.
    void setSnapInfo(const OstrelSnapRetrieval &record, int handle, const QString &remoteBigPicture);
    // Shows the file stretched to exactly 1080 x 750 in the picture label.
    void setImagePath(const QString &path);
    void hidePlateInfo();

    // The frame of the last four-part "x-y-w-h" entry, grown by 3 pixels to
    // the left and top and by 3 in width and height; empty when none reads.
    static QRect plateRectFromEntries(const QList<FaceImageInfo> &entries);

    QRect plateRect() const { return m_plateRect; }
    QString bigPicturePath() const { return m_bigPicturePath; }

public slots:
    void slot_AddToLib(bool checked = false);
    // PlateValidity::state of the period, as an int.
    int isLicensePlateValid(const QString &validFrom, const QString &validUntil);
    void slot_addToLibSuccess();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initStyle();
    QString recordText(int index) const;

    OstrelSnapRetrieval m_record;
    bool m_hasRecord = false; // setSnapInfo gave m_record
    AddLicensePlateInfo *m_plateDialog = nullptr;
    QRect m_plateRect;
    QString m_bigPicturePath;

    QLabel *m_label = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QLabel *m_bigImage = nullptr;
    QWidget *m_widget = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_minImage = nullptr;
    QList<QLabel *> m_captions;
    QLabel *m_labelCamera = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelLicensePlate = nullptr;
    QLabel *m_labelLicensePlateLib = nullptr;
    QLabel *m_labelValidTime = nullptr;
    QList<QFrame *> m_lines;
    QPushButton *m_pushButtonAddToLib = nullptr;
};
